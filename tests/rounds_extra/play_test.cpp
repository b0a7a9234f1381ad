// The tie-break played end to end: opened from the risk screens, five questions, buzzes, judging at
// +2 and -2 with the re-arm, the final scoreboard over the screen and the way back to it.
#include "extra_fixture.h"

using namespace extratest;

TEST_F(ExtraTest, PlaysATieBreakBetweenTheRiskScreenAndTheFinalBoard) {
  h.open("fexian1");
  ASSERT_TRUE(h.menu("fexian1", "顺序>加赛题>确定"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"jst"});
  EXPECT_EQ(h.screen("jst").caption, "加赛题");
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), movie("\\动画录像图片存放处\\片头背景动画\\jst.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_EQ(c("bbb").movie(), movie("\\动画录像图片存放处\\片头背景动画\\bj.swf"));
  EXPECT_FALSE(c("bbb").playing());
  h.advance(20);
  // Just after the load: no group current, the capture waiting in qd1.
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(focus(), "qd1");
  h.advance(5000);
  EXPECT_EQ(c("bjflash").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
  h.advance(1500);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});  // group 1 current: its pair and its marker
  EXPECT_EQ(c("qq3").text(), "①");

  ASSERT_TRUE(click("Command2"));
  EXPECT_EQ(c("Text1").text(), "Q2");
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_TRUE(c("Command14").visible);

  type("4");
  EXPECT_EQ(c("ShockwaveFlash5").movie(), movie("\\抢答.swf"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  EXPECT_EQ(redLabels(), std::vector<int>{4});
  EXPECT_EQ(c("qq3").text(), "④");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(capture(), "4|||4");
  EXPECT_EQ(c("Label1").text(), "00:59");
  type("6");  // the box is full: a later buzz never takes the turn away
  EXPECT_EQ(capture(), "4|||4");
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "00:57");

  ASSERT_TRUE(click("Command14"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(texts(), "0100");
  EXPECT_EQ(c("Text2").text(), "A2");
  ASSERT_TRUE(click("jjf4"));
  EXPECT_EQ(score(4), "102");  // stored at once
  EXPECT_EQ(c("qq4").text(), "102");
  EXPECT_EQ(c("sh8").movie(), movie("\\x.swf"));
  EXPECT_EQ(texts(), "0000");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(focus(), "qd1");
  h.advance(3000);  // the overlay lies over the tiles until it hides
  EXPECT_FALSE(c("sh8").visible);

  ASSERT_TRUE(click("Command5"));
  type("=");
  EXPECT_EQ(visiblePairs(), std::vector<int>{12});
  ASSERT_TRUE(click("C12"));
  EXPECT_EQ(score(12), "98");
  EXPECT_EQ(c("sh8").movie(), movie("\\k.swf"));
  EXPECT_EQ(c("ShockwaveFlash4").movie(), movie("\\扣分.swf"));
  EXPECT_EQ(texts(), "1000");  // the question stays for the next buzz
  type("3");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_TRUE(clockRunning());

  // "确定": the final board over this screen, which stays loaded with its clock running.
  rt::Screen* extra = &h.screen("jst");
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{"chji5", "jst"}));
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "00:55");
  h.advance(1);
  ASSERT_TRUE(h.menu("chji5", "加赛>确定"));
  EXPECT_FALSE(h.loaded("chji5"));
  EXPECT_EQ(h.app().find("jst"), extra);  // no new load: the same screen with its state
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"jst"});
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_FALSE(c("Command5").enabled);
  EXPECT_TRUE(c("Command1").enabled);
  EXPECT_FALSE(c("dh1").visible);  // the intro does not play again
  EXPECT_EQ(c("dhf1").playCount(), 1);
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(c("tt4").text(), "102");
}

TEST_F(ExtraTest, JudgedScoresMoveByTwoAsWholeSixteenBitNumbers) {
  expectBuzzJudgements({{"100", "102", "98"},
                        {"-1", "1", "-3"},
                        {"0", "2", "-2"},
                        {"", "2", "-2"},
                        {"ab", "2", "-2"},
                        {"2.5", "4", "0"},
                        {"3.5", "6", "2"},
                        {"1.5", "4", "0"},
                        {"32767", "32767", "32765"},
                        {"-32768", "-32766", "-32768"},
                        {"1e9", "32767", "32767"}},
                       [this] { openRound(); });
}

TEST_F(ExtraTest, AWrongAnswerOfGroupOneOrFiveAlsoClearsTheQuestionArea) {
  for (int g = 1; g <= 12; ++g) {
    SCOPED_TRACE(g);
    Harness x;
    prepare(x);
    x.open("jst");
    x.advance(7000);
    ASSERT_TRUE(x.click("jst", "Command1"));
    x.type(keyOf(g), "jst");
    ASSERT_TRUE(x.click("jst", wrongName(g)));
    const bool cleared = g == 1 || g == 5;
    EXPECT_EQ(x.ctl("jst", "Text1").visible, !cleared);
    EXPECT_FALSE(x.ctl("jst", "Text2").visible);
    EXPECT_EQ(x.field(Db::Contest, "01", scoreField(g)), "98");
    EXPECT_FALSE(x.screen("jst").timer("Timer1").running());
    EXPECT_EQ(x.ctl("jst", "Label1").text(), "");
  }
}

TEST_F(ExtraTest, EveryTileOpensAQuestionOfTheFiveWhateverTheOffset) {
  // The layout pass draws the offset 0..12; tile K opens ((offset + K - 1) mod 5) + 1, and offsets
  // 0 and 12 leave tile K on question K.
  struct Case {
    int offset;
    const char* questions;  // what tiles 1 to 5 open
  } cases[] = {{0, "12345"}, {12, "12345"}, {1, "23451"}, {7, "34512"}, {8, "45123"}, {11, "23451"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.offset);
    Harness x;
    prepare(x);
    x.setField(Db::Contest, "shzh", "必答题随机", "随  机");
    x.random.fallback = (k.offset + 0.1) / 12;
    x.open("jst");
    x.advance(7000);
    EXPECT_EQ(x.ctl("jst", "Text14").text(), std::to_string(k.offset));
    std::string opened;
    for (int t = 1; t <= 5; ++t) {
      ASSERT_TRUE(x.click("jst", "Command" + std::to_string(t)));
      std::string q = x.ctl("jst", "Text1").text();
      ASSERT_TRUE(x.click("jst", "Command" + std::to_string(12 + t)));
      EXPECT_EQ(x.ctl("jst", "Text2").text(), "A" + q.substr(1));  // its own question's answer
      opened += q.substr(1);
    }
    EXPECT_EQ(opened, k.questions);
  }
}

TEST_F(ExtraTest, AFreshLoadEnablesAllFiveTilesAgain) {
  openRound();
  click("Command1");
  click("Command3");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_FALSE(h.loaded("jst"));
  h.open("jst");
  EXPECT_TRUE(c("dh1").visible);  // a fresh load plays the intro again
  h.advance(7000);
  for (int t = 1; t <= 5; ++t) EXPECT_TRUE(c("Command" + std::to_string(t)).enabled) << t;
  for (int t = 6; t <= 12; ++t) EXPECT_FALSE(c("Command" + std::to_string(t)).visible) << t;
}
