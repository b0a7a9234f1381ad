// The ten-second warning "\提示音.swf" (the looping player sf1) on every screen that plays it from
// its answer clock: it ends with its clock, whether the clock is stopped, times out or its screen
// is left for another stake, and two screens' warnings never sound together.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

using testsupport::Db;
using testsupport::Harness;

struct ClockScreen {
  const char* name;
  const char* seconds;  // its clock's setting
};
const ClockScreen kClockScreens[] = {
    {"bida1", "个人必答题时间"}, {"bida2", "个人必答题时间"}, {"bida3", "个人必答题时间"}, {"qida1", "抢答题时间"},
    {"qida2", "抢答题时间"},     {"qida3", "抢答题时间"},     {"jst", "抢答题时间"},       {"fexian1", "风险10分时间"},
    {"fexian2", "风险20分时间"}, {"fexian3", "风险30分时间"}, {"xzi", "小组题时间"},       {"sudati", "速答题时间"},
    {"qjal", "情景题时间"},      {"lunshu", "论述题时间"},
};

// With a setting of 13 s the warning sounds 4 s after the start and time-up comes at 14 s.
TEST(Warning, EndsWithItsClockOnEveryScreenThatPlaysIt) {
  for (const ClockScreen& k : kClockScreens) {
    for (bool timedOut : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (timedOut ? ", time-up" : ", a click on the clock"));
      Harness h;
      h.setField(Db::Contest, "shzh", k.seconds, "13");
      h.open(k.name);
      h.advance(7100);  // past the introduction
      ASSERT_TRUE(h.click(k.name, "Command25"));
      const rt::Control& warning = h.ctl(k.name, "sf1");
      h.advance(4500);
      ASSERT_TRUE(warning.playing());
      EXPECT_EQ(warning.movie(), h.contentPath("\\提示音.swf"));
      if (timedOut)
        h.advance(10000);
      else
        ASSERT_TRUE(h.click(k.name, "Label1"));
      EXPECT_FALSE(h.screen(k.name).timer("Timer1").running());
      EXPECT_FALSE(warning.playing());
    }
  }
}

TEST(Warning, EndsWhenItsRiskScreenIsLeftForAnotherStake) {
  struct Case {
    const char* from;
    const char* menu;
    const char* to;
  } cases[] = {
      {"fexian2", "选择分数>十分风险题", "fexian1"},   {"fexian2", "选择分数>三十分风险题", "fexian3"},
      {"fexian3", "选择分数>十分风险题", "fexian1"},   {"fexian3", "选择分数>二十分风险题", "fexian2"},
      {"fexian1", "选择分数>二十分风险题", "fexian2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " " + k.menu);
    Harness h;
    for (const char* f : {"风险10分时间", "风险20分时间", "风险30分时间"}) h.setField(Db::Contest, "shzh", f, "13");
    h.open("fexian1");
    h.advance(7100);
    if (std::string(k.from) != "fexian1") {
      ASSERT_TRUE(h.menu("fexian1",
                         std::string("选择分数>") + (k.from == std::string("fexian2") ? "二十" : "三十") + "分风险题"));
      h.advance(100);
    }
    ASSERT_TRUE(h.click(k.from, "Command25"));
    h.advance(4500);
    ASSERT_TRUE(h.ctl(k.from, "sf1").playing());
    ASSERT_TRUE(h.menu(k.from, k.menu));
    ASSERT_TRUE(h.shown(k.to));
    EXPECT_FALSE(h.ctl(k.from, "sf1").playing());
    EXPECT_FALSE(h.ctl(k.to, "sf1").playing());
    // The screen shown runs its own clock to its own warning, heard alone.
    ASSERT_TRUE(h.click(k.to, "Command25"));
    h.advance(4500);
    EXPECT_TRUE(h.ctl(k.to, "sf1").playing());
    EXPECT_FALSE(h.ctl(k.from, "sf1").playing());
  }
}

// Programme 8 leaves the 10-point risk screen hidden with its clock running (its warning and
// time-up still come) while the second required round is played: whichever warning starts last
// is the one heard.
TEST(Warning, TwoScreensWarningsNeverSoundTogether) {
  Harness h;
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  h.setField(Db::Contest, "shzh", "风险10分时间", "20");
  h.setField(Db::Contest, "shzh", "个人必答题时间", "13");
  h.app().dispatch([&] {
    h.app().load("bida1");
    h.app().load("qida1");
  });
  h.open("fexian1");
  h.advance(7100);
  // Times from this start: its warning at 11 s, its time-up at 21 s.
  ASSERT_TRUE(h.click("fexian1", "Command25"));
  ASSERT_TRUE(h.menu("fexian1", "第2轮>确定(程序8专用)"));
  ASSERT_TRUE(h.shown("bida2"));
  const rt::Control& hidden = h.ctl("fexian1", "sf1");
  const rt::Control& shown = h.ctl("bida2", "sf1");
  h.advance(8100);                             // past bida2's introduction
  ASSERT_TRUE(h.click("bida2", "Command25"));  // its warning 4 s later, at 12.1 s
  h.advance(2500);                             // 10.6 s
  EXPECT_FALSE(hidden.playing());
  EXPECT_FALSE(shown.playing());
  h.advance(1000);  // 11.6 s: the hidden screen's warning
  ASSERT_TRUE(hidden.playing());
  EXPECT_FALSE(shown.playing());
  h.advance(1000);  // 12.6 s: the shown screen's own warning takes over
  EXPECT_TRUE(shown.playing());
  EXPECT_FALSE(hidden.playing());
  EXPECT_TRUE(h.screen("fexian1").timer("Timer1").running());  // its clock runs on to its time-up
  h.advance(9000);
  EXPECT_FALSE(h.screen("fexian1").timer("Timer1").running());
  EXPECT_FALSE(hidden.playing());
}

// The hidden screen's warning, which the hall does not hear, leaves the shown screen's sounding.
TEST(Warning, AHiddenScreensWarningLeavesTheOneHeard) {
  Harness h;
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  h.setField(Db::Contest, "shzh", "风险10分时间", "25");
  h.setField(Db::Contest, "shzh", "个人必答题时间", "13");
  h.open("fexian1");
  h.advance(7100);
  // Times from this start: its warning at 16 s.
  ASSERT_TRUE(h.click("fexian1", "Command25"));
  ASSERT_TRUE(h.menu("fexian1", "第2轮>确定(程序8专用)"));
  const rt::Control& hidden = h.ctl("fexian1", "sf1");
  const rt::Control& shown = h.ctl("bida2", "sf1");
  h.advance(8100);
  ASSERT_TRUE(h.click("bida2", "Command25"));  // its warning at 12.1 s
  h.advance(4500);                             // 12.6 s
  ASSERT_TRUE(shown.heard());
  h.advance(4000);  // 16.6 s: the hidden screen's warning, in step with its clock
  EXPECT_TRUE(hidden.playing());
  EXPECT_FALSE(hidden.heard());
  EXPECT_TRUE(shown.heard());
}

}  // namespace
