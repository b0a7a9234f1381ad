// The zoomed view of the question panel: the four clicks, the geometry they leave, the full reset
// of the question clicks and the clock frame's place.
#include "extra_fixture.h"

using namespace extratest;

namespace {
struct Box {
  double left, top, width, height;
  bool operator==(const Box&) const = default;
};
Box boxOf(const rt::Control& c) { return {c.left, c.top, c.width, c.height}; }
}  // namespace

TEST_F(ExtraTest, TheZoomClicksSwitchTheViewAndItsGeometry) {
  touch(h, "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg");
  openRound();
  ASSERT_TRUE(click("Command3"));
  ASSERT_TRUE(click("Command15"));  // the answer revealed
  struct Step {
    const char* click;
    const char* texts;  // Text1 Text2 Text3 Text2e shown
    Box shown;          // the text box shown
    Box panel;
    bool zoomed;  // bjtp shown, bjflash hidden
  } steps[] = {
      {"Text2", "0001", {1920, 480, 8775, 9995}, {0, 0, 12673, 14361}, true},
      {"Text2e", "0100", {1920, 480, 8775, 3885}, {0, 6000, 12615, 4815}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    ASSERT_TRUE(click(s.click));
    EXPECT_EQ(texts(), s.texts);
    const char* shown = s.texts[3] == '1' ? "Text2e" : "Text2";
    EXPECT_EQ(boxOf(c(shown)), s.shown);
    EXPECT_EQ(boxOf(c("timuxianshi")), s.panel);
    EXPECT_EQ(c("bjtp").visible, s.zoomed);
    EXPECT_EQ(c("bjflash").visible, !s.zoomed);
    EXPECT_EQ(c("Text2").text(), "A3");
  }
  EXPECT_EQ(c("bjtp").picture, movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg"));
  EXPECT_EQ(boxOf(c("bjtp")), (Box{0, 0, 12615, 10815}));
  EXPECT_EQ(boxOf(c("bjflash")), (Box{0, 0, 12615, 4815}));

  ASSERT_TRUE(click("Command4"));
  ASSERT_TRUE(click("Text1"));
  EXPECT_EQ(texts(), "0010");
  EXPECT_EQ(c("Text3").text(), "Q4");
  EXPECT_EQ(boxOf(c("Text3")), (Box{1920, 480, 8775, 9995}));
  EXPECT_EQ(c("aaaa").left, 12645);
  EXPECT_EQ(c("aaaa").top, 8620);
  ASSERT_TRUE(click("Text3"));
  EXPECT_EQ(texts(), "1000");
  EXPECT_EQ(boxOf(c("Text1")), (Box{1920, 480, 8775, 3885}));
  EXPECT_EQ(c("aaaa").left, 4560);
  EXPECT_EQ(c("aaaa").top, 4569);
}

TEST_F(ExtraTest, ZoomingTheQuestionIsAFullResetZoomingTheAnswerIsNot) {
  openRound();
  ASSERT_TRUE(click("Command1"));
  type("3");
  h.advance(2000);
  ASSERT_TRUE(click("Text1"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});  // the pair and the red label stay
  EXPECT_EQ(redLabels(), std::vector<int>{3});

  // A clock started now shows where the zoomed question put it.
  type("6");
  EXPECT_EQ(c("aaaa").left, 12645);
  EXPECT_EQ(c("aaaa").top, 8620);
  EXPECT_FALSE(click("Command13"));  // the zoomed panel covers the tiles
  ASSERT_TRUE(click("Text3"));
  EXPECT_FALSE(clockRunning());  // the zoom-out resets once more
  EXPECT_EQ(c("aaaa").left, 4560);
  EXPECT_EQ(c("aaaa").top, 4569);

  // The answer clicks leave a taken buzz, its running clock and the clock's place alone.
  ASSERT_TRUE(click("Command13"));
  type("6");
  ASSERT_TRUE(click("Text2"));
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(capture(), "6|||6");
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(c("aaaa").left, 4560);
  EXPECT_EQ(c("aaaa").top, 4569);
}

TEST_F(ExtraTest, AQuestionZoomStopsTheHostCountdown) {
  openRound();
  ASSERT_TRUE(click("Command1"));
  type("h");
  EXPECT_TRUE(countdownRunning());
  ASSERT_TRUE(click("Text1"));
  EXPECT_FALSE(countdownRunning());
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(c("djs4").text(), "05");
  EXPECT_EQ(focus(), "qd1");
  type("h");  // the next countdown runs from 05: a key in its first second is no false start
  type("2");
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
}

TEST_F(ExtraTest, ZoomingWithoutTheBackdropPictureLeavesItEmpty) {
  openRound();
  ASSERT_TRUE(click("Command2"));
  ASSERT_TRUE(click("Text1"));
  EXPECT_TRUE(c("bjtp").visible);
  EXPECT_EQ(c("bjtp").picture, "");
  EXPECT_EQ(c("Text3").text(), "Q2");
  EXPECT_FALSE(h.app().ended());
}

TEST_F(ExtraTest, JudgingAndTimeUpLeaveTheZoomedView) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "2");
  openRound();
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Text1"));
  type("1");
  ASSERT_TRUE(click("C01"));
  EXPECT_EQ(texts(), "0010");
  type("2");
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(texts(), "0010");
  EXPECT_EQ(c("timuxianshi").height, 14361);
}
