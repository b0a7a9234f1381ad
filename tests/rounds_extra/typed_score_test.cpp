// A score typed on the extra-question screen and then the final scoreboard brought up over it at
// once: the board, and the ranking board opened from it, show the typed score.
#include "extra_fixture.h"

using namespace extratest;

TEST_F(ExtraTest, TheFinalBoardOverTheScreenShowsAScoreTypedJustBefore) {
  openRound();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt2"));
  for (int i = 0; i < 3; ++i) h.key('\b');
  type("150");
  ASSERT_EQ(c("tt2").text(), "150");
  ASSERT_TRUE(menu("顺序>确定"));
  ASSERT_TRUE(h.shown("chji5"));
  EXPECT_EQ(h.field(Db::Contest, "01", scoreField(2)), "150");
  h.advance(5);
  EXPECT_EQ(h.ctl("chji5", "tt2").text(), "150");
  ASSERT_TRUE(h.menu("chji5", "显示排行榜"));
  h.advance(10);
  EXPECT_EQ(h.ctl("chji6", "fs1").text(), " 150");
  EXPECT_EQ(h.ctl("chji6", "zz1").text(), "第 2 组");
}
