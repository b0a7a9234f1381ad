// The first required-question round played through its controls: a whole round, group
// selection and the score record, question and answer tiles, judging and the feedback overlay.
#include "round_fixture.h"

using namespace roundtest;

// Each step builds on the one before: La3 decides who gets the points, Command2 brings up its
// answer tile Command14, opening that answer stops the clock, and judging ends the group's turn.
TEST_F(RoundTest, PlaysARoundFromOpeningToTheNextScreen) {
  h.setField(Db::Contest, "01", "成绩3", "100");
  // Stored before the screen opens, so that the round starts with it; the 59 seconds come back
  // below as 00:59 on the clock.
  h.setField(Db::Contest, "shzh", "个人必答题时间", "59");
  h.open("bida1");
  EXPECT_TRUE(c("dh1").visible);  // the intro plays over the play area
  // The click has to fail here: the intro lies over the tiles. The same tile is clicked again with
  // success once the intro has ended.
  EXPECT_FALSE(click("Command2"));
  h.advance(5000);
  EXPECT_FALSE(c("dh1").visible);

  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("qq4").text(), "100");

  ASSERT_TRUE(click("Command2"));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(c("ShockwaveFlash3").movie(), h.contentPath("\\问题.swf"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(c("Text1").text(), "Q2");
  EXPECT_FALSE(c("Command2").enabled);
  // The answer tile of question tile n is numbered n + 12, so tile 2 uncovers Command14.
  EXPECT_TRUE(c("Command14").visible);

  ASSERT_TRUE(click("Command25"));
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");
  // After 22 seconds the display has gone down by 21, from 59 to 38, so one of those seconds does
  // not lower it.
  h.advance(22000);
  EXPECT_EQ(c("Label1").text(), "00:38");

  ASSERT_TRUE(click("Command14"));  // the answer stops the clock
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:38");
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_EQ(c("Text2").text(), "A2");
  EXPECT_FALSE(c("Command14").visible);

  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(c("tt3").text(), "110");
  EXPECT_EQ(score(3), "110");  // stored at once, not at the next save tick
  EXPECT_EQ(c("qq4").text(), "110");
  // Judging hides the group's pair of buttons, which keeps a second click from scoring the same
  // turn twice.
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\x.swf"));
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\加分.swf"));
  EXPECT_FALSE(c("Text2").visible);
  h.advance(3500);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_FALSE(c("sh8").playing());

  h.setField(Db::Contest, "shzh", "程序选择", "1");
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("bida1"));
  EXPECT_TRUE(h.shown("qida1"));
  EXPECT_EQ(score(3), "110");
  EXPECT_FALSE(h.app().ended());
}

TEST_F(RoundTest, SelectingAGroupShowsOnlyItsPairMarkerAndScore) {
  // Group 1's column has no number while the others carry theirs. The scores 101 to 112 all
  // differ, so a score shown for the wrong group cannot pass unnoticed.
  for (int g = 1; g <= 12; ++g)
    h.setField(Db::Contest, "01", g == 1 ? "成绩" : "成绩" + std::to_string(g), std::to_string(100 + g));
  openRound();
  EXPECT_EQ(c("qq4").text(), "101");  // group 1's score, not that of the last box filled
  // Groups are chosen here by label and, for group 5, by score box. The two-digit groups come
  // before group 1, so a leftover marker or red label from an earlier choice would show.
  struct Case {
    const char* clicked;
    int group;
    const char* marker;
  } cases[] = {{"La11", 11, "⑾"}, {"La12", 12, "⑿"}, {"tt5", 5, "⑤"}, {"la1", 1, "①"}, {"La10", 10, "⑩"}};
  for (const Case& k : cases) {
    ASSERT_TRUE(click(k.clicked)) << k.clicked;
    EXPECT_EQ(visiblePairs(), std::vector<int>{k.group}) << k.clicked;
    EXPECT_EQ(redLabels(), std::vector<int>{k.group}) << k.clicked;
    EXPECT_EQ(c("qq3").text(), k.marker);
    EXPECT_EQ(c("qq4").text(), std::to_string(100 + k.group));
  }
  EXPECT_EQ(c("tt5").fore, 0xFF0000u);  // a score box never changes colour
}

TEST_F(RoundTest, AJudgedGroupIsJudgedAgainOnlyAfterItIsSelectedAgain) {
  openRound();
  click("La4");
  // C04 judges group 4 wrong. That uses up the turn just as a correct answer does, though group 4
  // remains the current group.
  click("C04");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(redLabels(), std::vector<int>{4});  // the label stays red
  EXPECT_EQ(c("qq3").text(), "④");
  // Group 4 is still current, yet clicking its label again must bring the pair back; without this
  // a mistaken judgement could not be followed by another.
  ASSERT_TRUE(click("La4"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  ASSERT_TRUE(click("La6"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{6});
}

TEST_F(RoundTest, TwoGroupLayoutSelectsByTheBigScoreBoxes) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  h.setField(Db::Contest, "01", "成绩", "30");
  h.setField(Db::Contest, "01", "成绩2", "40");
  openRound();
  EXPECT_TRUE(c("Text8").visible);
  EXPECT_EQ(c("Text8").text(), "30");
  EXPECT_EQ(c("Text9").text(), "40");
  ASSERT_TRUE(click("La2"));
  EXPECT_EQ(c("qq3").text(), "②");
  EXPECT_EQ(c("qq4").text(), "40");
  // Colours hold red in the lowest byte: 0xFF is red and 0xFF0000 is blue. Here group 2 is current
  // while group 1's big box is still the red one.
  EXPECT_EQ(c("Text8").fore, 0xFFu);  // a label click leaves the big boxes' colours
  EXPECT_EQ(c("Text9").fore, 0xFF0000u);
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(redLabels(), std::vector<int>{2});
  // The reverse direction: the label makes group 1 current, but the big boxes keep the colours
  // that the click on Text9 gave them.
  ASSERT_TRUE(click("la1"));
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  // The current pair stands below the rows, in screen units 6800 down.
  EXPECT_NEAR(c("jjf1").top, 6800 * kSy, 0.01);
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(c("Text8").text(), "40");
  EXPECT_EQ(score(1), "40");
}

TEST_F(RoundTest, ScoresOfOtherScreensArriveWithinASecond) {
  h.setField(Db::Contest, "01", "成绩", "");
  openRound();
  EXPECT_EQ(c("Text8").text(), "0000");  // no change of tt1 yet: the design text stays
  // Group 3 is made current so that the change to group 7 below can show whether an arriving score
  // wrongly replaces the current group's display.
  click("La3");
  h.setField(Db::Contest, "01", "成绩7", "88");
  h.advance(1000);
  EXPECT_EQ(c("tt7").text(), "88");
  EXPECT_EQ(c("qq4").text(), "100");  // the current group's score stays on display
  EXPECT_EQ(c("qq3").text(), "③");
  h.advance(5000);  // ticks with nothing changed change nothing
  EXPECT_EQ(c("qq4").text(), "100");
  h.setField(Db::Contest, "01", "成绩", "5");
  h.advance(1000);
  EXPECT_EQ(c("Text8").text(), "5");  // mirrored also while hidden
}

TEST_F(RoundTest, UnlockedScoreBoxesTakeThreeCharactersAndStoreThemWithinASecond) {
  openRound();
  ASSERT_TRUE(click("tt4"));
  h.type("9");
  EXPECT_EQ(c("tt4").text(), "100");  // locked: typing changes nothing
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt4"));
  // The box is full with the three characters of 100, so it has to be emptied before new ones are
  // accepted.
  for (int i = 0; i < 3; ++i) h.key('\b');
  h.type("-5x");
  EXPECT_EQ(c("qq4").text(), "-5x");
  h.type("7");  // a fourth character is refused
  EXPECT_EQ(c("tt4").text(), "-5x");
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  h.key('\b');
  EXPECT_EQ(c("tt4").text(), "-5x");
  h.advance(1000);
  EXPECT_EQ(score(4), "-5x");
  ASSERT_TRUE(click("jjf4"));
  // The text -5x is read as -5, and the 10 points for a correct answer make it 5.
  EXPECT_EQ(score(4), "5");  // a typed score counts by value
}

// Text that is no number counts as 0, so abc becomes 10. Halves go to the even number: 2.5 ends at
// 12 and 3.5 at 14. The sum is held between -32768 and 32767, and the limit applies after the 10
// points: -40000 gives -32768, not -32758. A judged score may also exceed the three characters
// that can be typed, as 995 does.
TEST_F(RoundTest, JudgedScoresAreWholeSixteenBitNumbers) {
  openRound();
  // Judged correct only: a wrong answer changes no score (below).
  expectJudgements({{"100", "110", nullptr},
                    {"", "10", nullptr},
                    {"abc", "10", nullptr},
                    {"-20", "-10", nullptr},
                    {"2.5", "12", nullptr},
                    {"3.5", "14", nullptr},
                    {"1.5", "12", nullptr},
                    {".5", "10", nullptr},
                    {"995", "1005", nullptr},
                    {"9e4", "32767", nullptr},
                    {"32767", "32767", nullptr},
                    {"-40000", "-32768", nullptr},
                    {"1e999", "32767", nullptr}},
                   [this](const Judged& row, bool) { return chooseWithScore(3, row.stored); });
}

TEST_F(RoundTest, AWrongAnswerChangesNoScoreAndPlaysItsOverlay) {
  // A score that is no number shows that a wrong answer leaves the text alone; reading it and
  // writing it back would turn abc into 0.
  h.setField(Db::Contest, "01", "成绩2", "abc");
  openRound();
  click("Command1");
  click("La2");
  ASSERT_TRUE(click("C02"));
  EXPECT_EQ(c("tt2").text(), "abc");
  EXPECT_EQ(score(2), "abc");
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));
  EXPECT_TRUE(c("ShockwaveFlash4").playing());
  EXPECT_EQ(c("ShockwaveFlash4").movie(), h.contentPath("\\扣分.swf"));
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_FALSE(c("Text1").visible);
  // The two advances pin the end of the overlay to the millisecond: still there at 3499, gone at
  // 3500.
  h.advance(3499);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_FALSE(c("sh8").playing());
}

// The second judgement comes at 1000 ms and does not restart the time, so its movie is seen for
// only 2500 ms.
TEST_F(RoundTest, ASecondJudgementReplacesTheMovieAndTheFirstTimerHidesIt) {
  openRound();
  click("La1");
  click("jjf1");
  h.advance(1000);
  click("La2");
  click("C02");
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));
  h.advance(2500);  // 3500 ms after the first judgement
  EXPECT_FALSE(c("sh8").visible);
}

TEST_F(RoundTest, QuestionTilesOpenTheirOwnQuestionsAndAnswers) {
  openRound();
  // Two questions are opened before any answer, so that tile 3's answer must come from its own
  // number and not from question 9, which was opened last.
  ASSERT_TRUE(click("Command3"));
  ASSERT_TRUE(click("Command9"));
  EXPECT_EQ(c("Text1").text(), "Q9");
  ASSERT_TRUE(click("Command15"));  // tile 3's answer tile
  EXPECT_EQ(c("Text2").text(), "A3");
  EXPECT_TRUE(c("Command21").visible);
  EXPECT_FALSE(c("Command15").visible);
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_FALSE(click("Command3"));  // used tiles stay used
  EXPECT_FALSE(c("aaaa").visible);  // an answer with no clock running shows no clock
}

TEST_F(RoundTest, TheOffsetRotatesTheQuestions) {
  h.setField(Db::Contest, "shzh", "必答题随机", "随  机");
  // Ten draws, the tenth kept: 5/12 of twelve is 5.
  for (int i = 0; i < 9; ++i) h.random.queue.push_back(0.99);
  // The offset is the draw times 12, and the queue has to be filled before the round opens, since
  // the draws are taken then.
  h.random.queue.push_back(5.0 / 12);
  openRound();
  EXPECT_EQ(c("Text14").text(), "5");
  struct Case {
    const char* tile;
    const char* question;
  } cases[] = {{"Command1", "Q6"}, {"Command7", "Q12"}, {"Command8", "Q1"}, {"Command12", "Q5"}};
  // With offset 5, tile n opens question n + 5, less 12 when that passes 12: tile 7 gives 12, tile
  // 8 gives 13 - 12 = 1, and tile 12 gives 5.
  for (const Case& k : cases) {
    ASSERT_TRUE(click(k.tile));
    EXPECT_EQ(c("Text1").text(), k.question) << k.tile;
  }
}

TEST_F(RoundTest, TheDrawGivesZeroToTwelveRoundedHalfToEven) {
  struct Case {
    const char* flag;
    double lastDraw;
    const char* offset;
  } cases[] = {
      {"不随机", 0.5, "0"}, {"随  机", 0.125, "2"}, {"", 0.875, "10"}, {"x", 0.9999, "12"}, {"随  机", 0.0, "0"}};
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "必答题随机", k.flag);
    // The nine earlier draws would each give 3.6, rounded to 4, an offset no case expects, so
    // keeping the wrong draw fails the test.
    h.random.queue.assign(9, 0.3);
    h.random.queue.push_back(k.lastDraw);
    openRound();
    EXPECT_EQ(c("Text14").text(), k.offset) << k.flag << " " << k.lastDraw;
    // The round is unloaded so that the next case loads it afresh, with its own flag and its own
    // ten draws.
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("bida1");
    });
  }
}

TEST_F(RoundTest, OffsetTwelveActsAsZero) {
  h.setField(Db::Contest, "shzh", "必答题随机", "随  机");
  // Answers the draws without a queue; tile 4 then reaches 4 + 12 = 16, which wraps back to
  // question 4.
  h.random.fallback = 0.9999;
  openRound();
  ASSERT_EQ(c("Text14").text(), "12");
  click("Command4");
  EXPECT_EQ(c("Text1").text(), "Q4");
}

TEST_F(RoundTest, TheLookupTakesTheFirstMatchAndShowsNothingForAMissingNumber) {
  // The rows are out of order and number 2 occurs twice, so the lookup must go by number and stop
  // at the first match in stored order.
  fillBank(h, "第一轮b", {{"2", "first two", "a"}, {"1", "one", "b"}, {"2", "second two", "c"}});
  openRound();
  ASSERT_TRUE(click("Command2"));
  EXPECT_EQ(c("Text1").text(), "first two");
  ASSERT_TRUE(click("Command3"));  // no question 3
  EXPECT_TRUE(c("Text1").visible);
  // The box is emptied, so the text of question 2 does not stay on show under tile 3.
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);
  ASSERT_TRUE(click("Command15"));
  EXPECT_EQ(c("Text2").text(), "");
  // A failed lookup must not spoil later ones: question 1 is still found afterwards.
  ASSERT_TRUE(click("Command1"));
  EXPECT_EQ(c("Text1").text(), "one");
  EXPECT_FALSE(c("lblProblem").visible);  // a missing question is no failure
}

TEST_F(RoundTest, JudgingBeforeAnyQuestionStillScoresAndPlays) {
  openRound();
  // No group has been clicked either: group 1 is current from the opening, so its pair can be used
  // at once.
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(score(1), "110");
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_TRUE(c("timuxianshi").visible);
  EXPECT_TRUE(c("bjflash").visible);
}
