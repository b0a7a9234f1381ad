// The tie-break screen's menus: the final board over the screen, the full re-arm, the score lock,
// the media, the boards and dialogs, the way back to the console and the problem line.
#include "extra_fixture.h"

using namespace extratest;

TEST(ExtraMenus, BothBoardItemsShowTheFinalBoardOverTheRunningScreen) {
  for (const char* item : {"显示成绩", "顺序>确定"}) {
    SCOPED_TRACE(item);
    Harness h;
    ExtraTest::prepare(h);
    h.open("jst");
    h.advance(7000);
    auto c = [&h](const char* n) -> rt::Control& { return h.ctl("jst", n); };
    ASSERT_TRUE(h.click("jst", "Command1"));
    h.type("5", "jst");
    ASSERT_TRUE(h.menu("jst", item));
    EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{"chji5", "jst"}));
    EXPECT_EQ(h.screen("chji5").owner, "jst");
    h.advance(4000);
    EXPECT_EQ(c("Label1").text(), "00:56");  // the clock counts on behind the board
    EXPECT_EQ(c("qd1").text(), "5");
    ASSERT_TRUE(h.menu("chji5", "关闭成绩显示"));
    EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"jst"});
    EXPECT_FALSE(c("Command1").enabled);
    EXPECT_TRUE(c("jjf5").visible);
    EXPECT_TRUE(h.screen("jst").timer("Timer1").running());
  }
}

TEST_F(ExtraTest, RestartingTheCaptureFreesTheBoxesAndKeepsTheGroup) {
  openRound();
  type("h");
  h.advance(2000);
  ASSERT_TRUE(menu("重新抢答"));
  EXPECT_FALSE(countdownRunning());
  EXPECT_EQ(c("djs4").text(), "05");
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);  // no false start

  type("4");
  h.advance(2000);
  ASSERT_TRUE(menu("重新抢答"));
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "");
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  EXPECT_EQ(redLabels(), std::vector<int>{4});
  type("9");
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
  EXPECT_EQ(score(4), "100");
}

TEST_F(ExtraTest, ScoreLockGreyedEditSwitchAndTypedScores) {
  openRound();
  EXPECT_TRUE(c("tt3").locked);
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));
  ASSERT_TRUE(click("La2"));
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  for (int g = 1; g <= 12; ++g) EXPECT_FALSE(c("tt" + std::to_string(g)).locked) << g;
  // From group 2's box Tab takes the caret on to group 9's box without selecting group 9. The
  // large display, the buttons and the red label stay with group 2.
  ASSERT_TRUE(click("tt2"));
  ASSERT_TRUE(tabTo("tt9"));
  type("\b\b\b77");
  EXPECT_EQ(c("qq3").text(), "②");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(redLabels(), std::vector<int>{2});
  h.advance(1000);  // the once-a-second save stores it
  EXPECT_EQ(score(9), "77");
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  EXPECT_TRUE(c("tt9").locked);

  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt10"));
  type("\b\b\b5");
  ASSERT_TRUE(menu("返回>主界面"));  // the unload stores the edit not saved yet
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"zhujm"});
  EXPECT_FALSE(h.loaded("jst"));
  EXPECT_EQ(score(10), "5");
}

TEST_F(ExtraTest, MediaBoardsAndDialogs) {
  openRound();
  EXPECT_EQ(h.screen("jst").menuByPath("播放")->items.size(), 2u);
  ASSERT_TRUE(menu("播放>动画1"));
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_TRUE(c("dhf1").visible);
  EXPECT_EQ(c("dhf1").movie(), movie("\\动画录像图片存放处\\加赛题\\动画1.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  ASSERT_TRUE(click("Command38"));
  EXPECT_FALSE(c("dh1").visible);

  struct Case {
    const char* item;
    const char* board;
  } cases[] = {{"排行榜", "chji6"}, {"帮助>关于", "guyu"}, {"返回>退出", "tchu"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    ASSERT_TRUE(menu(k.item));
    EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{k.board, "jst"}));
    h.app().dispatch([&] { h.app().unload(k.board); });
  }
  EXPECT_TRUE(h.shown("jst"));
  EXPECT_FALSE(h.app().ended());
}

TEST_F(ExtraTest, DataItCannotReadIsShownOnTheProblemLine) {
  h.exec(Db::Questions, "DELETE FROM \"加赛题\"");
  h.exec(Db::Contest, "DELETE FROM \"anniu1\"");
  openRound();
  rt::Control& line = c("lblProblem");
  EXPECT_TRUE(line.visible);
  EXPECT_NE(line.text().find("题库“加赛题”中没有题目"), std::string::npos);
  EXPECT_NE(line.text().find("anniu1"), std::string::npos);
  ASSERT_TRUE(click("Command1"));  // an empty bank: the tile is spent, the boxes show nothing
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_FALSE(c("Command1").enabled);
  type("1");  // no keys: nothing is taken
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(h.app().ended());
}
