// The 10-point risk screen played through its controls: a whole question from the group's choice
// to the final scoreboard, the stake won and lost, time-up that costs nothing, the clock.
#include "risk_fixture.h"

using namespace risktest;

// One group's score is followed through a loss and a win: 100 drops to 90 on a wrong answer, stays
// 90 through a time-up, and returns to 100. The steps depend on each other, because each judgement
// starts from the score the previous one stored.
TEST_F(RiskTest, PlaysRiskQuestionsFromOpeningToTheFinalScoreboard) {
  setScore(3, "100");
  h.setField(Db::Contest, "shzh", "风险10分时间", "30");
  // Opened directly instead of through openRisk, which would run the introduction out before its
  // state could be checked.
  h.open("fexian1");
  EXPECT_EQ(h.app().active()->caption, "第四轮>>>>风险题十分");
  EXPECT_TRUE(c("dh1").visible);  // the introduction covers the play area
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\fxt.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_FALSE(click("Command2"));
  EXPECT_FALSE(c("ShockwaveFlash1").playing());  // the cues stay silent while the screen loads
  EXPECT_FALSE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  // The two advances pin the end of the introduction to exactly 7000 ms after opening: still up at
  // 6999, gone one millisecond later.
  h.advance(6999);
  EXPECT_TRUE(c("dh1").visible);
  h.advance(1);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  EXPECT_TRUE(c("bjflash").movie().empty());
  h.advance(50);
  EXPECT_EQ(c("bjflash").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));

  // The group chooses its question; it answers wrongly and loses the stake.
  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("qq4").text(), "100");
  ASSERT_TRUE(click("Command2"));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(c("Text1").text(), "R2");
  EXPECT_TRUE(c("Command14").visible);
  ASSERT_TRUE(click("Command25"));
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:30");
  // The first tick repeats the starting caption, so ten seconds take off only nine: 30 - 9 = 21.
  // The same extra second puts time-up at 31 s for a setting of 30.
  h.advance(10000);
  EXPECT_EQ(c("Label1").text(), "00:21");
  ASSERT_TRUE(click("Command14"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Text2").text(), "S2");
  ASSERT_TRUE(click("C03"));
  EXPECT_EQ(c("tt3").text(), "90");
  EXPECT_EQ(score(3), "90");  // stored at once
  EXPECT_EQ(c("qq4").text(), "90");
  EXPECT_EQ(c("ShockwaveFlash4").movie(), h.contentPath("\\扣分.swf"));
  EXPECT_TRUE(c("ShockwaveFlash4").playing());
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));
  // Judging hides the pair, so the same group has to be chosen again before its next question can
  // be judged.
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_FALSE(c("Text2").visible);
  h.advance(2999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);

  // The next question runs out of time: no score changes and the pair stays for the judgement.
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("Command5"));
  ASSERT_TRUE(click("Command25"));
  h.advance(30999);
  EXPECT_TRUE(c("aaaa").visible);
  h.advance(1);
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(score(3), "90");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_TRUE(c("Text1").visible);
  // The pair survived the time-up, so a late correct answer still counts: 90 + 10 = 100.
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "100");
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\加分.swf"));
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\x.swf"));

  ASSERT_TRUE(menu("顺序>结束>确定"));
  EXPECT_TRUE(h.shown("chji5"));
  EXPECT_FALSE(h.loaded("fexian1"));
  EXPECT_EQ(score(3), "100");
  EXPECT_FALSE(h.app().ended());
}

TEST_F(RiskTest, TheStakeIsWonAndLostAsAWholeSixteenBitScore) {
  openRisk();
  // Each row holds the stored text, then the score after a right and after a wrong answer. Empty
  // or non-numeric text counts as 0. Halves round to the even neighbour before the stake is
  // applied: 2.5 becomes 2, giving 12 and -8, while 3.5 becomes 4, giving 14 and -6. Results stop
  // at the 16-bit limits: 32767 + 10 stays 32767, and -32760 - 10 ends at -32768.
  expectJudgements({{"100", "110", "90"},
                    {"", "10", "-10"},
                    {"abc", "10", "-10"},
                    {"0", "10", "-10"},
                    {"-10", "0", "-20"},
                    {"2.5", "12", "-8"},
                    {"3.5", "14", "-6"},
                    {"1.5", "12", "-8"},
                    {"32767", "32767", "32757"},
                    {"-32760", "-32750", "-32768"}},
                   [this](const Judged& row, bool) { return chooseWithScore(7, row.stored); });
  EXPECT_TRUE(c("tt7").locked);  // judging writes a locked box
}

TEST_F(RiskTest, GroupsOneAndTwoAlsoShowTheirJudgedScoreInTheBigBoxes) {
  setScore(1, "50");
  setScore(2, "60");
  openRisk();
  ASSERT_TRUE(click("C01"));  // group 1 can be judged before any question is opened
  EXPECT_EQ(c("Text8").text(), "40");
  ASSERT_TRUE(click("La2"));
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(c("Text9").text(), "70");
  EXPECT_EQ(score(1), "40");
  EXPECT_EQ(score(2), "70");
}

TEST_F(RiskTest, JudgingLeavesARunningClockThatThenCostsNothing) {
  setScore(4, "100");
  h.setField(Db::Contest, "shzh", "风险10分时间", "5");
  openRisk();
  click("La4");
  click("Command1");
  click("Command25");
  // Two seconds here and four after the judgement make six, which is the setting of 5 plus the
  // extra first tick.
  h.advance(2000);
  ASSERT_TRUE(click("jjf4"));
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_EQ(score(4), "110");
  h.advance(4000);  // time-up, six seconds after the start
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
  EXPECT_EQ(score(4), "110");
  EXPECT_TRUE(visiblePairs().empty());  // time-up shows no pair that judging hid
}

TEST_F(RiskTest, TheClockRunsFromTheRiskSecondsSetting) {
  // Time-up comes at (seconds + 1) * 1000 ms, with an empty setting counting as 59. A toTimeUp of
  // -1 skips the wait for very long clocks. Minutes are not carried into hours, and 1966079 is
  // 32767 * 60 + 59, the last second whose minute count fits in 16 signed bits.
  struct Case {
    const char* setting;
    const char* first;
    int64_t toTimeUp;  // ms from the start
  } cases[] = {{"30", "00:30", 31000}, {"", "00:59", 60000},   {"0", "00:00", 1000},
               {"70", "01:10", 71000}, {"6000", "100:00", -1}, {"1966079", "32767:59", -1}};
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "风险10分时间", k.setting);
    openRisk();
    ASSERT_TRUE(click("Command25"));
    EXPECT_EQ(c("Label1").text(), k.first) << k.setting;
    if (k.toTimeUp > 0) {
      h.advance(k.toTimeUp - 1);
      EXPECT_TRUE(c("aaaa").visible) << k.setting;
      h.advance(1);
      EXPECT_FALSE(c("aaaa").visible) << k.setting;
      EXPECT_EQ(c("Label1").text(), "59");
    }
    // Another screen is shown before this one is unloaded, so the next pass loads it afresh with
    // its own setting. That setting is written after the unload, so nothing stored on closing can
    // replace it.
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("fexian1");
    });
  }
}

TEST_F(RiskTest, AnEmptySecondsSettingIsStoredAsFiftyNineWhenTheScreenCloses) {
  h.setField(Db::Contest, "shzh", "风险10分时间", "");
  openRisk();
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("textdjs").text(), "59");
  // Starting the clock puts 59 in the editor box only; the database field keeps its empty text
  // until the screen is left.
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险10分时间"), "");  // not yet: no commit of the settings
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险10分时间"), "59");
}

TEST_F(RiskTest, ClickingTheClockStopsItAndTheWarningCue) {
  h.setField(Db::Contest, "shzh", "风险10分时间", "12");
  openRisk();
  click("Command25");
  // With 12 seconds set, three ticks lower the caption by two, to the 10 at which the warning cue
  // starts.
  h.advance(3000);  // shows 00:10
  EXPECT_TRUE(c("sf1").playing());
  EXPECT_EQ(c("sf1").movie(), h.contentPath("\\提示音.swf"));
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");
  // Well past the 13 s at which this clock would have timed out.
  h.advance(20000);
  EXPECT_FALSE(c("sh8").visible);  // a stopped clock has no time-up
}

TEST_F(RiskTest, AnEmptyOrMissingBankIsReportedAndTheRoundStillRuns) {
  // The order matters: the first pass empties the table and the second drops it, so the table must
  // still exist when the DELETE runs.
  for (const char* sql : {"DELETE FROM \"风险10分\";", "DROP TABLE \"风险10分\";"}) {
    h.exec(Db::Questions, sql);
    // Set again on each pass, because the judgement below leaves 110 behind.
    setScore(1, "100");
    openRisk();
    EXPECT_TRUE(c("lblProblem").visible) << sql;
    EXPECT_NE(c("lblProblem").text().find("风险10分"), std::string::npos) << sql;
    ASSERT_TRUE(click("Command1"));
    EXPECT_EQ(c("Text1").text(), "");
    ASSERT_TRUE(click("Command13"));
    ASSERT_TRUE(click("jjf1"));  // judging still stores the score
    EXPECT_EQ(score(1), "110");
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("fexian1");
    });
  }
}
