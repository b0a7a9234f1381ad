// The essay screen's menus: animations and videos, boards and dialogs over the round, the score
// lock, the usage panel and the style pass with its menus.
#include "essay_fixture.h"

using namespace essaytest;

// Opens the round without openRound, whose 5000 ms would already be past the intro; the first
// animation has to start while the intro still holds the panel.
TEST_F(EssayTest, AnimationsAndVideosPlayInTheirPanels) {
  h.open("lunshu");
  h.advance(1000);
  ASSERT_TRUE(menu("播放>动画2"));
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\论述题\\第一轮论述动画2.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  // 1000 ms before the menu and 4000 ms here make the 5000 ms at which the intro is over.
  h.advance(4000);  // the intro's end closes whatever the panel shows then
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  ASSERT_TRUE(menu("播放>动画1"));
  ASSERT_TRUE(click("Command38"));
  EXPECT_FALSE(c("dh1").visible);
  // Command38 hides the player as well as its panel, so the next menu call has to bring back both.
  EXPECT_FALSE(c("dhf1").visible);
  ASSERT_TRUE(menu("播放>动画1"));  // the menu shows the player again
  EXPECT_TRUE(c("dhf1").visible);
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\论述题\\第一轮论述动画1.swf"));
  click("Command38");

  ASSERT_TRUE(menu("播放>录像1"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\论述题\\第一轮论述录像1.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  // Closing gg only hides the panel: the video keeps playing behind it until something else is
  // loaded.
  EXPECT_TRUE(c("MediaPlayer1").playing());
  ASSERT_TRUE(menu("播放>录像2"));
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\论述题\\第一轮论述录像2.mpg"));
}

TEST_F(EssayTest, PanelsLocksAndBoardsWorkOverTheRound) {
  openRound();
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text(), "\r\n论述题使用方法：\r\n参看个人必答题帮助。\r\n");
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);

  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  for (int g = 1; g <= 12; ++g) EXPECT_FALSE(c("tt" + std::to_string(g)).locked);
  // The unlock reaches tt1 to tt12 only; Text8 stays locked throughout.
  EXPECT_TRUE(c("Text8").locked);
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  EXPECT_TRUE(c("tt1").locked);
  // A false result is the pass here: the entry must refuse the click even though the scores were
  // just unlocked and locked.
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));

  // Started before the boards open, so that the clock runs out while they cover the round.
  click("Command25");
  ASSERT_TRUE(menu("显示成绩"));
  ASSERT_TRUE(menu("排行榜"));
  EXPECT_TRUE(h.shown("chji"));
  EXPECT_TRUE(h.shown("chji6"));
  h.advance(121000);  // the clock times up underneath
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_TRUE(h.shown("lunshu"));
}

TEST_F(EssayTest, TheStylePassAndItsMenusDressTheScreen) {
  using roundtest::touch;
  const std::string art = "\\动画录像图片存放处\\片头背景动画";
  touch(h, art + "\\使用背景\\小背景5.swf");
  touch(h, art + "\\使用背景\\小背景3.swf");
  touch(h, art + "\\答案按钮\\1.jpg");
  for (int k = 1; k <= 12; ++k) touch(h, art + "\\按钮2\\" + std::to_string(k) + ".jpg");
  setting("论述题小背景", "5");
  setting("论述按钮选择", "2");
  // Overrides the fixture's unrotated order. A draw of 7/12 over twelve questions gives the 7
  // expected in Text14.
  setting("必答题随机", "随  机");
  h.random.fallback = 7.0 / 12;
  openRound();
  EXPECT_EQ(c("Text14").text(), "7");
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_FALSE(c("bbb").playing());  // loaded, not started
  EXPECT_EQ(c("bbb").movie(), h.contentPath(art + "\\使用背景\\小背景5.swf"));
  // Tile 3 keeps 3.jpg although the questions are rotated by 7.
  EXPECT_EQ(c("Command3").picture, h.contentPath(art + "\\按钮2\\3.jpg"));  // pictures follow the tiles
  EXPECT_EQ(c("Command24").picture, h.contentPath(art + "\\答案按钮\\1.jpg"));

  ASSERT_TRUE(menu("管理>背景动画选择>背景动画3"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "论述题小背景"), "3");
  // The setting is stored at once, but the new background is checked only after time has moved on.
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath(art + "\\使用背景\\小背景3.swf"));
  // No background or tile picture exists for these values, so both stay empty, while the answer
  // tiles keep 1.jpg, which does not depend on the setting.
  for (const char* value : {"7", "0", ""}) {
    SCOPED_TRACE(value);
    setting("论述题小背景", value);
    setting("论述按钮选择", value);
    reopen();
    EXPECT_TRUE(c("bbb").visible);
    EXPECT_EQ(c("bbb").movie(), "");
    EXPECT_EQ(c("Command1").picture, "");
    EXPECT_EQ(c("Command13").picture, h.contentPath(art + "\\答案按钮\\1.jpg"));
  }
}
