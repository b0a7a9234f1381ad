// The scenario-case screen's menus: routing to the next screen, the way back to the console, the
// case videos, boards and dialogs over the round, the score lock, the usage panel and the style
// pass with its menus.
#include "scenario_fixture.h"

using namespace scenariotest;

// Routes are matched on the exact programme text, so "09" and "13 " lead nowhere even though "9"
// and "13" do. Group 5 is selected before moving on, which makes the return to group 1 visible
// when there is no next screen.
TEST(ScenarioRouting, EveryProgrammeThatReachesTheRoundLeadsOn) {
  testsupport::expectRoutes(
      "qjal",
      {{"9", "fexian1"},
       {"10", "fexian1"},
       {"13", "bida3"},
       {"14", "xzi"},
       {"15", "xzi"},
       {"16", "xzi"},
       {"17", "xzi"},
       {"1", ""},
       {"09", ""},
       {"13 ", ""},
       {"", ""}},
      [](Harness& h) { testsupport::openAndChoose(h, "qjal", "La5"); },
      [](Harness& h, const testsupport::Route& r) {
        if (*r.next) return;
        // No next screen: group 1 is current, and the answer clock is gone.
        testsupport::expectGroupOneCurrent(h, "qjal");
        // The hidden clock panel and the resting text "03:00" together show that the clock was
        // reset and not merely covered.
        EXPECT_FALSE(h.ctl("qjal", "aaaa").visible);
        EXPECT_EQ(h.ctl("qjal", "Label1").text(), "03:00");
      });
}

// No time passes between typing and leaving, so the one-second save tick cannot have stored the
// score. The exit itself has to do it, on the way to the next screen as well as on the way back to
// the console.
TEST_F(ScenarioTest, LeavingStoresATypedScoreFirst) {
  setting("程序选择", "10");
  openRound();
  menu("管理>成绩锁定>解除");
  click("Command25");
  ASSERT_TRUE(click("tt2"));
  // Three backspaces clear the starting score "100" before the new one is typed. Without them the
  // digits would be appended.
  h.type("\b\b\b77");
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_EQ(score(2), "77");
  EXPECT_TRUE(h.shown("fexian1"));

  openRound();
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt4"));
  h.type("\b\b\b5");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(score(4), "5");
  EXPECT_FALSE(h.loaded("qjal"));
  EXPECT_TRUE(h.shown("zhujm"));
}

// The lock must reach the twelve small score boxes and nothing else: the big boxes, quick-score
// boxes and question texts stay locked after the release.
TEST_F(ScenarioTest, TheScoreLockActsOnTheTwelveScoreBoxesOnly) {
  openRound();
  ASSERT_TRUE(click("tt3"));
  h.type("9");
  EXPECT_EQ(c("tt3").text(), "100");  // locked at start
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  for (int g = 1; g <= 12; ++g) EXPECT_FALSE(c("tt" + std::to_string(g)).locked) << g;
  for (const char* box : {"Text8", "Text9", "e1", "e6", "Text1", "Text2"}) EXPECT_TRUE(c(box).locked) << box;
  // Clicking the box also makes group 3 current, which is why the current-score display follows
  // the edit from "100" to "10".
  ASSERT_TRUE(click("tt3"));
  h.type("\b");
  EXPECT_EQ(c("tt3").text(), "10");
  EXPECT_EQ(c("qq4").text(), "10");
  // Locking takes effect on the box that still has the focus: the next key is refused without
  // another click.
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  h.type("1");
  EXPECT_EQ(c("tt3").text(), "10");
  // The question edit switch is greyed for good.
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));
}

TEST_F(ScenarioTest, CaseVideosPlayInTheVideoPanel) {
  openRound();
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(menu("播放>录像一"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\情景案例题\\录像1.mpg"));
  EXPECT_TRUE(c("MediaPlayer1").playing());
  EXPECT_TRUE(click("jjf1"));  // the group column and judging buttons stay over the panel
  ASSERT_TRUE(menu("播放>录像三"));
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\情景案例题\\录像3.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  EXPECT_TRUE(c("MediaPlayer1").playing());  // the video plays on unseen
  // The first of these is chosen while the panel is closed, so a hidden panel must not block the
  // menu. The list ends with the sixth clip, which lets the last check name its file.
  for (const char* item : {"录像二", "录像四", "录像五", "录像六"}) {
    ASSERT_TRUE(menu(std::string("播放>") + item)) << item;
    EXPECT_TRUE(c("MediaPlayer1").url().ends_with(".mpg"));
  }
  EXPECT_TRUE(c("MediaPlayer1").url().ends_with("录像6.mpg"));
}

TEST_F(ScenarioTest, PanelsOpenAndCloseInPlace) {
  h.open("qjal");
  h.advance(1);
  ASSERT_TRUE(click("Command38"));  // closing the intro early
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  // Together with the first millisecond this reaches 5000 ms, when an intro left alone would end.
  // That moment must not bring the closed intro back.
  h.advance(4999);
  EXPECT_FALSE(c("dh1").visible);

  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text(),
            "情景案例题使用方法：\r\n1、“播放”菜单里只有6道录像题。\r\n2、其他问题参看个人必答题帮助。\r\n");
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
}

// Boards and dialogs are separate screens above the round. Asking for an open board again raises
// it instead of adding another, so the count stays at three: two boards and the round.
TEST_F(ScenarioTest, BoardsAndDialogsOpenOverTheRunningRound) {
  openRound();
  click("Command25");
  ASSERT_TRUE(menu("显示成绩"));
  ASSERT_TRUE(menu("排行榜"));
  ASSERT_TRUE(menu("显示成绩"));
  EXPECT_EQ(h.shownScreens().front(), "chji");  // the same board, brought to the front
  EXPECT_EQ(h.shownScreens().size(), 3u);
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "01:58");  // the clock goes on underneath
  ASSERT_TRUE(menu("帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  ASSERT_TRUE(menu("返回>退出"));
  // Cancelling unloads the exit dialog alone; the round stays loaded and the program keeps
  // running.
  ASSERT_TRUE(h.click("tchu", "Command2"));  // cancel
  EXPECT_FALSE(h.loaded("tchu"));
  EXPECT_TRUE(h.shown("qjal"));
  EXPECT_FALSE(h.app().ended());
}

// The files are put in place first: backgrounds 3 and 5, button sets 2 and 4 and the single answer
// picture. A style change from the menu is stored immediately but reaches the screen on the next
// tick.
TEST_F(ScenarioTest, TheStylePassDressesTheScreenFromTheSettings) {
  using roundtest::touch;
  const std::string art = "\\动画录像图片存放处\\片头背景动画";
  touch(h, art + "\\使用背景\\小背景5.swf");
  touch(h, art + "\\使用背景\\小背景3.swf");
  touch(h, art + "\\答案按钮\\1.jpg");
  for (int set : {2, 4})
    for (int k = 1; k <= 12; ++k) touch(h, art + "\\按钮" + std::to_string(set) + "\\" + std::to_string(k) + ".jpg");
  setting("情景案例小背景", "5");
  setting("情景案例按钮选择", "2");
  h.open("qjal");
  h.advance(1);
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_EQ(c("bbb").movie(), h.contentPath(art + "\\使用背景\\小背景5.swf"));
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(c("Command" + std::to_string(k)).picture, h.contentPath(art + "\\按钮2\\" + std::to_string(k) + ".jpg"));
    // Question tile k has a picture of its own from the chosen set, while the twelve answer tiles
    // share one.
    EXPECT_EQ(c("Command" + std::to_string(k + 12)).picture, h.contentPath(art + "\\答案按钮\\1.jpg"));
  }
  h.advance(5000);
  // A tile is used up before the style changes, so the end of the test can show that redressing
  // the tiles does not enable it again.
  click("Command1");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画3"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "情景案例小背景"), "3");  // stored at once
  EXPECT_EQ(c("bbb").movie(), h.contentPath(art + "\\使用背景\\小背景5.swf"));
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath(art + "\\使用背景\\小背景3.swf"));
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格4"));
  h.advance(1);
  EXPECT_EQ(h.field(Db::Contest, "shzh", "情景案例按钮选择"), "4");
  EXPECT_EQ(c("Command1").picture, h.contentPath(art + "\\按钮4\\1.jpg"));
  EXPECT_FALSE(c("Command1").enabled);  // a used tile stays used
}

// Both settings get the same unusable value in each case. The background control still shows, but
// without a movie, the tiles get no picture, and the program must not end.
TEST_F(ScenarioTest, SettingsOutOfRangeLeaveTheBackgroundAndTilesUndressed) {
  for (const char* value : {"7", "0", "x", ""}) {
    SCOPED_TRACE(value);
    setting("情景案例小背景", value);
    setting("情景案例按钮选择", value);
    reopen();
    EXPECT_TRUE(c("bbb").visible);
    EXPECT_EQ(c("bbb").movie(), "");
    EXPECT_EQ(c("Command1").picture, "");
    EXPECT_FALSE(h.app().ended());
  }
}
