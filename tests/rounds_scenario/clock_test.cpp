// The scenario-case answer clock with its warning and time-up, the seconds editor, and the
// question panel's views: zoomed, normal after a zoom or a time-up, and after judging.
#include "scenario_fixture.h"

using namespace scenariotest;

TEST_F(ScenarioTest, TheClockShowsTheSettingTwiceWarnsAtTenAndTimesUpOneSecondLate) {
  struct Case {
    const char* setting;
    const char* atStart;
    std::vector<std::pair<int, const char*>> shown;  // seconds after the start -> caption
    int warningAt;                                   // -1: never
    int timeUpAt;
  } cases[] = {
      {"120", "02:00", {{1, "02:00"}, {2, "01:59"}, {111, "00:10"}, {120, "00:01"}}, 111, 121},
      {"10", "00:10", {{2, "00:09"}}, 0, 11},
      {"0", "00:00", {}, -1, 1},
      {"", "00:59", {{1, "00:59"}, {59, "00:01"}}, 50, 60},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting);
    setting("情景题时间", k.setting);
    reopen();
    ASSERT_TRUE(click("Command25"));
    EXPECT_EQ(c("Label1").text(), k.atStart);
    EXPECT_TRUE(c("aaaa").visible);
    EXPECT_TRUE(c("ShockwaveFlash1").playing());
    int warned = c("sf1").playing() ? 0 : -1;
    std::size_t next = 0;
    for (int t = 1; t <= k.timeUpAt; ++t) {
      EXPECT_TRUE(c("aaaa").visible) << t;
      h.advance(1000);
      if (warned < 0 && c("sf1").playing()) warned = t;
      if (next < k.shown.size() && k.shown[next].first == t) {
        EXPECT_EQ(c("Label1").text(), k.shown[next].second) << t;
        ++next;
      }
    }
    EXPECT_EQ(warned, k.warningAt);
    EXPECT_EQ(c("sf1").movie(), warned < 0 ? "" : h.contentPath("\\提示音.swf"));
    EXPECT_FALSE(c("aaaa").visible);
    EXPECT_FALSE(c("Label1").visible);
    EXPECT_EQ(c("Label1").text(), "59");
    EXPECT_TRUE(c("sh8").visible);
    EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
    expectPlace("timuxianshi", 0, 6000, 12615, 4815);
    EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
    EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
    EXPECT_EQ(score(1), "100");  // time-up costs nothing
    h.advance(3500);
    EXPECT_FALSE(c("sh8").visible);
  }
  // The empty setting became "59" in the editor, stored when the screen unloads.
  EXPECT_EQ(h.field(Db::Contest, "shzh", "情景题时间"), "");
  reopen();
  EXPECT_EQ(h.field(Db::Contest, "shzh", "情景题时间"), "59");
}

TEST_F(ScenarioTest, StoppingTheClockLeavesThreeMinutesAsItsCaption) {
  setting("情景题时间", "15");
  openRound();
  ASSERT_TRUE(click("Command25"));
  h.advance(6000);
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());
  ASSERT_TRUE(click("Label1"));  // a click on the display stops the warning and the clock
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "03:00");
  h.advance(20000);
  EXPECT_FALSE(c("sh8").visible);  // no time-up follows
  EXPECT_EQ(c("Label1").text(), "03:00");
  // A restart begins from the full time and silences a warning still sounding.
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:15");
  h.advance(6000);
  EXPECT_TRUE(c("sf1").playing());
  ASSERT_TRUE(click("Command25"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_EQ(c("Label1").text(), "00:15");
}

TEST_F(ScenarioTest, TheSecondsEditorTakesDigitsOnly) {
  setting("情景题时间", "59");
  openRound();
  EXPECT_FALSE(c("daojs").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  h.key('\b');
  h.key('\b');
  EXPECT_EQ(c("textdjs").text(), "59");  // Backspace is refused like a letter
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  h.key(rt::key::Home);
  h.key(0x7f);
  h.key(0x7f);  // Delete edits
  EXPECT_EQ(c("textdjs").text(), "");
  h.type("9");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  h.type("a");
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  h.type("0");
  EXPECT_EQ(c("textdjs").text(), "90");
  EXPECT_EQ(c("fen").text(), "01");
  EXPECT_EQ(c("miao").text(), "30");
  h.type("00000");  // no length limit
  EXPECT_EQ(c("textdjs").text(), "9000000");
  EXPECT_EQ(c("fen").text(), "150000");
  EXPECT_EQ(c("miao").text(), "00");
  h.key(rt::key::Home);
  for (int i = 0; i < 7; ++i) h.key(0x7f);
  h.type("6000");
  // The edit is stored by the next commit of the settings record: a style choice.
  EXPECT_EQ(h.field(Db::Contest, "shzh", "情景题时间"), "59");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画5"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "情景题时间"), "6000");
  ASSERT_TRUE(click("Command25"));
  EXPECT_FALSE(c("daojs").visible);
  EXPECT_EQ(c("Label1").text(), "100:00");
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  EXPECT_TRUE(c("aaaa").visible);  // showing the editor leaves the clock running
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "99:59");
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);
}

TEST_F(ScenarioTest, ZoomingTheQuestionMovesTheRunningClockOutOfSight) {
  openRound();
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  click("Command2");
  click("Command25");
  ASSERT_TRUE(click("Text1"));
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_EQ(c("Text3").text(), "C2");
  expectPlace("Text3", 1920, 480, 8775, 9995);
  expectPlace("timuxianshi", 0, 0, 12673, 14361);
  expectPlace("bjtp", 0, 0, 12615, 10815);
  EXPECT_TRUE(c("bjtp").visible);
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 12605);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 11300);
  EXPECT_FALSE(click("Command5"));  // the zoomed panel covers the tiles
  EXPECT_TRUE(click("La6"));        // but not the group column
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "01:58");  // the clock goes on counting
  ASSERT_TRUE(click("Text3"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text3").visible);
  expectPlace("Text1", 1920, 480, 8775, 3885);
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  expectPlace("bjflash", 0, 0, 12615, 4815);
  EXPECT_FALSE(c("bjtp").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
}

TEST_F(ScenarioTest, ZoomingTheAnswerLeavesTheClockWhereItIs) {
  openRound();
  click("Command1");
  click("Command13");
  click("Command25");
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4920);  // the design place, until something moves it
  ASSERT_TRUE(click("Text2"));
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_EQ(c("Text2e").text(), "CA1");
  expectPlace("Text2e", 1920, 480, 8775, 9995);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4920);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4320);
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(c("Text2").visible);
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4320);
}

TEST_F(ScenarioTest, JudgingAndTimeUpEndAZoom) {
  setting("情景题时间", "1");
  openRound();
  click("Command1");
  click("Text1");
  ASSERT_TRUE(click("jjf1"));  // the judging buttons stay usable beside the zoomed panel
  for (const char* t : {"Text1", "Text2", "Text3", "Text2e", "bjtp"}) EXPECT_FALSE(c(t).visible) << t;
  EXPECT_TRUE(c("bjflash").visible);
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 11300);  // judging does not move the clock frame

  h.advance(3500);
  click("Command2");
  click("Command25");
  click("Text1");
  h.advance(2000);  // time-up of a one-second setting
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text3").visible);
  EXPECT_EQ(c("Text1").text(), "C2");
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
}
