// The speed-question round played through its controls: the intro and the speed frame, turns of
// one group judged again and again with the two counts, the ticking clock, the layout without
// tiles, and the menus with the routing table.
#include <string>
#include <vector>

#include "rounds/round_fixture.h"

using testsupport::Db;

namespace {

// Drives one "sudati" screen through a harness of its own for each test. The helpers click
// controls and menus by name and read scores from the contest data, so stored values can be
// compared with what the screen shows.
class SpeedTest : public ::testing::Test {
 protected:
  testsupport::Harness h;

  // Opens sudati and lets its intro run out (the speed frame shows at 8000 ms).
  void openRound() {
    // Opening and waiting belong together: 8000 ms take the test past the intro to the moment the
    // speed frame shows.
    h.open("sudati");
    h.advance(8000);
  }
  // Unloads the screen by way of the console. Tests that loop over settings need this before the
  // next openRound, since the layout is made when the screen loads.
  void leave() { ASSERT_TRUE(menu("返回>主界面")); }
  rt::Control& c(const std::string& name) { return h.ctl("sudati", name); }
  bool click(const std::string& name) { return h.click("sudati", name); }
  bool menu(const std::string& path) { return h.menu("sudati", path); }
  // Group 1's field has no number; the others carry theirs, as in "成绩3".
  std::string score(int g) { return h.field(Db::Contest, "01", g == 1 ? "成绩" : "成绩" + std::to_string(g)); }
  std::string media(const std::string& fixedPath) { return h.contentPath(fixedPath); }
  // A group is listed when either of its two judging buttons is visible, so a pair that is only
  // half hidden still shows up.
  std::vector<int> visiblePairs() {
    std::vector<int> v;
    for (int g = 1; g <= 12; ++g)
      if (c("jjf" + std::to_string(g)).visible || c((g < 10 ? "C0" : "C") + std::to_string(g)).visible) v.push_back(g);
    return v;
  }
  // The right count comes first, then the wrong count, in the order the Tally comparisons use.
  std::pair<std::string, std::string> tally() { return {c("jf").text(), c("kf").text()}; }
};

using Tally = std::pair<std::string, std::string>;

}  // namespace

// Plays a whole turn of group 3. Unlike in the scenario round, the judging pair stays up and the
// clock runs on through the judgements; it ends by time, not by an answer.
TEST_F(SpeedTest, PlaysATurnOfRepeatedJudgementsAgainstTheTickingClock) {
  h.setField(Db::Contest, "shzh", "速答题时间", "5");
  h.setField(Db::Contest, "shzh", "程序选择", "19");
  h.setField(Db::Contest, "01", "成绩3", "100");
  h.open("sudati");
  EXPECT_EQ(h.screen("sudati").caption, "速答题");
  EXPECT_FALSE(c("dh1").visible);  // the intro starts on the first tick
  h.advance(1);
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), media("\\动画录像图片存放处\\片头背景动画\\sdt.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  ASSERT_TRUE(click("Command38"));  // closed early: the speed frame still waits for its timer
  // 1 + 7998 ms makes 7999, one short of the frame's time. Closing the intro early must not bring
  // the frame forward.
  h.advance(7998);
  EXPECT_FALSE(c("sdk").visible);
  h.advance(1);
  EXPECT_TRUE(c("sdk").visible);
  EXPECT_TRUE(c("bbb").reallyVisible());
  EXPECT_EQ(c("bbb").movie(), media("\\动画录像图片存放处\\片头背景动画\\sdbj.swf"));
  EXPECT_TRUE(c("bbb").playing());
  EXPECT_EQ(tally(), Tally("00", "00"));
  for (int k = 1; k <= 24; ++k) EXPECT_FALSE(c("Command" + std::to_string(k)).visible) << k;

  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:05");
  EXPECT_TRUE(c("ShockwaveFlash1").playing());
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 5069);
  EXPECT_EQ(c("ShockwaveFlash2").playCount(), 0);  // the start itself does not tick

  // Both clicks count: 100 + 2 * 10 = 120. The later wrong answer leaves the score alone and
  // raises the wrong count, giving a tally of 2 and 1.
  ASSERT_TRUE(click("jjf3"));
  ASSERT_TRUE(click("jjf3"));  // the pair stays up: the same group answers on
  EXPECT_EQ(c("tt3").text(), "120");
  EXPECT_EQ(score(3), "120");
  EXPECT_EQ(c("qq4").text(), "120");
  EXPECT_EQ(c("sh8").movie(), media("\\x.swf"));
  EXPECT_EQ(c("ShockwaveFlash2").movie(), "");  // no "\加分.swf" cue
  ASSERT_TRUE(click("C03"));
  EXPECT_EQ(score(3), "120");
  EXPECT_EQ(c("sh8").movie(), media("\\k.swf"));
  EXPECT_EQ(c("ShockwaveFlash4").movie(), "");  // no "\扣分.swf" cue
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(tally(), Tally("2", "1"));

  // Every tick plays the sound once. The first one shows the full time again, so after five ticks
  // the label stands at 5 - 4 = 1 second.
  for (int t = 1; t <= 5; ++t) {
    h.advance(1000);
    EXPECT_EQ(c("ShockwaveFlash2").playCount(), t);
    EXPECT_EQ(c("ShockwaveFlash2").movie(), media("\\sdyx.swf"));
    EXPECT_TRUE(c("aaaa").visible) << t;  // judging never stops the clock
  }
  EXPECT_EQ(c("Label1").text(), "00:01");
  // The sixth tick reaches zero and still sounds. Time-up then hides the clock, puts the label
  // back to its resting "00:59" and shows the overlay, while the counts stay as they are.
  h.advance(1000);  // the tick that shows "00:00" ticks too and times up
  EXPECT_EQ(c("ShockwaveFlash2").playCount(), 6);
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");
  EXPECT_EQ(c("sh8").movie(), media("\\s.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(tally(), Tally("2", "1"));
  h.advance(3499);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);
  // An unchanged play count after another 3.5 seconds shows that no tick follows time-up.
  EXPECT_EQ(c("ShockwaveFlash2").playCount(), 6);

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_TRUE(h.shown("fexian1"));
  EXPECT_FALSE(h.loaded("sudati"));
  EXPECT_EQ(score(3), "120");
  EXPECT_FALSE(h.app().ended());
}

// Two groups bring the big score boxes into play as selectors beside the labels. The first and
// last selectors pick the group that is already current, and even that must reset the counts.
TEST_F(SpeedTest, EverySelectionStartsTheCountsAgain) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  openRound();
  const char* selectors[] = {"la1", "La2", "Text8", "Text9", "La2"};
  for (const char* s : selectors) {
    SCOPED_TRACE(s);
    // One right and one wrong judgement make both counts non-zero before each selection. The
    // marker tells which group's buttons are up.
    ASSERT_TRUE(click("jjf" + std::string(c("qq3").text() == "①" ? "1" : "2")));
    ASSERT_TRUE(click(c("qq3").text() == "①" ? "C01" : "C02"));
    EXPECT_EQ(tally(), Tally("1", "1"));
    ASSERT_TRUE(click(s));
    EXPECT_EQ(tally(), Tally("00", "00"));
  }
  EXPECT_EQ(c("qq3").text(), "②");
}

// Covers selection through a small score box, including the link between its typed text and the
// current-score display.
TEST_F(SpeedTest, ScoreBoxSelectionResetsTheCountsAndCopiesTheTypedScore) {
  openRound();
  ASSERT_TRUE(click("jjf1"));
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt7"));  // selects, locked or not
  EXPECT_EQ(tally(), Tally("00", "00"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
  h.type("\b\b\b9.5");
  EXPECT_EQ(c("qq4").text(), "9.5");
  // The judgement works from the text in the box: 9.5 has not been stored yet, but 9.5 + 10 is
  // what gets rounded.
  ASSERT_TRUE(click("jjf7"));
  EXPECT_EQ(score(7), "20");  // 19.5 rounds half to even
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
}

// The counts live in their boxes, so a judgement reads the text, adds one and writes it back.
// Empty or non-numeric text counts as 0, halves go to the even number (1.5 + 1 gives 2, 2.5 + 1
// gives 4), and 32767 is the ceiling.
TEST_F(SpeedTest, CountsGoOnFromWhatTheBoxHolds) {
  openRound();
  struct Case {
    const char* typed;
    const char* counted;
  } cases[] = {{"7", "8"}, {"", "1"}, {"abc", "1"}, {"1.5", "2"}, {"2.5", "4"}, {"-3", "-2"}, {"32767", "32767"}};
  // The operator's correction: a click in the box, the old count erased, the new one typed.
  auto retype = [&](const char* box, const char* text) {
    ASSERT_TRUE(click(box));
    // The length is taken once before the loop, because each backspace shortens the text and a
    // size read anew would stop the loop halfway.
    for (std::size_t i = 0, n = c(box).text().size(); i < n; ++i) h.key('\b');
    h.type(text);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    retype("kf", k.typed);
    retype("jf", k.typed);
    // A wrong answer must change the wrong count alone; the right count still holds the typed text
    // until its own button is clicked.
    ASSERT_TRUE(click("C01"));
    EXPECT_EQ(c("kf").text(), k.counted);
    EXPECT_EQ(c("jf").text(), k.typed);
    ASSERT_TRUE(click("jjf1"));
    EXPECT_EQ(c("jf").text(), k.counted);
  }
  // Typing into a count box is the operator's own correction.
  ASSERT_TRUE(click("kf"));
  // The last case left "32767" in the box, so five backspaces empty it before 12 is typed.
  h.type("\b\b\b\b\b12");
  ASSERT_TRUE(click("C01"));
  EXPECT_EQ(c("kf").text(), "13");
}

// A click on the clock ends the run for good instead of pausing it: the next start begins at the
// full 120 seconds, not at the 118 reached before.
TEST_F(SpeedTest, TheClockStopsOnAClickAndStartsAgainFromTheFullTime) {
  h.setField(Db::Contest, "shzh", "速答题时间", "120");
  openRound();
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "02:00");
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "01:58");
  ASSERT_TRUE(click("Label1"));
  // The resting text after a manual stop differs from the "00:59" left by time-up.
  EXPECT_EQ(c("Label1").text(), "00:01:30");
  EXPECT_FALSE(c("aaaa").visible);
  // The sound's play count is kept to show that a stopped clock no longer ticks.
  int ticks = c("ShockwaveFlash2").playCount();
  h.advance(5000);
  EXPECT_EQ(c("ShockwaveFlash2").playCount(), ticks);
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "02:00");
  // The first tick repeats the full time, so 111 ticks show 120 - 110 = 10 seconds, the point at
  // which the warning sounds.
  h.advance(111000);
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());  // the warning sounds with the tick
  EXPECT_EQ(c("sf1").movie(), media("\\提示音.swf"));
}

// Pair 12 tells the layouts apart: four groups park it at -500, two groups leave it at 6800. The
// tile setting still moves the tiles, with tile 9 parked for 8 or 6, although none is ever visible
// here.
TEST_F(SpeedTest, TheLayoutPlacesTheGroupsAndNoTileEverShows) {
  struct Case {
    const char* groups;
    const char* tiles;
    double pair1Top, pair12Top;
    double tile9Top;
  } cases[] = {
      {"12", "12", 5640, 5640, 4461},
      {"4", "8", 6800, -500, -5000},
      {"2", "6", 6800, 6800, -5000},
      {"012", "abc", 5640, 5640, 4461},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.groups);
    h.setField(Db::Contest, "shzh", "小组数", k.groups);
    h.setField(Db::Contest, "shzh", "必答题按钮", k.tiles);
    openRound();
    EXPECT_DOUBLE_EQ(c("jjf1").top, k.pair1Top);
    EXPECT_DOUBLE_EQ(c("C12").top, k.pair12Top);
    EXPECT_DOUBLE_EQ(c("jjf1").left, 12840);
    EXPECT_DOUBLE_EQ(c("Command9").top, k.tile9Top);
    for (int t = 1; t <= 24; ++t) EXPECT_FALSE(c("Command" + std::to_string(t)).visible);
    leave();
  }
}

// Programme texts must match exactly, so "19 " and "09" have no next screen. The judgement before
// the move must leave 110 stored whether or not the round leads on.
TEST_F(SpeedTest, NextScreenFollowsTheRoutingTable) {
  struct Case {
    const char* programme;
    const char* next;
  } cases[] = {{"9", "qjal"}, {"10", "qjal"}, {"19", "fexian1"}, {"1", ""}, {"19 ", ""}, {"09", ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.programme);
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    openRound();
    ASSERT_TRUE(click("jjf1"));
    ASSERT_TRUE(menu("顺序>确定"));
    EXPECT_EQ(score(1), "110");
    if (*k.next) {
      EXPECT_TRUE(h.shown(k.next));
      EXPECT_FALSE(h.loaded("sudati"));
      // Returns to the console from the next screen in one event, so that the following case can
      // open the round anew.
      h.app().dispatch([&] {
        h.app().show("zhujm");
        h.app().unload(k.next);
      });
    } else {
      EXPECT_TRUE(h.shown("sudati"));  // stays, and says why
      EXPECT_TRUE(c("lblProblem").visible);
      leave();
    }
    // Puts group 1 back to 100; otherwise the next case would end at 120 instead of 110.
    h.setField(Db::Contest, "01", "成绩", "100");
  }
  EXPECT_FALSE(h.app().ended());
}

// Choosing a menu item the round lacks must fail. The lock menu holds exactly two entries, and
// that size is asserted before the first one is read.
TEST_F(SpeedTest, MenusHoldOnlyWhatTheSpeedRoundUses) {
  openRound();
  EXPECT_FALSE(menu("播放>动画1"));
  EXPECT_FALSE(menu("管理>背景动画选择>背景动画1"));
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));
  const auto& lock = h.screen("sudati").menuNamed("成绩锁定").items;
  ASSERT_EQ(lock.size(), 2u);
  EXPECT_EQ(lock[0]->caption, "锁定");
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  // The box starts with "120". Backspace and x are refused and only the 3 is taken, which makes
  // "1203".
  h.type("\b3x");  // Backspace is refused like any other non-digit
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  EXPECT_EQ(c("textdjs").text(), "1203");
  ASSERT_TRUE(menu("帮助>使用说明"));
  // rfind with position 0 can match only at the very start, so this checks how the help text
  // begins and leaves the rest open.
  EXPECT_EQ(c("tttt").text().rfind("速答题使用方法：\r\n1、鼠标点击\"第一组\"", 0), 0u);
  ASSERT_TRUE(menu("显示成绩"));
  EXPECT_TRUE(h.shown("chji"));
  EXPECT_TRUE(h.loaded("sudati"));
  h.app().dispatch([&] { h.app().unload("chji"); });
  leave();
  EXPECT_EQ(h.field(Db::Contest, "shzh", "速答题时间"), "1203");  // stored as the screen unloads
}
