// Group selection on the scenario-case screen and its quick-score boxes: in programme 10 with six
// groups, selecting one of groups 1 to 6 shows that group's box, and a click on it adds 10 points.
#include "scenario_fixture.h"

using namespace scenariotest;

TEST_F(ScenarioTest, SelectingAGroupShowsOnlyItsPairMarkerAndScore) {
  for (int g = 1; g <= 12; ++g) setScore(g, std::to_string(100 + g));
  openRound();
  EXPECT_EQ(c("qq4").text(), "101");  // group 1's score, not that of the last box filled
  struct Case {
    const char* clicked;
    int group;
    const char* marker;
  } cases[] = {{"La11", 11, "⑾"}, {"tt12", 12, "⑿"}, {"tt5", 5, "⑤"}, {"la1", 1, "①"}, {"La10", 10, "⑩"}};
  for (const Case& k : cases) {
    ASSERT_TRUE(click(k.clicked)) << k.clicked;
    EXPECT_EQ(visiblePairs(), std::vector<int>{k.group}) << k.clicked;
    EXPECT_EQ(redLabels(), std::vector<int>{k.group}) << k.clicked;
    EXPECT_EQ(c("qq3").text(), k.marker);
    EXPECT_EQ(c("qq4").text(), std::to_string(100 + k.group));
  }
  EXPECT_TRUE(visibleQuickScores().empty());  // programme 1: no quick-score box
}

TEST_F(ScenarioTest, OnlyTheCurrentGroupsScoreShowsInTheCurrentScoreDisplay) {
  openRound();
  click("La2");
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(tabTo("tt5"));  // a change without a click on the box
  h.type("\b\b\b7");
  EXPECT_EQ(c("qq4").text(), "100");  // group 2's
  EXPECT_EQ(c("qq3").text(), "②");
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  ASSERT_TRUE(tabTo("tt1", true));
  h.type("\b\b\b55");
  EXPECT_EQ(c("Text8").text(), "55");  // kept up to date while hidden
  h.advance(1000);
  EXPECT_EQ(score(5), "7");  // the save tick stores a typed score
  // A score stored by another program reaches the box within a second.
  setScore(6, "66");
  h.advance(1000);
  EXPECT_EQ(c("tt6").text(), "66");
  EXPECT_EQ(c("qq4").text(), "100");
  setScore(2, "22");
  h.advance(1000);
  EXPECT_EQ(c("qq4").text(), "22");
}

TEST_F(ScenarioTest, QuickScoreBoxesShowOnlyInProgrammeTenWithSixGroups) {
  struct Case {
    const char* programme;
    const char* groups;
    bool shown;
  } cases[] = {{"10", "6", true}, {"10", "8", false}, {"9", "6", false}, {"010", "6", false}, {"10", " 6", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.programme) + "/" + k.groups);
    setting("程序选择", k.programme);
    setting("小组数", k.groups);
    reopen();
    EXPECT_TRUE(visibleQuickScores().empty());  // none at start
    ASSERT_TRUE(click("La3"));
    EXPECT_EQ(visibleQuickScores(), k.shown ? std::vector<int>{3} : std::vector<int>{});
    ASSERT_TRUE(click("tt5"));
    EXPECT_EQ(visibleQuickScores(), k.shown ? std::vector<int>{5} : std::vector<int>{});
  }
}

TEST_F(ScenarioTest, AQuickScoreAddsTenAtOnceWithoutCueOrOverlay) {
  setting("程序选择", "10");
  setting("小组数", "6");
  setting("情景题时间", "30");
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"100", "110"}, {"", "10"}, {"-15", "-5"}, {"2.5", "12"}, {"3.5", "14"}, {"abc", "10"}};
  openRound();
  ASSERT_TRUE(click("Command25"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    setScore(4, k.before);
    h.advance(1000);  // the save tick reads the new score
    ASSERT_TRUE(click("La4"));
    ASSERT_TRUE(click("e4"));
    EXPECT_EQ(c("tt4").text(), k.after);
    EXPECT_EQ(score(4), k.after);
    EXPECT_EQ(c("qq4").text(), k.after);
    EXPECT_TRUE(visiblePairs().empty());
    EXPECT_EQ(visibleQuickScores(), std::vector<int>{4});  // the box stays
    EXPECT_FALSE(c("sh8").visible);
    EXPECT_FALSE(c("ShockwaveFlash2").playing());
  }
  EXPECT_TRUE(c("aaaa").visible);  // the clock went on running
  ASSERT_TRUE(click("e4"));        // a second click adds again
  EXPECT_EQ(score(4), "20");
  // A typed score not stored yet counts.
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt2"));
  h.type("\b\b\b50");
  EXPECT_EQ(score(2), "100");
  ASSERT_TRUE(click("e2"));
  EXPECT_EQ(score(2), "60");
}

TEST_F(ScenarioTest, QuickScoresAndJudgementsKeepTheScoreInSixteenBits) {
  setting("程序选择", "10");
  setting("小组数", "6");
  setScore(1, "9e9");
  setScore(2, "-9e9");
  openRound();
  click("la1");
  ASSERT_TRUE(click("e1"));
  EXPECT_EQ(score(1), "32767");
  click("La2");
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(score(2), "-32768");
}

TEST_F(ScenarioTest, TwoGroupLayoutSelectsByTheBigScoreBoxes) {
  setting("小组数", "2");
  setScore(1, "30");
  setScore(2, "40");
  openRound();
  EXPECT_TRUE(c("Text8").visible);
  EXPECT_TRUE(c("Text9").visible);
  EXPECT_EQ(c("Text8").text(), "30");
  EXPECT_EQ(c("Text9").text(), "40");
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(c("qq3").text(), "②");
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(redLabels(), std::vector<int>{2});
  ASSERT_TRUE(click("la1"));  // a label click leaves the big boxes' colours
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(c("Text8").text(), "40");
  EXPECT_EQ(score(1), "40");
  // Unlocking touches only the small boxes, which this layout parks: nothing can be typed.
  menu("管理>成绩锁定>解除");
  EXPECT_TRUE(c("Text8").locked);
  EXPECT_FALSE(c("tt1").locked);
  EXPECT_LT(c("tt1").top, 0);
}
