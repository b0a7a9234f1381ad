// Where the third buzzer screen puts things: the places its code gives to controls lying on the
// screen are in its own units (0.9973750 twips across, 0.7509776 down), places in frames are twips.
#include "qida3_fixture.h"

using namespace qida3test;

TEST(Qida3Layout, TilesLieOnTheGridOrOnTheTileCountsLayout) {
  struct Case {
    const char* count;
    int shown;                   // tiles in view
    double tile1Left, tile1Top;  // screen units
    double tile5Left, tile5Top;
    double tile12Left, tile12Top;
  } cases[] = {
      {"12", 12, 1326, 2230, 8270, 2230, 10006, 4461},
      {"06", 6, 1326, 3300, 8270, 3300, 10006, -5000},
      {"8", 8, 2098, 2230, 2098, 4150, 10006, -5000},
      {"abc", 12, 1326, 2230, 8270, 2230, 10006, 4461},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    Harness h;
    h.setField(Db::Contest, "shzh", "抢答题按钮", k.count);
    h.open("qida3");
    h.advance(7000);  // the intro over: nothing lies in front of the tiles
    rt::Screen& s = h.screen("qida3");
    EXPECT_NEAR(s.ctl("Command1").left, k.tile1Left * kSx, 0.01);
    EXPECT_NEAR(s.ctl("Command1").top, k.tile1Top * kSy, 0.01);
    EXPECT_NEAR(s.ctl("Command5").left, k.tile5Left * kSx, 0.01);
    EXPECT_NEAR(s.ctl("Command5").top, k.tile5Top * kSy, 0.01);
    EXPECT_NEAR(s.ctl("Command12").left, k.tile12Left * kSx, 0.01);
    EXPECT_NEAR(s.ctl("Command12").top, k.tile12Top * kSy, 0.01);
    for (int t = 1; t <= 12; ++t) {
      rt::Control& q = s.ctl("Command" + std::to_string(t));
      rt::Control& a = s.ctl("Command" + std::to_string(12 + t));
      EXPECT_DOUBLE_EQ(a.left, q.left) << t;  // each answer tile lies on its question tile
      EXPECT_DOUBLE_EQ(a.top, q.top) << t;
      EXPECT_EQ(q.top<0, t> k.shown) << t;
      if (t <= k.shown) {
        EXPECT_TRUE(h.click("qida3", "Command" + std::to_string(t))) << t;  // nothing covers a tile in view
      }
    }
  }
}

TEST(Qida3Layout, GroupRowsAndJudgingPairsFollowTheGroupCount) {
  struct Case {
    const char* count;
    double label2, box2, label7;  // Tops inside the group column (twips); -500 parked
    double pairTop;               // twips
    bool bigBoxes;
  } cases[] = {
      {"12", 780, 687, 3030, 5640, false},        {"8", 1302, 1285, 4212, 5640, false},
      {"4", 2000, 1900, -500, 6800 * kSy, false}, {"2", 2800, -500, -500, 6800 * kSy, true},
      {"3", 810, 690, 3045, 5640, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    Harness h;
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    h.open("qida3");
    h.advance(100);
    auto ctl = [&](const char* n) -> rt::Control& { return h.ctl("qida3", n); };
    EXPECT_DOUBLE_EQ(ctl("La2").top, k.label2);
    EXPECT_DOUBLE_EQ(ctl("tt2").top, k.box2);
    EXPECT_DOUBLE_EQ(ctl("La7").top, k.label7);
    EXPECT_NEAR(ctl("jjf7").top, k.pairTop, 0.01);
    EXPECT_NEAR(ctl("C12").top, k.pairTop, 0.01);
    EXPECT_EQ(ctl("Text8").visible, k.bigBoxes);
    EXPECT_EQ(ctl("Text9").visible, k.bigBoxes);
  }
}

TEST_F(Qida3Test, TheZoomedViewsUseTheScreensOwnUnits) {
  openRound();
  // As designed: the panel below the tiles, the clock in the middle of the play area.
  EXPECT_DOUBLE_EQ(c("timuxianshi").top, 6000);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4911);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4547);
  ASSERT_TRUE(click("Command2"));
  type("3");
  ASSERT_TRUE(click("Text1"));
  EXPECT_NEAR(c("timuxianshi").width, 12673 * kSx, 0.01);
  EXPECT_NEAR(c("timuxianshi").height, 14361 * kSy, 0.01);
  EXPECT_LE(c("timuxianshi").top + c("timuxianshi").height, 11520);  // within the screen
  EXPECT_DOUBLE_EQ(c("Text3").height, 9995);                         // twips inside the panel
  EXPECT_DOUBLE_EQ(c("bjtp").width, 12615);
  EXPECT_EQ(c("bjtp").picture, "");  // no zoom picture in the content folder: none shown
  EXPECT_NEAR(c("aaaa").left, 12645 * kSx, 0.01);
  EXPECT_NEAR(c("aaaa").top, 11400 * kSy, 0.01);
  EXPECT_EQ(capture(), "|||");  // the question zoom re-arms
  type("4");                    // a buzz during the zoom shows the clock at its zoomed place
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_TRUE(click("Label1"));
  type("4");
  ASSERT_TRUE(click("Text3"));
  // Back to the normal view: the same places as designed, to the twip.
  EXPECT_NEAR(c("timuxianshi").top, 6000, 20);
  EXPECT_NEAR(c("timuxianshi").height, 4815, 20);
  EXPECT_NEAR(c("aaaa").left, 4911, 1);
  EXPECT_NEAR(c("aaaa").top, 4547, 1);
  EXPECT_FALSE(clockRunning());
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
}

TEST_F(Qida3Test, TheCaptureBoxesLieHiddenBehindTheGroupColumn) {
  openRound();
  rt::Screen& s = h.screen("qida3");
  for (const char* name : {"qd1", "qd2", "qd3"}) {
    rt::Control& box = c(name);
    EXPECT_TRUE(box.reallyVisible());
    rt::Control* front = s.controlAt(box.screenLeft() + 10, box.screenTop() + 10);
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front->name(), name) << "covered by the group column";
    EXPECT_FALSE(h.click("qida3", name));
  }
  EXPECT_DOUBLE_EQ(c("Frame3").left, 12720);
  EXPECT_DOUBLE_EQ(c("Frame3").top, 480);
  // The start lights take the place of the current-group display.
  EXPECT_DOUBLE_EQ(c("djs0").top, 6960);
  EXPECT_DOUBLE_EQ(c("djs0").height, 3075);
  EXPECT_EQ(c("djs4").text(), "04");
}
