// The answer clock, its ten-second warning and time-up, the seconds editor, and the question
// panel's normal and zoomed views.
#include "round_fixture.h"

using namespace roundtest;

namespace {

// One setting and the clock it must produce. `setting` is the stored text, so empty, non-numeric
// and overlong values can be cases too. `shown` must be in ascending order of seconds, because the
// loop only looks at the next entry and one out of order would hold back those after it.
struct ClockCase {
  const char* setting;
  const char* atStart;
  std::vector<std::pair<int, const char*>> shown;  // seconds after the start -> caption
  // The second at which the caption reaches 00:10: a setting of 70 has lost 60 by second 61. A
  // setting already below ten, such as 5, gets no warning, and 10 gets it at the start itself.
  int warningAt;                                   // seconds after the start, -1: never
  int timeUpAt;                                    // seconds after the start, -1: not checked
};

}  // namespace

// Runs every setting through a newly opened round, one second at a time. The first second does not
// lower the caption, so after t seconds it stands at the setting less t - 1: 59 shows 00:01 at 59
// and time-up comes at 60. Minutes are not turned into hours (6000 is 100:00), and 1234567 counts
// from 99999, which is 1666:39.
TEST_F(RoundTest, TheClockShowsTheSettingTwiceWarnsAtTenAndTimesUpOneSecondLate) {
  const ClockCase cases[] = {
      {"59", "00:59", {{1, "00:59"}, {2, "00:58"}, {59, "00:01"}}, 50, 60},
      {"60", "01:00", {{1, "01:00"}, {2, "00:59"}}, 51, 61},
      {"10", "00:10", {{1, "00:10"}, {2, "00:09"}}, 0, 11},
      {"5", "00:05", {{5, "00:01"}}, -1, 6},
      {"0", "00:00", {}, -1, 1},
      {"", "00:59", {{1, "00:59"}}, 50, 60},
      {"70", "01:10", {{1, "01:10"}, {11, "01:00"}, {12, "00:59"}}, 61, 71},
      {"6000", "100:00", {{1, "100:00"}, {2, "99:59"}}, -1, -1},
      {"1234567", "1666:39", {{2, "1666:38"}}, -1, -1},  // longer than the editor's five digits
      {"abc", "00:00", {}, -1, 1},
  };
  for (const ClockCase& k : cases) {
    SCOPED_TRACE(k.setting);
    h.setField(Db::Contest, "shzh", "个人必答题时间", k.setting);
    openRound();
    ASSERT_TRUE(click("Command25"));
    EXPECT_EQ(c("Label1").text(), k.atStart);
    EXPECT_TRUE(c("aaaa").visible);
    EXPECT_TRUE(c("ShockwaveFlash1").playing());
    EXPECT_FALSE(c("ShockwaveFlash1").loop);  // the cue sounds once per start
    std::size_t next = 0;
    // A warning due at the start would be missed by the loop, which first looks after one second;
    // it is recorded here as second 0. The movie is compared too, so that another one playing in
    // `sf1` does not count.
    int warned = (c("sf1").playing() && c("sf1").movie() == h.contentPath("\\提示音.swf")) ? 0 : -1;
    // Cases without a time-up run three seconds, enough for their entries in `shown`, the latest
    // of which is at 2.
    int last = k.timeUpAt > 0 ? k.timeUpAt : 3;
    for (int t = 1; t <= last; ++t) {
      // Looked at before the second passes, so in the last round of the loop it proves that the
      // clock was still there one second before time-up.
      EXPECT_TRUE(c("aaaa").visible) << t;
      h.advance(1000);
      // Only the first sighting is kept; the warning goes on playing in later seconds.
      if (warned < 0 && c("sf1").playing()) warned = t;
      if (next < k.shown.size() && k.shown[next].first == t) {
        EXPECT_EQ(c("Label1").text(), k.shown[next].second) << t;
        ++next;
      }
    }
    if (k.timeUpAt > 0) {
      EXPECT_EQ(warned, k.warningAt);
      EXPECT_FALSE(c("aaaa").visible);
      EXPECT_FALSE(c("Label1").visible);
      // The hidden caption goes back to 59 whatever the setting was.
      EXPECT_EQ(c("Label1").text(), "59");
      EXPECT_FALSE(c("sf1").playing());  // the looping warning ends with the time
      EXPECT_TRUE(c("sh8").visible);
      EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
      h.advance(3500);
      EXPECT_FALSE(c("sh8").visible);
    }
    // The round is unloaded so that the next case opens a new one with its own setting, and no
    // clock left running, as in the 6000 case, reaches into it.
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("bida1");
    });
  }
}

TEST_F(RoundTest, AnEmptySettingBecomesFiftyNineAndIsStored) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "");
  openRound();
  click("Command25");
  EXPECT_EQ(c("textdjs").text(), "59");
  menu("返回>主界面");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "个人必答题时间"), "59");
}

// The restart falls half a second into a tick. Had the old tick been kept, the caption would
// change 1500 ms after the restart; it must change at 2000 ms, and time-up must come at 60000 ms,
// not a millisecond sooner.
TEST_F(RoundTest, ARestartBeginsTheFullTimeAgainWithANewSecond) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "59");
  openRound();
  click("Command25");
  h.advance(30500);
  EXPECT_EQ(c("Label1").text(), "00:30");
  click("Command25");
  EXPECT_EQ(c("Label1").text(), "00:59");
  h.advance(1999);
  EXPECT_EQ(c("Label1").text(), "00:59");
  h.advance(1);
  EXPECT_EQ(c("Label1").text(), "00:58");
  h.advance(57999);
  EXPECT_TRUE(c("aaaa").visible);
  h.advance(1);
  EXPECT_FALSE(c("aaaa").visible);  // time-up 60 s after the restart
}

TEST_F(RoundTest, StopsLeaveTheLastCaptionAndAClickOnTheClockSilencesTheWarning) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "12");
  openRound();
  click("Command1");
  click("Command25");
  // With 12 the warning starts at second 3, on 00:10; one second later it is playing and the
  // caption is 00:09.
  h.advance(4000);
  EXPECT_TRUE(c("sf1").playing());
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_EQ(c("Label1").text(), "00:09");
  h.advance(20000);
  EXPECT_FALSE(c("sh8").visible);  // a stopped clock reaches no time-up
  click("Command25");
  h.advance(3000);
  click("Command13");  // revealing the answer stops it too
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_FALSE(c("aaaa").visible);
}

TEST_F(RoundTest, JudgingLeavesTheClockRunningToItsTimeUp) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "3");
  openRound();
  click("Command5");
  click("Command25");
  click("jjf1");
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_FALSE(c("Text1").visible);
  // Three seconds plus the uncounted first one; judging in between neither stops nor prolongs
  // them.
  h.advance(4000);
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_TRUE(c("Text1").visible);  // time-up shows the question again
  EXPECT_EQ(c("Text1").text(), "Q5");
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
}

TEST_F(RoundTest, TheSecondsEditorTakesFiveDigitsAndNothingElse) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "59");
  openRound();
  EXPECT_FALSE(c("daojs").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  h.type("1");
  h.key('\b');
  EXPECT_EQ(c("textdjs").text(), "591");
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  // Each accepted digit puts the normal caption back, so the refusal after it is seen to change
  // the caption anew.
  h.type("2");
  EXPECT_EQ(c("textdjs").text(), "5912");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  h.key('\r');  // Enter is refused like any other non-digit
  EXPECT_EQ(c("textdjs").text(), "5912");
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  h.type("3");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  h.key(0x1b);  // so is Escape
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  h.type("4");  // a sixth digit is refused
  EXPECT_EQ(c("textdjs").text(), "59123");
  h.type("a");
  EXPECT_EQ(c("textdjs").text(), "59123");
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  // `fen` and `miao` follow the edited text as minutes and seconds: 59123 = 985 * 60 + 23, and
  // below 9123 = 152 * 60 + 3.
  EXPECT_EQ(c("fen").text(), "985");
  EXPECT_EQ(c("miao").text(), "23");
  // The caret must stand before the first digit for Delete to take the 5 away.
  h.key(rt::key::Home);
  h.key(0x7f);  // Delete edits
  EXPECT_EQ(c("textdjs").text(), "9123");
  EXPECT_EQ(c("fen").text(), "152");
  EXPECT_EQ(c("miao").text(), "03");
  // The clock starts from the edited text, though the stored setting is still 59.
  ASSERT_TRUE(click("Command25"));
  EXPECT_FALSE(c("daojs").visible);
  EXPECT_EQ(c("Label1").text(), "152:03");
  // The edit is stored by the next commit of the settings record: a style choice.
  EXPECT_EQ(h.field(Db::Contest, "shzh", "个人必答题时间"), "59");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画5"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "个人必答题时间"), "9123");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "个人必答小背景"), "5");
}

TEST_F(RoundTest, ZoomingMovesThePanelWithinTheScreen) {
  openRound();
  rt::Control& panel = c("timuxianshi");
  EXPECT_DOUBLE_EQ(panel.top, 6000);
  click("Command2");
  click("Command25");
  ASSERT_TRUE(click("Text1"));
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_TRUE(c("Text3").visible);
  // The zoomed view is a control of its own, which takes over the question's text; a click on it
  // leads back.
  EXPECT_EQ(c("Text3").text(), "Q2");
  EXPECT_DOUBLE_EQ(c("Text3").height, 9995);
  EXPECT_NEAR(panel.left, 0, 0.01);
  EXPECT_NEAR(panel.top, 0, 0.01);
  EXPECT_NEAR(panel.width, 12615, 0.2);
  EXPECT_NEAR(panel.height, 10815, 0.5);
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_TRUE(c("bjtp").visible);
  EXPECT_NEAR(c("aaaa").left, 12645 * kSx, 0.01);  // the running clock goes to the lower right
  EXPECT_NEAR(c("aaaa").top, 11300 * kSy, 0.01);
  EXPECT_LT(c("aaaa").top + c("aaaa").height, 11520);
  EXPECT_FALSE(click("Command5"));  // the zoomed panel covers the tiles
  h.advance(3000);
  // Three seconds take two off the caption, as without zooming.
  EXPECT_EQ(c("Label1").text(), "00:58");  // and goes on counting there
  ASSERT_TRUE(click("Text3"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_NEAR(panel.top, 6000, 0.01);
  EXPECT_NEAR(panel.width, 12615, 0.01);
  EXPECT_NEAR(panel.height, 4815, 0.01);
  EXPECT_LE(panel.top + panel.height, 11520);
  EXPECT_NEAR(c("aaaa").left, 4924.66 * kSx, 0.01);
  EXPECT_NEAR(c("aaaa").top, 6055 * kSy, 0.01);
  EXPECT_TRUE(click("Command5"));
}

TEST_F(RoundTest, ZoomingTheAnswerLeavesTheClockWhereItIs) {
  openRound();
  click("Command1");
  click("Command25");
  click("Command13");
  // Revealing the answer stopped the clock, so it is started again to have a running one beside
  // the answer.
  click("Command25");
  double left = c("aaaa").left, top = c("aaaa").top;
  ASSERT_TRUE(click("Text2"));
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_EQ(c("Text2e").text(), "A1");
  EXPECT_DOUBLE_EQ(c("aaaa").left, left);
  EXPECT_DOUBLE_EQ(c("aaaa").top, top);
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_DOUBLE_EQ(c("Text2").height, 3885);
  EXPECT_DOUBLE_EQ(c("aaaa").left, left);
}

// Two ways out of the zoom that end differently: judging hides all the texts and leaves the clock
// frame at the lower right, while time-up shows the question again and brings the frame back to
// its normal place.
TEST_F(RoundTest, JudgingAndTimeUpReturnAZoomedPanelToItsNormalView) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "1");
  openRound();
  click("Command1");
  click("Text1");
  ASSERT_TRUE(click("jjf1"));  // the judging buttons stay clickable beside the zoomed panel
  for (const char* t : {"Text1", "Text2", "Text3", "Text2e", "bjtp"}) EXPECT_FALSE(c(t).visible) << t;
  EXPECT_TRUE(c("bjflash").visible);
  EXPECT_NEAR(c("timuxianshi").top, 6000, 0.01);
  EXPECT_NEAR(c("aaaa").top, 11300 * kSy, 0.01);  // judging does not move the clock frame

  h.advance(3500);
  click("Command2");
  click("Command25");
  click("Text1");
  h.advance(2000);  // time-up of a one-second setting
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text3").visible);
  EXPECT_DOUBLE_EQ(c("Text1").height, 3885);
  EXPECT_NEAR(c("timuxianshi").top, 6000, 0.01);
  EXPECT_NEAR(c("aaaa").top, 6055 * kSy, 0.01);
}

TEST_F(RoundTest, TheZoomBackdropIsLoadedAtEveryZoomWhenItExists) {
  openRound();
  click("Command1");
  click("Text1");
  EXPECT_EQ(c("bjtp").picture, "");  // missing: an empty backdrop
  // Leaves the zoom, so that the next click on `Text1` is a new one and looks for the picture
  // again.
  click("Text3");
  touch(h, "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg");
  click("Text1");
  EXPECT_EQ(c("bjtp").picture, h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg"));
}
