// The essay screen's layout pass, answer clock and question panel views.
#include "essay_fixture.h"

using namespace essaytest;

// Counts 6, 8 and 12 have layouts of their own; "10" and "x" get twelve tiles at the design Lefts
// in two rows. "06" is taken as 6.
TEST_F(EssayTest, TilesFollowTheTileCount) {
  const double row1[] = {1320, 3120, 4920, 6600, 8280, 9960};
  const double row2[] = {1320, 3045, 4770, 6600, 8235, 9960};
  // Differs from row2 in its third entry alone: answer tile 21 sits at 4800, tile 9 at 4770.
  const double answerRow2[] = {1320, 3045, 4800, 6600, 8235, 9960};
  struct Case {
    const char* count;
    int inPlay;
    std::vector<double> lefts, tops;  // empty lefts: the design Lefts
    int perRow;
  } cases[] = {
      {"6", 6, {}, {2300}, 6},
      {"06", 6, {}, {2300}, 6},
      {"8", 8, {2098, 4509, 6920, 9331}, {1700, 3150}, 4},
      {"12", 12, {1326, 3062, 4798, 6534, 8270, 10006}, {1700, 3150}, 6},
      {"10", 12, {}, {1680, 3360}, 6},
      {"x", 12, {}, {1680, 3360}, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    setting("论述题按钮", k.count);
    reopen();
    for (int t = 1; t <= 12; ++t) {
      for (int answer = 0; answer < 2; ++answer) {
        std::string name = "Command" + std::to_string(t + 12 * answer);
        // Tiles beyond the count are parked far above the window, out of view.
        if (t > k.inPlay) {
          EXPECT_DOUBLE_EQ(c(name).top, -5000) << name;
          continue;
        }
        double designLeft = t <= 6 ? row1[t - 1] : answer ? answerRow2[t - 7] : row2[t - 7];
        // Worked for tile 7 of eight: 6 % 4 picks the third Left, 6920, and 6 / 4 the second top,
        // 3150.
        EXPECT_DOUBLE_EQ(c(name).left, k.lefts.empty() ? designLeft : k.lefts[(t - 1) % k.perRow]) << name;
        EXPECT_DOUBLE_EQ(c(name).top, k.tops[(t - 1) / k.perRow]) << name;
      }
    }
  }
}

TEST_F(EssayTest, GroupRowsFollowTheGroupCount) {
  setting("小组数", "4");
  openRound();
  EXPECT_DOUBLE_EQ(c("La4").top, 4200);
  EXPECT_DOUBLE_EQ(c("tt4").top, 4100);
  EXPECT_DOUBLE_EQ(c("La5").top, -500);
  EXPECT_DOUBLE_EQ(c("jjf4").top, 6800);
  EXPECT_DOUBLE_EQ(c("C05").top, -500);
  setting("小组数", "2");
  reopen();
  EXPECT_TRUE(c("Text8").visible);
  expectPlace("Text9", 240, 3480, 1935, 900);
  // With two groups the big boxes Text8 and Text9 take over, so even tt1 is moved out of view,
  // while C12 sits at 6800, unlike C05 in the four-group layout.
  EXPECT_DOUBLE_EQ(c("tt1").top, -500);
  EXPECT_DOUBLE_EQ(c("C12").top, 6800);
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(redLabels(), std::vector<int>{2});
}

// Time-up comes one second after the set time because the first tick repeats the starting value.
// The warning plays when the display reaches 00:10: a start at 12 shows 12, 12, 11, 10 and warns
// at 3, a start at 59 warns at 50, and a start at 0 never gets there.
TEST_F(EssayTest, TheClockTimesUpOneSecondLateAndLeavesItsFrameLower) {
  struct Case {
    const char* setting;
    const char* atStart;
    int warningAt;  // seconds after the start, -1: never
    int timeUpAt;
  } cases[] = {{"12", "00:12", 3, 13}, {"10", "00:10", 0, 11}, {"0", "00:00", -1, 1}, {"", "00:59", 50, 60}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting);
    setting("论述题时间", k.setting);
    reopen();
    click("Command1");
    click("Text1");  // time-up also ends a zoom
    ASSERT_TRUE(click("Command25"));
    EXPECT_EQ(c("Label1").text(), k.atStart);
    int warned = c("sf1").playing() ? 0 : -1;
    // The loop ends one second short of time-up, so the frame must be visible at each step and
    // vanish on the advance after it.
    for (int t = 1; t < k.timeUpAt; ++t) {
      h.advance(1000);
      if (warned < 0 && c("sf1").playing()) warned = t;
      EXPECT_TRUE(c("aaaa").visible) << t;
    }
    h.advance(1000);
    EXPECT_EQ(warned, k.warningAt);
    EXPECT_FALSE(c("aaaa").visible);
    EXPECT_EQ(c("Label1").text(), "00:00");
    EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
    EXPECT_TRUE(c("Text1").visible);
    EXPECT_FALSE(c("Text3").visible);
    expectPlace("timuxianshi", 0, 6000, 12615, 4815);
    // The usual place is 4680, 4320; time-up leaves the hidden frame 1735 lower.
    EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
    EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
    EXPECT_EQ(visiblePairs(), std::vector<int>{1});  // the current group keeps its pair
    h.advance(3500);
    EXPECT_FALSE(c("sh8").visible);
  }
  // The "59" the start wrote into the empty setting was stored as the screen unloaded.
  reopen();
  EXPECT_EQ(h.field(Db::Contest, "shzh", "论述题时间"), "59");
  // A click on the clock stops it, leaving its caption and its place.
  ASSERT_TRUE(click("Command25"));
  h.advance(2000);
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:58");
  EXPECT_DOUBLE_EQ(c("Label1").left, 500);
  // A 59-second clock left running would have timed out after 60000 ms and shown sh8.
  h.advance(70000);
  EXPECT_FALSE(c("sh8").visible);
}

TEST_F(EssayTest, TheSecondsEditorTakesDigitsOnly) {
  setting("论述题时间", "9");
  openRound();
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  // Backspace is refused like a letter, so typing can add digits but not take them away.
  for (char32_t k : {U'\b', U'\r', U'x'}) {
    h.key(k);
    EXPECT_EQ(c("textdjs").text(), "9");
    EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  }
  // 9 followed by 0 makes 90, split into 1 minute and 30 seconds. Three more zeros make 90000, and
  // the minutes run on to 1500 without an hours part.
  h.type("0");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  EXPECT_EQ(c("fen").text(), "01");
  EXPECT_EQ(c("miao").text(), "30");
  h.type("000");
  EXPECT_EQ(c("fen").text(), "1500");
  ASSERT_TRUE(click("Command25"));
  EXPECT_FALSE(c("daojs").visible);
  EXPECT_EQ(c("Label1").text(), "1500:00");
}

TEST_F(EssayTest, ZoomingTheQuestionKeepsTheRunningClockInView) {
  openRound();
  click("Command2");
  click("Command25");
  ASSERT_TRUE(click("Text1"));
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_EQ(c("Text3").text(), "E2");
  expectPlace("Text3", 1920, 480, 8775, 9995);
  expectPlace("bjtp", -1, 0, 12715, 10815);
  expectPlace("timuxianshi", 0, 0, 12673, 14361);
  // The frame leaves its usual 4680, 4320 for a spot clear of Text3, whose right edge is at 1920 +
  // 8775 = 10695.
  EXPECT_DOUBLE_EQ(c("aaaa").left, 11880);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 8640);
  EXPECT_TRUE(click("Label1"));  // the clock stays in front of the enlarged panel
  EXPECT_FALSE(click("Command4"));
  EXPECT_TRUE(click("La3"));
  ASSERT_TRUE(click("Text3"));
  EXPECT_TRUE(c("Text1").visible);
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  // The frame returns even though the click on Label1 above has already stopped the clock.
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4680);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4320);
  EXPECT_DOUBLE_EQ(c("Text3").height, 9995);  // the enlarged box keeps its size while hidden

  click("Command14");
  ASSERT_TRUE(click("Text2"));
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_EQ(c("Text2e").text(), "EA2");
  expectPlace("bjtp", 0, 0, 12615, 10815);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4680);
  ASSERT_TRUE(click("jjf3"));  // judging ends the zoom with every text hidden
  for (const char* t : {"Text1", "Text2", "Text3", "Text2e", "bjtp"}) EXPECT_FALSE(c(t).visible) << t;
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
}
