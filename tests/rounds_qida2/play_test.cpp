// The second buzzer round played through its controls and its buzzers: the start-up timeline, the
// tiles opening questions of the round's own bank, buzzes, the host's start lights, the designated
// group, judging at +10 and -10, and the screen's place for the things it hides.
#include "qida2_fixture.h"

using namespace qida2test;

TEST_F(Qida2Test, PlaysARoundFromOpeningToTheNextScreen) {
  h.setField(Db::Contest, "shzh", "程序选择", "1");
  h.open("qida2");
  EXPECT_EQ(h.screen("qida2").caption, "抢答题>>>>第二轮");
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), movie("\\动画录像图片存放处\\片头背景动画\\qida.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  // No group is current at load: filling the score boxes shows none of them, and the re-arm
  // 10 ms later leaves the display empty.
  EXPECT_EQ(c("qq3").text(), "");
  h.advance(10);
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(focus(), "qd1");
  h.advance(6490);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});  // group 1 current: its pair and its marker
  EXPECT_EQ(c("qq3").text(), "①");
  h.advance(50);
  EXPECT_EQ(c("bjflash").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));

  ASSERT_TRUE(click("Command3"));
  EXPECT_EQ(c("Text1").text(), "Q3");
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);

  type("5");
  EXPECT_EQ(c("ShockwaveFlash5").movie(), movie("\\抢答.swf"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  EXPECT_EQ(redLabels(), std::vector<int>{5});
  EXPECT_EQ(c("qq3").text(), "⑤");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(capture(), "5|||5");
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");
  type("7");  // later buzzes find the box full
  EXPECT_EQ(capture(), "5|||5");
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "00:55");

  ASSERT_TRUE(click("Command15"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:30");
  EXPECT_EQ(c("Text2").text(), "A3");
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_FALSE(c("Command15").visible);
  EXPECT_EQ(capture(), "|||");

  ASSERT_TRUE(click("jjf5"));
  EXPECT_EQ(score(5), "110");
  EXPECT_EQ(c("qq4").text(), "110");
  EXPECT_EQ(redLabels(), std::vector<int>{5});  // the label stays red, the pair goes
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(c("sh8").movie(), movie("\\x.swf"));
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);

  ASSERT_TRUE(click("Command4"));
  type("=");  // group 12's key
  EXPECT_EQ(visiblePairs(), std::vector<int>{12});
  ASSERT_TRUE(click("C12"));
  EXPECT_EQ(score(12), "90");
  EXPECT_EQ(c("sh8").movie(), movie("\\k.swf"));
  EXPECT_TRUE(c("Text1").visible);  // a wrong answer leaves the question up
  type("2");                        // and the next buzz is taken at once
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("qida2"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"bida3"});
  EXPECT_EQ(score(5), "110");
  EXPECT_EQ(score(12), "90");
}

TEST_F(Qida2Test, TheCaptureBoxesAndTheTileCountMirrorStayOutOfSight) {
  openRound();
  // The capture boxes are shown and take the focus, but the score column covers them.
  EXPECT_TRUE(c("qd1").reallyVisible());
  EXPECT_FALSE(click("qd1"));
  rt::Screen& s = h.screen("qida2");
  for (const char* box : {"qd1", "qd2", "qd3"}) {
    rt::Control* front = s.controlAt(c(box).screenLeft() + 300, c(box).screenTop() + 300);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->parent, &c("Frame1")) << box;
  }
  // The background movie covers the tile-count mirror and the key echoes in the top corner.
  EXPECT_TRUE(c("Text7").visible);
  EXPECT_EQ(s.controlAt(100, 100)->name(), "bbb");
  EXPECT_EQ(s.controlAt(2100, 100)->name(), "bbb");
  // The background is a running animation, not a still: the setting's movie plays.
  EXPECT_EQ(c("bbb").movie(),
            movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景" + c("beijingsz").text() + ".swf"));
  EXPECT_TRUE(c("bbb").playing());
  // The start lights lie over the current-group display, the seconds editor over the score.
  type("h");
  EXPECT_EQ(s.controlAt(c("qq3").screenLeft() + 500, c("qq3").screenTop() + 500)->name(), "djs0");
  menu("管理>倒计时查看设置>开");
  EXPECT_EQ(s.controlAt(c("textdjs").screenLeft() + 100, c("textdjs").screenTop() + 100)->name(), "textdjs");
  EXPECT_GT(c("textdjs").screenTop() + 100, c("qq4").screenTop());
}

TEST_F(Qida2Test, TheHostsStartLightsSignalAFalseStartAndTheGroupStillAnswers) {
  h.setField(Db::Contest, "01", "成绩4", "70");
  openRound();
  type("h");
  EXPECT_EQ(focus(), "qd3");
  EXPECT_TRUE(c("djs0").visible);
  EXPECT_EQ(c("djs0").picture, c("pp1").picture);
  h.advance(1000);  // the first countdown after the load starts from "04"
  EXPECT_EQ(c("djs4").text(), "03");
  EXPECT_EQ(c("djs0").picture, c("pp2").picture);
  type("4");
  EXPECT_EQ(c("ShockwaveFlash4").movie(), movie("\\扣分.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), movie("\\抢答扣分.swf"));
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(c("djs4").text(), "05");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  EXPECT_TRUE(clockRunning());
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_EQ(score(4), "70");  // a false start costs nothing

  // Cancelled by the menu, the next countdown takes five ticks to its start light.
  ASSERT_TRUE(menu("重新抢答"));
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_FALSE(clockRunning());
  type("h");
  h.advance(4000);
  EXPECT_EQ(c("djs4").text(), "01");
  h.advance(1000);
  EXPECT_EQ(c("djs0").picture, c("pp5").picture);
  type("9");  // on the start light: no false start
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 1);
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
}

TEST_F(Qida2Test, TheDesignatedGroupAloneGetsThrough) {
  h.setField(Db::Contest, "shzh", "ZB小组", "7");
  openRound();
  type("/");
  EXPECT_EQ(focus(), "qd2");
  type("3");  // swallowed: the mode goes on
  EXPECT_EQ(capture(), "/|||");
  EXPECT_TRUE(visiblePairs() == std::vector<int>{1});
  type("7");
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
  EXPECT_EQ(capture(), "7|7||7");
  EXPECT_TRUE(clockRunning());
  ASSERT_TRUE(click("jjf7"));
  EXPECT_EQ(score(7), "110");
  EXPECT_EQ(focus(), "qd1");  // back to free buzzing
  type("8");
  EXPECT_EQ(visiblePairs(), std::vector<int>{8});
}

TEST(Qida2Layout, GroupRowsAndTilesFollowTheSettings) {
  struct Case {
    const char* groups;
    const char* tiles;
    double label5Top;  // twips in the score column
    double box2Top;
    double pairTop;  // screen units
    double tile7Top;
    bool bigBoxes;
  } cases[] = {
      {"4", "6", -500, 1900, 6800, -5000, false},        {"2", "12", -500, -500, 6800, 4461, true},
      {"12", "06", 2130, 687, 5640 / kSy, -5000, false}, {"08", "8", 2145, 690, 5640 / kSy, 4150, false},
      {" 8", "7", 2145, 690, 5640 / kSy, 4461, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.groups) + "/" + k.tiles);
    Harness h;
    prepare(h);
    h.setField(Db::Contest, "shzh", "小组数", k.groups);
    h.setField(Db::Contest, "shzh", "抢答题按钮", k.tiles);
    h.open("qida2");
    h.advance(20);
    auto c = [&](const std::string& n) -> rt::Control& { return h.ctl("qida2", n); };
    EXPECT_DOUBLE_EQ(c("La5").top, k.label5Top);
    EXPECT_DOUBLE_EQ(c("tt2").top, k.box2Top);
    EXPECT_NEAR(c("jjf9").top, k.pairTop * kSy, 0.01);
    EXPECT_NEAR(c("C03").top, k.pairTop * kSy, 0.01);
    EXPECT_NEAR(c("Command7").top, k.tile7Top * kSy, 0.01);
    EXPECT_NEAR(c("Command19").top, k.tile7Top * kSy, 0.01);
    EXPECT_EQ(c("Text8").visible, k.bigBoxes);
    EXPECT_EQ(c("Text9").visible, k.bigBoxes);
    if (k.bigBoxes) {
      EXPECT_DOUBLE_EQ(c("Text9").left, 240);
      EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
    }
  }
}

TEST(Qida2Data, AnUnreadableBankOrMissingKeysAreShownAndTheRoundGoesOn) {
  Harness h;
  prepare(h);
  h.exec(Db::Questions, "DROP TABLE \"第二轮q\"");
  h.exec(Db::Contest, "DELETE FROM anniu1");
  h.open("qida2");
  h.advance(7000);
  rt::Control& line = h.ctl("qida2", "lblProblem");
  EXPECT_TRUE(line.visible);
  EXPECT_NE(line.text().find("第二轮q"), std::string::npos);
  EXPECT_NE(line.text().find("anniu1"), std::string::npos);
  ASSERT_TRUE(h.click("qida2", "Command1"));
  EXPECT_EQ(h.ctl("qida2", "Text1").text(), "");
  h.type("1", "qida2");  // no keys: nothing is accepted
  EXPECT_EQ(h.ctl("qida2", "ShockwaveFlash5").playCount(), 0);
  ASSERT_TRUE(h.click("qida2", "la1"));
  ASSERT_TRUE(h.click("qida2", "jjf1"));
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩"), "110");
  EXPECT_TRUE(h.shown("qida2"));
  EXPECT_FALSE(h.app().ended());
}

TEST_F(Qida2Test, ABuzzDuringTheIntroIsTakenAndTheIntroEndCallsItOff) {
  h.open("qida2");
  h.advance(20);  // the capture is armed 10 ms after the load
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  type("4");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  EXPECT_EQ(c("qq3").text(), "④");
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(c("Label1").text(), "00:59");

  h.advance(6500 - 20);  // the intro ends 6500 ms after the load
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:30");
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");
  // The buzzing group loses the turn to group 1, whose pair is then the only one.
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(redLabels(), std::vector<int>{1});
  type("7");  // the capture takes the next buzz
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
}
