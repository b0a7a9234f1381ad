// The second buzzer round's menus: the routing table, the extra-question branch of programme 12,
// the end of the show in programme 14, the round's own animations and videos, and the way back.
#include "qida2_fixture.h"

using namespace qida2test;

TEST(Qida2Routing, EveryProgrammeNumberHasItsWayOn) {
  testsupport::expectRoutes(
      "qida2",
      {
          {"1", "bida3"},    {"2", "bida3"},  {"3", "bida3"},   {"4", "gzh2"},     {"5", "xzi"},
          {"6", "bida3"},    {"7", "bida3"},  {"8", "fexian1"}, {"9", ""},         {"10", "sudati"},
          {"11", "fexian1"}, {"12", "chji5"}, {"13", ""},       {"15", "fexian1"}, {"16", "chji5"},
          {"17", "gzh2"},    {"18", ""},      {"19", "bida3"},  {"012", ""},       {"", ""},
      },
      [](Harness& h) {
        prepare(h);
        h.open("qida2");
        h.advance(7000);
        EXPECT_EQ(h.screen("qida2").menuNamed("jiasai").visible, h.field(Db::Contest, "shzh", "程序选择") == "12");
        // A score typed into an unlocked box is stored before the next screen loads; the clock
        // would run on: it ends with the screen.
        testsupport::typeScoreAndBuzz(h, "qida2", "\b\b\b55");
      },
      [](Harness& h, const testsupport::Route&) { EXPECT_EQ(h.field(Db::Contest, "01", "成绩4"), "55"); });
}

TEST_F(Qida2Test, ProgrammeTwelveOffersTheExtraQuestions) {
  h.setField(Db::Contest, "shzh", "程序选择", "12");
  openRound();
  rt::MenuItem& extra = h.screen("qida2").menuNamed("jiasai");
  EXPECT_TRUE(extra.visible);
  EXPECT_EQ(extra.caption, "加赛");
  EXPECT_TRUE(h.screen("qida2").menuNamed("确定").enabled);
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt6"));
  type("\b\b\b80");
  ASSERT_TRUE(menu("顺序>加赛>确定"));
  EXPECT_FALSE(h.loaded("qida2"));
  EXPECT_TRUE(h.shown("jst"));
  EXPECT_EQ(score(6), "80");  // stored as the round unloads
}

TEST_F(Qida2Test, ProgrammeFourteenEndsTheShowHere) {
  h.setField(Db::Contest, "shzh", "程序选择", "14");
  h.open("qida2");
  EXPECT_EQ(h.screen("qida2").menuNamed("确定").caption, "确定");  // until the layout pass
  h.advance(7000);
  rt::MenuItem& next = h.screen("qida2").menuNamed("确定");
  EXPECT_FALSE(next.enabled);
  EXPECT_EQ(next.caption, "本场竞赛结束");
  EXPECT_FALSE(h.screen("qida2").menuNamed("jiasai").visible);
  EXPECT_FALSE(menu("顺序>本场竞赛结束"));
  EXPECT_TRUE(h.shown("qida2"));
  // The round itself goes on, and the way back to the console stays open.
  type("3");
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "110");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_FALSE(h.loaded("qida2"));
  EXPECT_TRUE(h.shown("zhujm"));

  // A fresh load starts from the design state before its own layout pass decides again.
  h.setField(Db::Contest, "shzh", "程序选择", "5");
  h.open("qida2");
  h.advance(20);
  EXPECT_TRUE(h.screen("qida2").menuNamed("确定").enabled);
  EXPECT_EQ(h.screen("qida2").menuNamed("确定").caption, "确定");
}

TEST_F(Qida2Test, ALoadedRiskScreenComesBackWithItsState) {
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  rt::Screen* risk = &h.app().load("fexian1");
  openRound();
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_EQ(h.app().find("fexian1"), risk);
  EXPECT_TRUE(h.shown("fexian1"));
  EXPECT_FALSE(h.loaded("qida2"));
}

TEST_F(Qida2Test, TheRoundsOwnAnimationsAndVideosPlayInTheirPanels) {
  openRound();
  struct Case {
    const char* path;
    const char* file;
    const char* panel;
    const char* close;
  } cases[] = {
      {"播放>动画1", "\\动画录像图片存放处\\抢答题\\第二轮抢答动画1.swf", "dh1", "Command38"},
      {"播放>动画2", "\\动画录像图片存放处\\抢答题\\第二轮抢答动画2.swf", "dh1", "Command38"},
      {"播放>录像1", "\\动画录像图片存放处\\抢答题\\第二轮抢答录像1.mpg", "gg", "gg26"},
      {"播放>录像2", "\\动画录像图片存放处\\抢答题\\第二轮抢答录像2.mpg", "gg", "gg26"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    type("4");
    ASSERT_TRUE(menu(k.path));
    EXPECT_TRUE(c(k.panel).visible);
    const std::string shown = std::string(k.panel) == "dh1" ? c("dhf1").movie() : c("MediaPlayer1").url();
    EXPECT_EQ(shown, movie(k.file));
    // Closing the panel re-arms the capture and empties the group display.
    ASSERT_TRUE(click(k.close));
    EXPECT_FALSE(c(k.panel).visible);
    EXPECT_EQ(capture(), "|||");
    EXPECT_FALSE(clockRunning());
    EXPECT_EQ(c("qq3").text(), "");
  }
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_EQ(c("tttt").text().substr(0, 26), "抢答题使用方法：\r\n");
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
}
