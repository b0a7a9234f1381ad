// The 20-point screen's answer clock and seconds editor: the run from the 风险20分时间 setting,
// the ten-second warning, the stops and what each leaves behind, and the editor's key filter.
#include "fexian2_fixture.h"

using namespace risk20test;

TEST_F(Risk20Test, TheClockRunsFromTheTwentyPointSecondsSetting) {
  struct Case {
    const char* setting;
    const char* atStart;
    const char* afterTwoTicks;
    int64_t toTimeUp;  // ms from the start
    bool warnsAtStart;
  } cases[] = {
      {"60", "01:00", "00:59", 61000, false}, {"", "00:59", "00:58", 60000, false},
      {"0", "00:00", "", 1000, false},        {"125", "02:05", "02:04", 126000, false},
      {"10", "00:10", "00:09", 11000, true},  {"9", "00:09", "00:08", 10000, false},
  };
  for (const Case& k : cases) {
    setSeconds(k.setting);
    open20();
    ASSERT_TRUE(click("Command25")) << k.setting;
    EXPECT_EQ(c("Label1").text(), k.atStart) << k.setting;
    EXPECT_EQ(c("sf1").playing(), k.warnsAtStart) << k.setting;
    EXPECT_DOUBLE_EQ(c("Label1").left, 500);
    EXPECT_DOUBLE_EQ(c("Label1").top, 200);
    if (k.toTimeUp > 2000) {
      h.advance(2000);
      EXPECT_EQ(c("Label1").text(), k.afterTwoTicks) << k.setting;
      h.advance(k.toTimeUp - 2001);
    } else {
      h.advance(k.toTimeUp - 1);
    }
    EXPECT_TRUE(c("aaaa").visible) << k.setting;
    EXPECT_FALSE(c("sh8").visible) << k.setting;
    h.advance(1);
    EXPECT_FALSE(c("aaaa").visible) << k.setting;
    EXPECT_EQ(c("Label1").text(), "00:00") << k.setting;
    EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf")) << k.setting;
    // Only the display "00:10" sounds the warning: a setting below ten never does.
    EXPECT_EQ(c("sf1").movie().empty(), k.setting == std::string("0") || k.setting == std::string("9")) << k.setting;
    close20();
  }
}

TEST_F(Risk20Test, AnEmptySettingStartsAtFiftyNineAndIsStoredWhenTheScreenCloses) {
  setSeconds("");
  open20();
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("textdjs").text(), "59");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险20分时间"), "");  // no commit of the settings yet
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险20分时间"), "59");
  EXPECT_TRUE(h.shown("zhujm"));
}

TEST_F(Risk20Test, EachStopLeavesItsOwnCaptionAndSilencesTheWarning) {
  setSeconds("12");
  open20();
  ASSERT_TRUE(click("Command1"));

  // A click on the display: the warning stops, the caption stays where the clock stood.
  ASSERT_TRUE(click("Command25"));
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());
  EXPECT_EQ(c("sf1").movie(), h.contentPath("\\提示音.swf"));
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("Label1").visible);
  EXPECT_EQ(c("Label1").text(), "00:10");
  h.advance(20000);
  EXPECT_FALSE(c("sh8").visible);  // a stopped clock has no time-up

  // A start while a warning plays silences it and starts the full time over, cue and all.
  int cues = c("ShockwaveFlash1").playCount();
  ASSERT_TRUE(click("Command25"));
  h.advance(3000);
  ASSERT_TRUE(c("sf1").playing());
  ASSERT_TRUE(click("Command25"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_EQ(c("Label1").text(), "00:12");
  EXPECT_GT(c("ShockwaveFlash1").playCount(), cues + 1);

  // Revealing the answer stops the clock and its looping warning (nothing else could stop it).
  h.advance(3000);
  ASSERT_TRUE(c("sf1").playing());
  ASSERT_TRUE(click("Command13"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:02:00");
  h.advance(20000);
  EXPECT_FALSE(c("sh8").visible);
}

TEST_F(Risk20Test, TheSecondsEditorTakesDigitsOnlyAndAChangeWaitsForTheNextStart) {
  setSeconds("30");
  open20();
  EXPECT_FALSE(c("daojs").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(c("daojs").visible);
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  ASSERT_TRUE(click("textdjs"));
  for (char32_t refused : {U'a', U' ', U'\b', U'\r', U'-'}) {
    h.key(refused);
    EXPECT_EQ(c("textdjs").text(), "30") << static_cast<int>(refused);
    EXPECT_EQ(c("daojs").text(), "请正确输入时间") << static_cast<int>(refused);
  }
  h.key(U'5');
  EXPECT_EQ(c("textdjs").text(), "305");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);

  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "05:05");
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  h.type("0");
  EXPECT_EQ(c("textdjs").text(), "3050");
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "05:04");  // the running clock goes on from the old setting
  ASSERT_TRUE(click("Command25"));
  EXPECT_FALSE(c("daojs").visible);  // every start closes the editor
  EXPECT_EQ(c("Label1").text(), "50:50");
}
