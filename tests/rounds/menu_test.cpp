// The round screen's menus: next-screen routing, the way back to the console, boards and
// dialogs over the round, the edit switch, the animation, video and usage panels.
#include "round_fixture.h"

using namespace roundtest;

TEST(RoundRouting, EveryProgrammeNumberLeadsToItsNextScreen) {
  testsupport::expectRoutes(
      "bida1", {{"1", "qida1"},  {"2", "qida1"},  {"3", "qida1"},  {"4", "qida1"},  {"5", "qida1"},  {"6", "qida1"},
                {"7", "qida1"},  {"8", "qida1"},  {"13", "qida1"}, {"19", "qida1"}, {"9", "xzi"},    {"10", "bida2"},
                {"11", "bida2"}, {"12", "bida2"}, {"14", "bida2"}, {"15", "bida2"}, {"16", "bida2"}, {"17", "bida2"},
                {"18", "bida2"}, {"09", ""},      {"", ""},        {" 9", ""},      {"20", ""},      {"0", ""}},
      [](Harness& h) { testsupport::openAndChoose(h, "bida1", "La5"); },
      [](Harness& h, const testsupport::Route& r) {
        if (*r.next) return;
        // No next screen: group 1 is current, its label red, and the answer clock is gone.
        testsupport::expectGroupOneCurrent(h, "bida1");
        EXPECT_FALSE(h.ctl("bida1", "jjf5").visible);
        EXPECT_EQ(h.ctl("bida1", "la1").fore, 0xFFu);
        EXPECT_EQ(h.ctl("bida1", "La5").fore, 0xFF0000u);
        EXPECT_FALSE(h.ctl("bida1", "aaaa").visible);
      });
}

TEST_F(RoundTest, LeavingStopsTheClockAndStoresATypedScoreFirst) {
  openRound();
  menu("管理>成绩锁定>解除");
  click("Command25");
  ASSERT_TRUE(click("tt2"));
  h.type("\b\b\b77");
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_EQ(score(2), "77");
  EXPECT_TRUE(h.shown("qida1"));
}

TEST_F(RoundTest, NextScreensComeUpAsTheirLoadStepsDo) {
  struct Case {
    const char* programme;
    const char* screen;
    const char* intro;
    const char* bank;
  } cases[] = {
      {"1", "qida1", "qida.swf", "第一轮q"}, {"9", "xzi", "xzb.swf", "小组1"}, {"10", "bida2", "gereb.swf", "第二轮b"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen);
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    openRound();
    menu("顺序>确定");
    rt::Screen& next = h.screen(k.screen);
    EXPECT_TRUE(next.ctl("dh1").visible);
    EXPECT_TRUE(next.ctl("dhf1").playing());
    EXPECT_EQ(next.ctl("dhf1").movie(), h.contentPath(std::string("\\动画录像图片存放处\\片头背景动画\\") + k.intro));
    EXPECT_EQ(next.data("Data13").table(), k.bank);
    EXPECT_TRUE(next.data("Data13").isOpen());
    EXPECT_EQ(next.ctl("tt1").text(), "100");
    EXPECT_TRUE(next.ctl("Command1").enabled);
    h.advance(7000);  // the longest of these intros, qida1's, ends at 6500 ms
    EXPECT_FALSE(next.ctl("dh1").visible);
    ASSERT_TRUE(h.menu(k.screen, "返回>主界面"));
    EXPECT_FALSE(h.loaded(k.screen));
    EXPECT_TRUE(h.shown("zhujm"));
  }
  EXPECT_FALSE(h.app().ended());
}

TEST_F(RoundTest, ReturningToTheConsoleStoresEverything) {
  openRound();
  menu("管理>成绩锁定>解除");
  click("tt6");
  h.type("\b\b\b5");
  menu("管理>题目答案内容修改开关>允许修改");
  click("Command2");
  ASSERT_TRUE(tabTo("Text1"));
  h.type("!");
  click("Command25");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_FALSE(h.loaded("bida1"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_EQ(score(6), "5");
  h.exec(Db::Questions, "CREATE TABLE probe AS SELECT \"题目\" AS q FROM \"第一轮b\" WHERE \"题号\" = 2");
  EXPECT_EQ(h.field(Db::Questions, "probe", "q"), "Q2!");
}

TEST_F(RoundTest, BoardsAndDialogsOpenOverTheRunningRound) {
  openRound();
  click("Command25");
  ASSERT_TRUE(menu("显示成绩"));
  rt::Screen* board = h.app().find("chji");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(h.shownScreens().front(), "chji");
  ASSERT_TRUE(menu("显示成绩"));
  EXPECT_EQ(h.app().find("chji"), board);  // loaded once, brought to the front again
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "00:59");  // the clock runs on under the board
  ASSERT_TRUE(menu("排行榜"));
  EXPECT_TRUE(h.shown("chji6"));
  ASSERT_TRUE(menu("帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  ASSERT_TRUE(menu("返回>退出"));
  EXPECT_TRUE(h.shown("tchu"));
  EXPECT_TRUE(h.shown("bida1"));
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_TRUE(h.loaded("chji"));  // boards opened from the round stay open
  EXPECT_TRUE(h.shown("qida1"));
}

TEST_F(RoundTest, AnEditIsStoredIntoTheQuestionOpenedLast) {
  openRound();
  menu("管理>题目答案内容修改开关>禁止修改");
  menu("管理>题目答案内容修改开关>允许修改");
  click("Command4");
  // A click on the question zooms it, so the operator reaches the box with Tab.
  ASSERT_TRUE(tabTo("Text1"));
  h.type("?");
  click("Command16");  // the lookup's first move stores the edit
  EXPECT_EQ(c("Text2").text(), "A4");
  ASSERT_TRUE(tabTo("Text2", true));
  h.key(rt::key::Home);
  h.type("=");
  click("Command5");  // the next tile
  h.exec(Db::Questions,
         "CREATE TABLE probe AS SELECT \"题目\" AS q, \"答案\" AS a FROM \"第一轮b\" WHERE \"题号\" = 4");
  EXPECT_EQ(h.field(Db::Questions, "probe", "q"), "Q4?");
  EXPECT_EQ(h.field(Db::Questions, "probe", "a"), "=A4");
  // The zoomed question takes no edit, nor the question once editing is switched off.
  click("Text1");
  ASSERT_TRUE(tabTo("Text3"));
  h.type("z");
  EXPECT_EQ(c("Text3").text(), "Q5");
  click("Text3");
  menu("管理>题目答案内容修改开关>禁止修改");
  ASSERT_TRUE(tabTo("Text1"));
  h.type("z");
  EXPECT_EQ(c("Text1").text(), "Q5");
}

TEST_F(RoundTest, NoEditIsTakenWhenNoQuestionRecordIsCurrent) {
  fillBank(h, "第一轮b", {{"1", "Q1", "A1"}, {"2", "Q2", "A2"}});
  openRound();
  menu("管理>题目答案内容修改开关>允许修改");
  click("Command5");  // question 5 is not in the bank
  ASSERT_TRUE(tabTo("Text1"));
  h.type("lost");
  EXPECT_EQ(c("Text1").text(), "");
  ASSERT_TRUE(click("Command1"));
  EXPECT_EQ(c("Text1").text(), "Q1");
  ASSERT_TRUE(tabTo("Text1"));
  h.type("!");
  EXPECT_EQ(c("Text1").text(), "Q1!");
  EXPECT_FALSE(c("lblProblem").visible);
}

TEST_F(RoundTest, AnAnimationStartedDuringTheIntroEndsWithIt) {
  h.open("bida1");
  h.advance(1000);
  ASSERT_TRUE(menu("播放>动画1"));
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\必答题\\第一轮必答动画1.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  h.advance(4000);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  ASSERT_TRUE(menu("播放>动画2"));
  ASSERT_TRUE(click("Command38"));
  EXPECT_FALSE(c("dhf1").visible);
  ASSERT_TRUE(menu("播放>动画2"));
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_TRUE(c("dhf1").visible);  // shown again after the close button hid it
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\必答题\\第一轮必答动画2.swf"));
  h.advance(60000);
  EXPECT_TRUE(c("dh1").visible);  // after the intro only its close button ends it
}

TEST_F(RoundTest, VideosReplaceEachOtherAndPlayOnUnseen) {
  openRound();
  ASSERT_TRUE(menu("播放>录像1"));
  ASSERT_TRUE(menu("播放>录像2"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\必答题\\第一轮必答录像2.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  EXPECT_TRUE(c("MediaPlayer1").playing());
  ASSERT_TRUE(click("jjf1"));  // judging buttons stay clickable beside the panels
}

TEST_F(RoundTest, TheUsagePanelOpensAndCloses) {
  openRound();
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text().rfind("个人必答题使用方法：", 0), 0u);
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  EXPECT_TRUE(c("daojs").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);
}
