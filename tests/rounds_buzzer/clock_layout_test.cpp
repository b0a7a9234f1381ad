// The answer clock, the zoomed views, the layout pass and the style pass of the buzzer screen.
#include "buzzer_fixture.h"

using namespace buzzertest;

// With a setting of 90 the label shows 01:30 at the buzz and still does 1 s later, reaches 00:01
// after 90 s, and time-up comes at 91 s. An empty setting counts as 59, while text that is no
// number counts as 0 and is up after one tick.
TEST(BuzzerClock, RunsFromTheSettingToTimeUpOneSecondLate) {
  struct Case {
    const char* setting;
    const char* atStart;
    int timeUpSecond;
  } cases[] = {{"59", "00:59", 60}, {"90", "01:30", 91}, {"0", "00:00", 1}, {"", "00:59", 60}, {"abc", "00:00", 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting);
    Harness h;
    h.setField(Db::Contest, "shzh", "抢答题时间", k.setting);
    h.open("qida1");
    h.advance(7000);
    // Group 3's key is enough to start the clock; Command25 is not needed after an accepted buzz.
    h.type("3", "qida1");
    auto ctl = [&](const char* n) -> rt::Control& { return h.ctl("qida1", n); };
    EXPECT_EQ(ctl("Label1").text(), k.atStart);
    EXPECT_TRUE(ctl("ShockwaveFlash1").playing());
    // A setting of 0 has no steps before time-up, and the second advance would come out negative.
    if (k.timeUpSecond > 1) {
      h.advance(1000);
      EXPECT_EQ(ctl("Label1").text(), k.atStart);  // the first value shows for two ticks
      h.advance((k.timeUpSecond - 2) * 1000);
      EXPECT_EQ(ctl("Label1").text(), "00:01");
    }
    EXPECT_FALSE(ctl("sh8").visible);
    EXPECT_TRUE(ctl("aaaa").visible);
    h.advance(1000);
    EXPECT_TRUE(ctl("sh8").visible);
    EXPECT_EQ(ctl("sh8").movie(), h.contentPath("\\s.swf"));
    EXPECT_FALSE(ctl("aaaa").visible);
    // The label goes to 00:30 at time-up whatever the setting was, so it is no remaining time.
    EXPECT_EQ(ctl("Label1").text(), "00:30");
    EXPECT_FALSE(h.screen("qida1").timer("Timer1").running());
    EXPECT_EQ(ctl("qd1").text(), "3");  // time-up leaves the buzz and the group
    EXPECT_TRUE(ctl("jjf3").visible);
    h.advance(3000);
    EXPECT_FALSE(ctl("sh8").visible);
    // No score is set in this test: 100 is what the harness's database starts with, and time-up
    // must leave it alone.
    EXPECT_EQ(h.field(Db::Contest, "01", "成绩3"), "100");
  }
}

// As the first value stands for two ticks, n seconds after the buzz the label shows 90 - (n - 1):
// 60 at 31 s, 59 at 32 s and 10 at 81 s, where the warning starts.
TEST_F(BuzzerTest, TheClockWarnsAtTenSecondsAndAClickStopsAndRearms) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "90");
  openRound();
  type("4");
  h.advance(31000);
  EXPECT_EQ(c("Label1").text(), "01:00");
  h.advance(1000);
  EXPECT_EQ(c("Label1").text(), "00:59");
  h.advance(49000);
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());
  EXPECT_EQ(c("sf1").movie(), movie("\\提示音.swf"));
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "");
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(c("qq3").text(), "④");  // the display stays
  ASSERT_TRUE(click("Command25"));  // a new start runs the full time again
  EXPECT_EQ(c("Label1").text(), "01:30");
  EXPECT_FALSE(c("daojs").visible);
}

TEST_F(BuzzerTest, TheSecondsEditorTakesDigitsOnly) {
  openRound();
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  // A refused key leaves the seconds as they were and puts the complaint in daojs; the next digits
  // accepted bring its heading back.
  for (char32_t refused : {U'x', U'\b', U'-'}) {
    h.key(refused, "qida1");
    EXPECT_EQ(c("daojs").text(), "请正确输入时间");
    EXPECT_EQ(c("textdjs").text(), "59");
  }
  h.key(0x7f, "qida1");  // Delete still edits
  // Home and two more Deletes empty the two-digit box wherever the click put the caret, so 75 is
  // the whole value and splits into 01 and 15.
  h.key(rt::key::Home, "qida1");
  h.key(0x7f, "qida1");
  h.key(0x7f, "qida1");
  type("75");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  EXPECT_EQ(c("fen").text(), "01");
  EXPECT_EQ(c("miao").text(), "15");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画2"));  // the style commit stores the seconds too
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答题时间"), "75");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答小背景"), "2");
}

// Zooming the question re-arms the capture: it stops the clock, empties the boxes and the group
// display and gives qd1 the focus. Zooming the answer does none of this, so keys go to Text2 until
// a judgement returns the focus to qd1.
TEST_F(BuzzerTest, TheQuestionZoomResetsTheBuzzAndTheAnswerZoomDoesNot) {
  openRound();
  click("Command1");
  type("5");
  ASSERT_TRUE(click("Text1"));
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_TRUE(c("bjtp").visible);
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_NEAR(c("timuxianshi").height, 14361 * kSy, 0.01);
  EXPECT_NEAR(c("aaaa").top, 11400 * kSy, 0.01);
  EXPECT_FALSE(clockRunning());
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(focus(), "qd1");
  ASSERT_TRUE(click("Text3"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_NEAR(c("timuxianshi").top, 7967.514 * kSy, 0.01);
  EXPECT_NEAR(c("aaaa").left, 4924.66 * kSx, 0.01);

  // Makes group 6 current, so that its pair is in view for the click on jjf6 below.
  type("6");
  click("Command13");
  click("Command25");
  ASSERT_TRUE(click("Text2"));  // the answer zoom: the clock runs on, the focus stays there
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(focus(), "Text2");
  type("7");  // a buzz does not reach the capture now
  EXPECT_EQ(capture(), "|||");
  ASSERT_TRUE(click("jjf6"));  // judging leaves the zoomed view on screen
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_TRUE(c("bjtp").visible);
  EXPECT_EQ(focus(), "qd1");
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(c("bjflash").visible);
  EXPECT_FALSE(c("bjtp").visible);
}

TEST_F(BuzzerTest, TimeUpReturnsTheZoomedQuestionToItsNormalView) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "3");
  openRound();
  click("Command1");
  click("Text1");
  // The clock is started after the zoom because zooming the question stops it; a setting of 3 is
  // up after 4 s.
  click("Command25");
  h.advance(4000);
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text3").visible);
  EXPECT_NEAR(c("timuxianshi").top, 7967.514 * kSy, 0.01);
}

// The count is compared as text: "08" is not "8" but gets the same places as an empty count, with
// label 9 in view at 3930 instead of parked at -500.
TEST(BuzzerLayout, GroupRowsFollowTheGroupCountText) {
  struct Case {
    const char* count;
    double label1, label8, box8;  // Tops inside the group column; -500 parked
    double label9;
    double pairTop;  // twips
  } cases[] = {
      {"12", 330, 3480, 3369, 3930, 5640},      {"10", 330, 3991, 3901, 4514, 5640},
      {"8", 720, 4794, 4675, -500, 5640},       {"6", 840, -500, -500, -500, 5640},
      {"4", 900, -500, -500, -500, 6800 * kSy}, {"2", 900, -500, -500, -500, 6800 * kSy},
      {"08", 330, 3495, 3375, 3930, 5640},      {"", 330, 3495, 3375, 3930, 5640},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    Harness h;
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    h.open("qida1");
    // The rows are placed by a pass that runs after loading, so the positions are read only once
    // it has had time to run.
    h.advance(100);
    auto ctl = [&](const char* n) -> rt::Control& { return h.ctl("qida1", n); };
    EXPECT_DOUBLE_EQ(ctl("la1").top, k.label1);
    EXPECT_DOUBLE_EQ(ctl("La8").top, k.label8);
    EXPECT_DOUBLE_EQ(ctl("tt8").top, k.box8);
    EXPECT_DOUBLE_EQ(ctl("La9").top, k.label9);
    EXPECT_NEAR(ctl("jjf12").top, k.pairTop, 0.01);
    EXPECT_NEAR(ctl("C01").top, k.pairTop, 0.01);
    EXPECT_EQ(ctl("Text8").visible, std::string(k.count) == "2");
    if (std::string(k.count) == "2") {
      EXPECT_DOUBLE_EQ(ctl("tt1").top, -500);
      EXPECT_DOUBLE_EQ(ctl("La2").top, 2800);
      EXPECT_DOUBLE_EQ(ctl("Text9").top, 3480);
      EXPECT_DOUBLE_EQ(ctl("Text9").left, 240);
    }
  }
}

// Here the count is read as a number, so "06" equals "6"; 10 and "abc" fall back to the
// twelve-tile arrangement. With 8 tiles a row holds four, which puts tile 5 under tile 1 (left
// 2098 for both); with 6 or 12 it is still in the first row.
TEST(BuzzerLayout, TilesFollowTheTileCountByValue) {
  struct Case {
    const char* count;
    int shown;                   // tiles in view
    double tile1Left, tile1Top;  // screen units
    double tile5Left, tile5Top;
  } cases[] = {
      {"06", 6, 1326, 3300, 8270, 3300},  {"6", 6, 1326, 3300, 8270, 3300},   {"8", 8, 2098, 2230, 2098, 4150},
      {"12", 12, 1326, 2230, 8270, 2230}, {"10", 12, 1326, 2230, 8270, 2230}, {"abc", 12, 1326, 2230, 8270, 2230},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    Harness h;
    h.setField(Db::Contest, "shzh", "抢答题按钮", k.count);
    h.open("qida1");
    h.advance(100);
    rt::Screen& s = h.screen("qida1");
    EXPECT_NEAR(s.ctl("Command1").left, k.tile1Left * kSx, 0.01);
    EXPECT_NEAR(s.ctl("Command1").top, k.tile1Top * kSy, 0.01);
    EXPECT_NEAR(s.ctl("Command5").left, k.tile5Left * kSx, 0.01);
    EXPECT_NEAR(s.ctl("Command5").top, k.tile5Top * kSy, 0.01);
    for (int t = 1; t <= 12; ++t) {
      rt::Control& q = s.ctl("Command" + std::to_string(t));
      rt::Control& a = s.ctl("Command" + std::to_string(12 + t));
      EXPECT_DOUBLE_EQ(a.left, q.left);  // the answer tile lies on its question tile
      EXPECT_DOUBLE_EQ(a.top, q.top);
      // A tile beyond the count is parked above the screen, so a negative top must go with exactly
      // the tiles numbered over k.shown.
      EXPECT_EQ(q.top<0, t> k.shown) << t;
    }
  }
}

TEST_F(BuzzerTest, TheStylePassDressesTheTilesAndTheBackground) {
  // All twelve pictures are made although six tiles are shown, since parked tiles are dressed too.
  for (int t = 1; t <= 12; ++t) touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮2\\" + std::to_string(t) + ".jpg");
  touch(h, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
  h.setField(Db::Contest, "shzh", "抢答小背景", "3");
  h.setField(Db::Contest, "shzh", "抢答按钮选择", "2");
  h.setField(Db::Contest, "shzh", "抢答题按钮", "6");
  openRound();
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_EQ(c("bbb").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景3.swf"));
  EXPECT_EQ(c("Command9").picture, movie("\\动画录像图片存放处\\片头背景动画\\按钮2\\9.jpg"));  // parked, dressed
  EXPECT_EQ(c("Command20").picture, movie("\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg"));
  // Uses up tile 1 first, to show that a change of style does not enable it again.
  click("Command1");
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格3"));  // set 3 has no files: the faces go blank
  h.advance(10);
  EXPECT_EQ(c("Command2").picture, "");
  EXPECT_FALSE(c("Command1").enabled);
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答按钮选择"), "3");
}

// Background 7 and button set 5 select nothing: bbb is shown without a movie and the question
// tiles stay plain. The answer tiles do not depend on either setting, so Command13 still has a
// picture.
TEST(BuzzerStyle, SettingsOutOfRangeLeaveTheDesignFaces) {
  Harness h;
  touch(h, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
  h.setField(Db::Contest, "shzh", "抢答小背景", "7");
  h.setField(Db::Contest, "shzh", "抢答按钮选择", "5");
  h.open("qida1");
  h.advance(100);
  EXPECT_TRUE(h.ctl("qida1", "bbb").visible);
  EXPECT_EQ(h.ctl("qida1", "bbb").movie(), "");
  EXPECT_EQ(h.ctl("qida1", "Command1").picture, "");
  EXPECT_NE(h.ctl("qida1", "Command13").picture, "");
}
