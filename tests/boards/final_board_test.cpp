// The final board: its first view, the score and name toggles, the extra-question loop and the
// ways out that close the end game.
#include <vector>

#include "board_fixture.h"

namespace boardtest {
namespace {

struct Final : Boards {
  // The final board as the 10-point risk screen opens it, with the other end-game screens loaded.
  void fromTheRiskScreens() {
    h.open("fexian1");
    h.app().dispatch([&] {
      h.app().load("fexian2");
      h.app().load("fexian3");
    });
    ASSERT_TRUE(h.menu("fexian1", "顺序>结束>确定"));
    ASSERT_TRUE(h.shown("chji5"));
    h.advance(1);
  }
};

TEST_F(Final, OpensOnTheScoreLinesAndTogglesToNames) {
  setting("小组数", "4");
  setName(1, "红队");
  setScore(1, "120");
  fromTheRiskScreens();
  for (const char* s : {"fexian1", "fexian2", "fexian3"}) EXPECT_FALSE(h.loaded(s)) << s;
  EXPECT_EQ(text("chji5", "cj1"), "第①组成绩：120");
  EXPECT_EQ(text("chji5", "mch1"), "");
  EXPECT_EQ(h.ctl("chji5", "pw1").left, 4920);
  EXPECT_FALSE(h.ctl("chji5", "pw5").visible);

  ASSERT_TRUE(h.menu("chji5", "显示各组名称"));
  h.advance(1);
  EXPECT_EQ(text("chji5", "cj1"), "红队");
  EXPECT_EQ(text("chji5", "mch1"), "第①组");
  ASSERT_TRUE(h.click("chji5", "cj1"));
  EXPECT_EQ(text("chji5", "mch1"), "");
  ASSERT_TRUE(h.click("chji5", "cj1"));
  EXPECT_EQ(text("chji5", "mch1"), "红队");
  h.advance(100);
  EXPECT_EQ(text("chji5", "mch1"), "红队");  // no refresh on this board

  setScore(1, "150");
  ASSERT_TRUE(h.menu("chji5", "显示各组成绩"));
  h.advance(1);
  EXPECT_EQ(text("chji5", "cj1"), "第①组成绩：150");
  EXPECT_EQ(text("chji5", "mch1"), "");
}

TEST_F(Final, ExtraQuestionLoopCountsEveryLoad) {
  setting("程序选择", "2");
  setting("2", "4");
  fromTheRiskScreens();
  ASSERT_TRUE(h.menu("chji5", "加赛>确定"));
  EXPECT_TRUE(h.shown("jst"));
  EXPECT_FALSE(h.loaded("chji5"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "2"), "5");
  rt::Screen* extra = h.app().find("jst");

  // Over the extra-question screen: a fresh board, which uncovers it when closed.
  ASSERT_TRUE(h.menu("jst", "顺序>确定"));
  EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{"chji5", "jst"}));
  h.advance(1);
  EXPECT_EQ(text("chji5", "cj2"), "第②组成绩：100");
  ASSERT_TRUE(h.menu("chji5", "关闭成绩显示"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "2"), "6");
  EXPECT_TRUE(h.shown("jst"));
  EXPECT_FALSE(h.app().ended());

  // Back to the extra questions a second time: the same screen with its state.
  ASSERT_TRUE(h.menu("jst", "显示成绩"));
  h.advance(1);
  ASSERT_TRUE(h.menu("chji5", "加赛>确定"));
  EXPECT_EQ(h.app().find("jst"), extra);
  EXPECT_EQ(h.field(Db::Contest, "shzh", "2"), "7");
}

TEST_F(Final, NoCounterOutsideProgrammesOneToFour) {
  setting("程序选择", "9");
  fromTheRiskScreens();
  ASSERT_TRUE(h.click("chji5", "Command7"));
  EXPECT_TRUE(h.app().ended());  // it had taken its caller's place: nothing of the show is left
  for (const char* f : {"1", "2", "3", "4"}) EXPECT_EQ(h.field(Db::Contest, "shzh", f), "0") << f;
}

TEST_F(Final, LeavingTheShowClosesTheEndGame) {
  struct Case {
    const char* item;
    const char* target;
    bool endGameLoaded;
  } cases[] = {{"返回>片头动画", "piantou", true}, {"返回>主界面", "zhujm", true}, {"返回>片头动画", "piantou", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Harness fresh;
    fresh.open("chji5");
    if (c.endGameLoaded)
      fresh.app().dispatch([&] {
        for (const char* s : {"fexian1", "fexian2", "fexian3", "jst"}) fresh.app().load(s);
        fresh.app().show("fexian2");
        fresh.app().show("chji5");
      });
    fresh.advance(1);
    ASSERT_TRUE(fresh.menu("chji5", c.item));
    EXPECT_EQ(fresh.shownScreens(), std::vector<std::string>{c.target});
    for (const char* s : {"chji5", "fexian1", "fexian2", "fexian3", "jst"}) EXPECT_FALSE(fresh.loaded(s)) << s;
    EXPECT_FALSE(fresh.app().ended());
  }
}

TEST_F(Final, RankingBoardAndExitDialogOpenOverTheBoard) {
  fromTheRiskScreens();
  ASSERT_TRUE(h.menu("chji5", "显示排行榜"));
  EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{"chji6", "chji5"}));
  ASSERT_TRUE(h.menu("chji6", "关闭"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"chji5"});
  EXPECT_EQ(text("chji5", "cj1"), "第①组成绩：100");
  ASSERT_TRUE(h.menu("chji5", "返回>退出"));
  EXPECT_TRUE(h.shown("tchu"));
  EXPECT_TRUE(h.shown("chji5"));
  ASSERT_TRUE(h.menu("chji5", "帮助>使用说明"));
  EXPECT_TRUE(h.ctl("chji5", "ggg").visible);
  EXPECT_EQ(h.ctl("chji5", "ggg").left, 2760);
}

}  // namespace
}  // namespace boardtest
