// The answer clock on the tie-break screen: its starts from the seconds setting, time-up (which
// re-arms the buzzers and leaves the question area alone), what stops it and what does not, the
// seconds editor and the panel closes.
#include "extra_fixture.h"

using namespace extratest;

// A setting of 3 shows 03, 03, 02, 01 and then 00, so time-up falls on the fourth tick. It works
// in two steps: the clock stops and the time-up movie appears at once, and the buzzers are
// re-armed a moment later, which the 1 ms advance below separates.
TEST_F(ExtraTest, TimeUpKeepsTheQuestionAreaAndTakesTheNextBuzz) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "3");
  openRound();
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Text1"));  // the zoomed question
  type("2");
  EXPECT_EQ(c("Label1").text(), "00:03");
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "00:01");
  EXPECT_FALSE(c("sh8").visible);
  h.advance(1000);  // the tick that shows 00:00
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), movie("\\s.swf"));
  EXPECT_TRUE(c("sh8").playing());
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  // Time-up leaves 00:30 in the hidden display although the setting is 3.
  EXPECT_EQ(c("Label1").text(), "00:30");
  EXPECT_EQ(texts(), "0010");  // the zoomed view stays
  EXPECT_EQ(c("timuxianshi").height, 14361);
  EXPECT_EQ(c("qq3").text(), "②");
  EXPECT_EQ(score(2), "100");
  // The buzz of group 2 still holds the boxes until the re-arm.
  EXPECT_EQ(capture(), "2|||2");

  h.advance(1);  // the re-arm just after time-up
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");
  // The re-arm clears the number and score displays but leaves group 2's pair in view until the
  // next buzz.
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  type("5");
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(c("Label1").text(), "00:03");
  // With the 1 ms above this makes 3000 ms since time-up; the new clock needs 4000 ms, so its own
  // time-up cannot be mistaken for the first one here.
  h.advance(2999);
  EXPECT_FALSE(c("sh8").visible);  // 3000 ms after time-up
  EXPECT_EQ(texts(), "0010");
}

// Time-up comes at (seconds + 1) * 1000 ms because the first tick repeats the start value: 125
// gives 126000. An empty setting counts as 59. The warning plays at once for 10 and not for the
// longer times.
TEST(ExtraClock, StartsFromTheSecondsSetting) {
  struct Case {
    const char* setting;
    bool byBuzz;
    const char* first;   // at the start
    const char* second;  // one tick later
    const char* third;   // two ticks later
    bool warningAtOnce;
    int timeUpMs;
  } cases[] = {
      {"10", false, "00:10", "00:10", "00:09", true, 11000}, {"60", true, "01:00", "01:00", "00:59", false, 61000},
      {"", false, "00:59", "00:59", "00:58", false, 60000},  {"125", true, "02:05", "02:05", "02:04", false, 126000},
      {"30", true, "00:30", "00:30", "00:29", false, 31000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting);
    Harness h;
    h.setField(Db::Contest, "shzh", "抢答题时间", k.setting);
    h.open("jst");
    h.advance(7000);
    if (k.byBuzz)
      h.type("7", "jst");
    else
      ASSERT_TRUE(h.click("jst", "Command25"));
    rt::Control& display = h.ctl("jst", "Label1");
    rt::Control& warning = h.ctl("jst", "sf1");
    EXPECT_EQ(display.text(), k.first);
    EXPECT_EQ(warning.playing(), k.warningAtOnce);
    if (k.warningAtOnce) {
      EXPECT_EQ(warning.movie(), h.contentPath("\\提示音.swf"));
    }
    h.advance(1000);
    EXPECT_EQ(display.text(), k.second);
    h.advance(1000);
    EXPECT_EQ(display.text(), k.third);
    // Two ticks, 2000 ms, have gone by. For 10 this adds 8999 to reach 10999, one millisecond
    // before time-up; the next advance crosses it.
    h.advance(k.timeUpMs - 2001);
    EXPECT_TRUE(h.screen("jst").timer("Timer1").running());
    EXPECT_FALSE(h.ctl("jst", "sh8").visible);
    h.advance(1);
    EXPECT_FALSE(h.screen("jst").timer("Timer1").running());
    EXPECT_TRUE(h.ctl("jst", "sh8").visible);
    if (!*k.setting) {
      // The "59" a start writes into the empty setting is stored with the screen.
      h.menu("jst", "返回>主界面");
      EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答题时间"), "59");
    }
  }
}

// Clicking a label or score box frees a taken buzz and stops the clock with it; a clock from the
// start button has no buzz to free and runs on. The big box makes its group current without
// touching either. That row also shows that key 5 is accepted with the group count at 2.
TEST(ExtraClock, ASelectionStopsTheClockOnlyWhenItFreesATakenBuzz) {
  struct Case {
    const char* how;
    const char* groups;  // 小组数
    bool byBuzz;         // the clock was started by group 5's buzz (else by the start button)
    const char* select;  // the control clicked
    int current;
    bool clockRuns;
    const char* capture;  // qd1 and z1 afterwards
  } cases[] = {
      {"label after a buzz", "12", true, "La3", 3, false, "|"},
      {"label after the start button", "12", false, "La3", 3, true, "|"},
      {"score box after a buzz", "12", true, "tt3", 3, false, "|"},
      {"big box after a buzz", "2", true, "Text8", 1, true, "5|5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    Harness h;
    h.setField(Db::Contest, "shzh", "小组数", k.groups);
    h.open("jst");
    h.advance(7000);
    if (k.byBuzz)
      h.type("5", "jst");
    else
      ASSERT_TRUE(h.click("jst", "Command25"));
    h.advance(2000);
    ASSERT_TRUE(h.click("jst", k.select));
    auto c = [&h](const char* n) -> rt::Control& { return h.ctl("jst", n); };
    std::vector<int> pairs;
    for (int g = 1; g <= 12; ++g)
      if (h.ctl("jst", "jjf" + std::to_string(g)).visible) pairs.push_back(g);
    EXPECT_EQ(pairs, std::vector<int>{k.current});
    // The rows use groups 1 and 3 alone; a row with another current group needs its own sign here.
    EXPECT_EQ(c("qq3").text(), k.current == 1 ? "①" : "③");
    EXPECT_EQ(h.screen("jst").timer("Timer1").running(), k.clockRuns);
    EXPECT_EQ(c("aaaa").visible, k.clockRuns);
    EXPECT_EQ(c("qd1").text() + "|" + c("z1").text(), k.capture);
  }
}

TEST_F(ExtraTest, ClickingTheClockStopsItAndKeepsTheGroup) {
  openRound();
  type("8");
  h.advance(2000);
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  // On this screen the stop empties the caption, whereas the essay clock keeps the last time.
  EXPECT_EQ(c("Label1").text(), "");
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(visiblePairs(), std::vector<int>{8});
  EXPECT_EQ(c("qq3").text(), "⑧");
  type("9");  // the next buzz is taken
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
}

TEST_F(ExtraTest, TheSecondsEditorTakesDigitsOnly) {
  openRound();
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  EXPECT_TRUE(c("daojs").visible);
  ASSERT_TRUE(click("textdjs"));
  for (char32_t refused : {U'a', U'\b', U'-'}) {
    h.key(refused, "jst");
    EXPECT_EQ(c("textdjs").text(), "59");
    EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  }
  // The digit joins the 59 to make 597, which is 9 * 60 + 57.
  h.key(U'7', "jst");
  EXPECT_EQ(c("textdjs").text(), "597");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  EXPECT_EQ(c("fen").text(), "09");
  EXPECT_EQ(c("miao").text(), "57");
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);
  // The start uses the edited number at once; the database is checked for it after the screen is
  // left.
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "09:57");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答题时间"), "597");
}

TEST_F(ExtraTest, ThePanelClosesRearmAndStopTheClock) {
  // openRound would let the intro run out, and closing it early needs it still on screen.
  h.open("jst");
  h.advance(100);
  ASSERT_TRUE(click("Command38"));  // the intro closed early
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  type("4");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  // 6500 ms after the opening the intro's own end still fires: it re-arms the buzzers and drops
  // group 4's buzz and its clock.
  h.advance(6400);  // the intro's end still comes, and makes group 1 current in group 4's place
  EXPECT_FALSE(clockRunning());
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(c("qq3").text(), "①");

  type("6");
  ASSERT_TRUE(menu("播放>录像1"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), movie("\\动画录像图片存放处\\加赛题\\录像1.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  EXPECT_FALSE(clockRunning());
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(focus(), "qd1");

  // Closing the video cleared the last buzz, so a new one is needed to see that the help text
  // leaves a running clock alone.
  type("6");
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text(),
            "加赛题使用方法：\r\n1、只有5道题目。\r\n2、每题分数为2分（正确加2分，错误扣2分）。\r\n"
            "3、建议：先抢答3道题决胜负，如果再出现平局就加赛1题。\r\n4、其他问题参看抢答题帮助\r\n");
  ASSERT_TRUE(click("hhhhh"));  // closes the text and changes nothing else
  EXPECT_FALSE(c("ggg").visible);
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(capture(), "6|||6");
}
