// The first buzzer round played through its controls and its buzzers: start-up, question and
// answer tiles, buzzes, judging at +10 and -10 with the re-arm, and the score column.
#include "buzzer_fixture.h"

using namespace buzzertest;

TEST_F(BuzzerTest, PlaysARoundFromOpeningToTheNextScreen) {
  h.setField(Db::Contest, "shzh", "程序选择", "1");
  h.open("qida1");
  EXPECT_EQ(h.screen("qida1").caption, "抢答题>>>>第一轮");
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), movie("\\动画录像图片存放处\\片头背景动画\\qida.swf"));
  h.advance(20);
  // Just after the load: no group marked, the capture waiting in qd1.
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(focus(), "qd1");
  h.advance(6500);
  EXPECT_FALSE(c("dh1").visible);
  // Group 1 current, as a click on its label makes it: its pair, its red label and its marker.
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(redLabels(), std::vector<int>{1});
  EXPECT_EQ(c("qq3").text(), "①");

  ASSERT_TRUE(click("Command3"));
  EXPECT_EQ(c("Text1").text(), "Q3");
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);

  type("5");
  EXPECT_EQ(buzzCues(), 1);
  EXPECT_EQ(c("ShockwaveFlash5").movie(), movie("\\抢答.swf"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  EXPECT_EQ(redLabels(), std::vector<int>{5});
  EXPECT_EQ(c("qq3").text(), "⑤");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(capture(), "5|||5");
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");
  type("7");  // later buzzes find the box full
  EXPECT_EQ(capture(), "5|||5");
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "00:55");

  ASSERT_TRUE(click("Command15"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:30");
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_EQ(c("Text2").text(), "A3");
  EXPECT_FALSE(c("Command15").visible);
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");

  ASSERT_TRUE(click("jjf5"));
  EXPECT_EQ(c("tt5").text(), "110");
  EXPECT_EQ(score(5), "110");
  EXPECT_EQ(c("qq4").text(), "110");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(c("sh8").movie(), movie("\\x.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);

  ASSERT_TRUE(click("Command4"));
  type("7");
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
  ASSERT_TRUE(click("C07"));
  EXPECT_EQ(score(7), "90");
  EXPECT_EQ(c("sh8").movie(), movie("\\k.swf"));
  EXPECT_EQ(c("ShockwaveFlash4").movie(), movie("\\扣分.swf"));
  EXPECT_TRUE(c("Text1").visible);  // a wrong answer leaves the question up
  type("2");                        // and the next buzz is taken at once
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("qida1"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"bida2"});
  EXPECT_EQ(score(5), "110");
  EXPECT_EQ(score(7), "90");
}

TEST_F(BuzzerTest, JudgedScoresAreWholeSixteenBitNumbers) {
  expectBuzzJudgements({{"100", "110", "90"},
                        {"0", "10", "-10"},
                        {"-10", "0", "-20"},
                        {"", "10", "-10"},
                        {"ab", "10", "-10"},
                        {"2.5", "12", "-8"},
                        {"3.5", "14", "-6"},
                        {"32767", "32767", "32757"},
                        {"-32768", "-32758", "-32768"}},
                       [this] { openRound(); });
}

TEST_F(BuzzerTest, JudgingStopsTheClockAndRearmsWhileTheOverlayPlays) {
  openRound();
  click("Command1");
  type("6");
  h.advance(50000);  // the display shows 00:10: the warning plays
  EXPECT_TRUE(c("sf1").playing());
  ASSERT_TRUE(click("jjf6"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_EQ(c("Label1").text(), "");
  h.advance(1000);
  type("8");  // accepted during the overlay
  EXPECT_EQ(visiblePairs(), std::vector<int>{8});
  EXPECT_TRUE(c("sh8").visible);
  h.advance(2000);
  EXPECT_FALSE(c("sh8").visible);  // three seconds after the judgement
  EXPECT_FALSE(click("jjf6"));     // no second judgement of the same answer
  EXPECT_EQ(score(6), "110");
}

TEST_F(BuzzerTest, TilesOpenRotatedQuestionsAndClearTheGroupDisplay) {
  h.setField(Db::Contest, "shzh", "必答题随机", "随  机");
  h.random.fallback = 5.0 / 12;  // every draw 5
  openRound();
  EXPECT_EQ(c("Text14").text(), "5");
  struct Case {
    const char* tile;
    const char* answerTile;
    const char* question;
  } cases[] = {{"Command7", "Command19", "Q12"}, {"Command8", "Command20", "Q1"}, {"Command12", "Command24", "Q5"}};
  for (const Case& k : cases) {
    ASSERT_TRUE(click(k.tile));
    EXPECT_EQ(c("Text1").text(), k.question);
  }
  // Answer tile 8 shows the answer of its own question, not the last one opened.
  ASSERT_TRUE(click("Command20"));
  EXPECT_EQ(c("Text2").text(), "A1");
  EXPECT_TRUE(c("Command19").visible);
  EXPECT_FALSE(click("Command20"));
  EXPECT_FALSE(click("Command8"));  // answered: disabled, uncovered

  // A question opened while a buzz is locked in stops the clock; the group keeps its pair.
  type("9");
  ASSERT_TRUE(clockRunning());
  ASSERT_TRUE(click("Command1"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
  EXPECT_EQ(redLabels(), std::vector<int>{9});
  EXPECT_EQ(capture(), "|||");
  // Started by the button (no key held), the clock runs on when a question opens.
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(click("Command2"));
  EXPECT_TRUE(clockRunning());
  EXPECT_TRUE(c("aaaa").visible);
}

TEST_F(BuzzerTest, AnotherGroupsScoreLeavesTheDisplayAndScoreBoxClicksRearm) {
  openRound();
  type("3");
  // A score stored by another screen arrives with the next save tick in its own box; the large
  // display stays with the current group.
  h.setField(Db::Contest, "01", "成绩4", "130");
  h.advance(1000);
  EXPECT_EQ(c("tt4").text(), "130");
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});  // the current group stays
  EXPECT_EQ(redLabels(), std::vector<int>{3});

  // A click on a score box selects its group; with a key held, the clock stops.
  ASSERT_TRUE(click("tt6"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{6});
  EXPECT_EQ(c("qq3").text(), "⑥");
  EXPECT_FALSE(clockRunning());
  EXPECT_EQ(focus(), "qd1");
  type("1");
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  // Unlocked, characters after the click go into the box, not to the capture.
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt2"));
  type("1");
  EXPECT_EQ(c("tt2").text(), "100");  // a full box refuses silently
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  // With empty capture boxes a selection leaves the running clock alone.
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(click("La11"));
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(c("qq3").text(), "⑾");
  ASSERT_TRUE(click("La12"));
  EXPECT_EQ(c("qq3").text(), "⑿");
}

TEST_F(BuzzerTest, ABuzzBeforeTheIntroEndsIsUndoneByIt) {
  h.open("qida1");
  h.advance(2000);
  type("4");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  EXPECT_TRUE(clockRunning());
  h.advance(4520);  // the intro ends at 6500 ms
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:30");
  // Group 4 loses the turn: group 1 is current, with the only pair shown.
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(redLabels(), std::vector<int>{1});
  EXPECT_EQ(c("bjflash").movie(), "");
  h.advance(100);
  EXPECT_EQ(c("bjflash").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
}

TEST_F(BuzzerTest, TwoGroupLayoutFollowsTheBigScoreBoxes) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  h.setField(Db::Contest, "01", "成绩2", "80");
  openRound();
  EXPECT_TRUE(c("Text8").visible);
  EXPECT_EQ(c("Text9").text(), "80");
  type("2");
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  click("jjf2");
  EXPECT_EQ(c("Text9").text(), "90");
  // A big box selects without re-arming: the focus stays in it, a held key stays.
  type("1");
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(capture(), "1|||1");
  EXPECT_EQ(focus(), "Text9");
  EXPECT_TRUE(clockRunning());
  menu("重新抢答");
  EXPECT_EQ(focus(), "qd1");
}
