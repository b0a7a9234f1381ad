// The buzzer screen's menus: routing to the next screen, the way back to the console, boards over
// the round, the panels, and the problem line for data the screen cannot read.
#include "buzzer_fixture.h"

using namespace buzzertest;

TEST(BuzzerRouting, EveryProgrammeNumberLeadsToItsNextScreen) {
  testsupport::expectRoutes(
      "qida1",
      {
          {"1", "bida2"},  {"2", "bida2"},   {"3", "bida2"},  {"4", "gzh1"},   {"5", "bida2"},  {"6", "xzi"},
          {"7", "bida2"},  {"8", "fexian1"}, {"9", "bida3"},  {"10", "qida2"}, {"11", "xzi"},   {"12", "fexian1"},
          {"13", "bida2"}, {"14", "qida2"},  {"15", "qida2"}, {"16", "qida2"}, {"17", "qida2"}, {"18", "fexian1"},
          {"19", "bida2"}, {"09", ""},       {" 9", ""},      {"", ""},        {"20", ""},
      },
      [](Harness& h) {
        h.open("qida1");
        h.advance(7000);
        testsupport::typeScoreAndBuzz(h, "qida1", "\b\b\b55");  // the clock would run on: it ends with the screen
      },
      [](Harness& h, const testsupport::Route& r) {
        EXPECT_EQ(h.field(Db::Contest, "01", "成绩4"), "55");  // stored before the next screen loads
        if (!*r.next) {
          EXPECT_TRUE(h.ctl("qida1", "jjf3").visible);
        }
      });
}

// On every buzzer screen, after 解除 a click on a score box leaves the keyboard focus there: the
// typed characters edit the score, buzzer keys among them, and none counts as a buzz. Locking the
// scores, or a re-arm, gives the keys back to buzz capture.
TEST(BuzzerScoreTyping, AnUnlockedScoreBoxTakesTypedScoresAndNoBuzz) {
  for (const char* screen : {"qida1", "qida2", "qida3", "jst"}) {
    SCOPED_TRACE(screen);
    Harness h;
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", scoreField(g), "100");
    h.open(screen);
    h.advance(7000);
    auto ctl = [&](const std::string& name) -> rt::Control& { return h.ctl(screen, name); };
    const int cues = ctl("ShockwaveFlash5").playCount();
    ASSERT_TRUE(h.menu(screen, "管理>成绩锁定>解除"));
    ASSERT_TRUE(h.click(screen, "tt4"));
    h.type("\b\b\b12", screen);  // the keys of groups 1 and 2
    EXPECT_EQ(ctl("tt4").text(), "12");
    EXPECT_EQ(ctl("ShockwaveFlash5").playCount(), cues);
    EXPECT_EQ(ctl("z1").text(), "");
    EXPECT_FALSE(ctl("aaaa").visible);  // no answer clock started
    EXPECT_TRUE(ctl("jjf4").visible);
    EXPECT_FALSE(ctl("jjf1").visible || ctl("jjf2").visible);
    h.advance(1000);
    EXPECT_EQ(h.field(Db::Contest, "01", scoreField(4)), "12");

    ASSERT_TRUE(h.menu(screen, "管理>成绩锁定>锁定"));
    h.type("3", screen);
    EXPECT_EQ(ctl("z1").text(), "3");  // group 3's buzz
    EXPECT_TRUE(ctl("jjf3").visible);
    EXPECT_EQ(ctl("tt4").text(), "12");

    ASSERT_TRUE(h.menu(screen, "管理>成绩锁定>解除"));
    ASSERT_TRUE(h.click(screen, "tt5"));
    h.type("\b", screen);
    ASSERT_TRUE(h.menu(screen, "重新抢答"));
    h.type("6", screen);
    EXPECT_EQ(ctl("z1").text(), "6");  // group 6's buzz
    EXPECT_TRUE(ctl("jjf6").visible);
    EXPECT_EQ(ctl("tt5").text(), "10");

    // From a score box Tab goes round the screen, never into a capture box; locking the scores
    // brings the keys back to capture, wherever Tab left them.
    ASSERT_TRUE(h.click(screen, "tt7"));
    h.key(rt::key::Tab, screen);
    EXPECT_EQ(h.screen(screen).focus(), &ctl("tt8"));
    for (std::size_t i = 0; i < h.screen(screen).controls().size(); ++i) {
      h.key(rt::key::Tab, screen);
      EXPECT_NE(h.screen(screen).focus()->name().substr(0, 2), "qd");
    }
    ASSERT_TRUE(h.menu(screen, "管理>成绩锁定>锁定"));
    h.type("8", screen);
    EXPECT_EQ(ctl("z1").text(), "8");
  }
}

TEST_F(BuzzerTest, ReturningToTheConsoleStoresATypedScore) {
  openRound();
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt9"));
  type("\b\b\b7");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_FALSE(h.loaded("qida1"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_EQ(score(9), "7");
}

TEST_F(BuzzerTest, ScoreLockAndTheGreyedEditSwitch) {
  openRound();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  EXPECT_FALSE(c("tt5").locked);
  EXPECT_TRUE(c("Text8").locked);
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  EXPECT_TRUE(c("tt5").locked);
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>禁止修改"));
  EXPECT_NE(h.screen("qida1").menuByPath("管理>题目答案内容修改开关>允许修改"), nullptr);
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  EXPECT_TRUE(c("daojs").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);
}

TEST_F(BuzzerTest, BoardsAndDialogsOpenOverTheRunningRound) {
  openRound();
  type("2");
  ASSERT_TRUE(menu("显示成绩"));
  rt::Screen* board = h.app().find("chji");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(h.shownScreens().front(), "chji");
  ASSERT_TRUE(menu("显示成绩"));
  EXPECT_EQ(h.app().find("chji"), board);
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "00:58");
  for (const char* path : {"排行榜", "帮助>关于", "返回>退出"}) ASSERT_TRUE(menu(path)) << path;
  for (const char* screen : {"chji6", "guyu", "tchu"}) EXPECT_TRUE(h.shown(screen)) << screen;
  EXPECT_TRUE(h.shown("qida1"));
}

TEST_F(BuzzerTest, PanelClosesRearmAndEmptyTheDisplay) {
  touch(h, "\\动画录像图片存放处\\抢答题\\第一轮抢答动画2.swf");
  h.open("qida1");
  h.advance(1000);
  ASSERT_TRUE(menu("播放>动画2"));  // during the intro: the intro end takes it away too
  EXPECT_EQ(c("dhf1").movie(), movie("\\动画录像图片存放处\\抢答题\\第一轮抢答动画2.swf"));
  h.advance(6000);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());

  struct Case {
    const char* open;
    const char* close;
    const char* panel;
    bool rearms;
  } cases[] = {{"播放>动画1", "Command38", "dh1", true},
               {"播放>录像2", "gg26", "gg", true},
               {"帮助>使用说明", "hhhhh", "ggg", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.close);
    menu("重新抢答");
    type("4");
    ASSERT_TRUE(menu(k.open));
    EXPECT_TRUE(c(k.panel).visible);
    ASSERT_TRUE(click(k.close));
    EXPECT_FALSE(c(k.panel).visible);
    EXPECT_EQ(clockRunning(), !k.rearms);
    EXPECT_EQ(capture(), k.rearms ? "|||" : "4|||4");
    EXPECT_EQ(c("qq3").text(), k.rearms ? "" : "④");
  }
  EXPECT_EQ(c("MediaPlayer1").url(), movie("\\动画录像图片存放处\\抢答题\\第一轮抢答录像2.mpg"));
  EXPECT_TRUE(c("MediaPlayer1").playing());  // closing the panel gives the player no command
  EXPECT_EQ(c("tttt").text().substr(0, 26), "抢答题使用方法：\r\n");
}

TEST(BuzzerData, MissingKeysOrDatabaseNeverEndTheShow) {
  {
    Harness h;
    h.exec(Db::Contest, "DELETE FROM anniu1");
    h.open("qida1");
    h.advance(7000);
    rt::Control& line = h.ctl("qida1", "lblProblem");
    EXPECT_TRUE(line.visible);
    EXPECT_NE(line.text().find("anniu1"), std::string::npos);
    h.type("1", "qida1");  // no keys: nothing is accepted
    EXPECT_EQ(h.ctl("qida1", "ShockwaveFlash5").playCount(), 0);
    EXPECT_FALSE(h.app().ended());
  }
  {
    Harness h(false);  // no content at all
    h.open("qida1");
    h.advance(7000);
    h.type("1", "qida1");
    EXPECT_TRUE(h.click("qida1", "Command1"));
    EXPECT_TRUE(h.click("qida1", "jjf1"));
    EXPECT_TRUE(h.shown("qida1"));
    EXPECT_FALSE(h.app().ended());
  }
}
