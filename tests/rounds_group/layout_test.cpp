// The group-question screen's tile grid and layout pass by its own tile count and the group count,
// and its style pass from its own background and tile-picture settings.
#include "group_fixture.h"

using namespace grouptest;

TEST_F(GroupTest, TilesFollowTheGroupRoundsTileCount) {
  struct Place {
    const char* control;
    double left, top;  // screen units
  };
  struct Case {
    const char* count;
    std::vector<Place> places;
  } cases[] = {
      // Six tiles change only the Tops: the Lefts stay those of the grid.
      {"6",
       {{"Command1", 1326, 3300},
        {"Command6", 10006, 3300},
        {"Command18", 10006, 3300},
        {"Command7", 1326, -5000},
        {"Command24", 10006, -5000}}},
      {"06", {{"Command2", 3062, 3300}, {"Command12", 10006, -5000}}},
      {"8",
       {{"Command4", 9331, 2230},
        {"Command5", 2098, 4150},
        {"Command20", 9331, 4150},
        {"Command9", 4798, -5000},
        {"Command21", 4798, -5000}}},
      // Twelve, or any other count, keeps the load step's grid of two rows of six.
      {"12", {{"Command7", 1326, 4461}, {"Command20", 3062, 4461}, {"Command6", 10006, 2230}}},
      {"7", {{"Command12", 10006, 4461}}},
      {"abc", {{"Command8", 3062, 4461}, {"Command24", 10006, 4461}}},
      {"", {{"Command1", 1326, 2230}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    h.setField(Db::Contest, "shzh", "小组题按钮", k.count);
    h.setField(Db::Contest, "shzh", "必答题按钮", "6");  // the required rounds' count plays no part
    openRound();
    for (const Place& p : k.places) {
      EXPECT_NEAR(c(p.control).left, p.left * kSx, 0.01) << p.control;
      EXPECT_NEAR(c(p.control).top, p.top * kSy, 0.01) << p.control;
    }
    leave();
  }
}

TEST_F(GroupTest, GroupRowsFollowTheGroupCountText) {
  struct Case {
    const char* count;
    int lastRow;          // rows 1..lastRow in use
    double lastLabelTop;  // twips in the column
    double lastBoxTop;    // -500: parked
    double pairTop;       // every pair, group 12's included (twips on the screen)
    bool bigBoxes;
  } cases[] = {
      {"12", 12, 5280, 5157, 5640, false},     {"10", 10, 5037, 4947, 5640, false},
      {"8", 8, 4794, 4675, 5640, false},       {"6", 6, 4680, 4560, 5640, false},
      {"4", 4, 4200, 4100, 6800 * kSy, false},  // every pair moves, none is parked
      {"2", 2, 2800, -500, 6800 * kSy, true},  {"012", 12, 5280, 5160, 5640, false},  // no match: the design places
      {"3", 12, 5280, 5160, 5640, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    openRound();
    std::string last = k.lastRow == 1 ? "la1" : "La" + std::to_string(k.lastRow);
    EXPECT_DOUBLE_EQ(c(last).top, k.lastLabelTop);
    EXPECT_DOUBLE_EQ(c("tt" + std::to_string(k.lastRow)).top, k.lastBoxTop);
    if (k.lastRow < 12) {
      EXPECT_DOUBLE_EQ(c("La" + std::to_string(k.lastRow + 1)).top, -500);
    }
    for (const char* pair : {"jjf1", "C01", "jjf12", "C12"}) EXPECT_NEAR(c(pair).top, k.pairTop, 0.01) << pair;
    EXPECT_EQ(c("Text8").visible, k.bigBoxes);
    EXPECT_DOUBLE_EQ(c("la1").left, 120);
    leave();
  }
}

TEST_F(GroupTest, TheTwoGroupLayoutJudgesThroughTheBigScoreBoxes) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  h.setField(Db::Contest, "01", "成绩2", "40");
  openRound();
  EXPECT_DOUBLE_EQ(c("Text9").left, 240);
  EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
  EXPECT_FALSE(click("tt2"));  // parked out of reach
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(c("qq3").text(), "②");
  ASSERT_TRUE(click("la1"));  // a label leaves the big boxes' colours
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  ASSERT_TRUE(click("Text9"));
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(c("Text9").text(), "50");
  EXPECT_EQ(score(2), "50");
}

TEST_F(GroupTest, TheStylePassReadsTheGroupRoundsOwnSettings) {
  struct Case {
    const char* background;
    const char* pictures;
    const char* movie;  // below the content folder's 片头背景动画
    const char* tile5;  // empty: no picture
  } cases[] = {
      {"3", "2", "\\使用背景\\小背景3.swf", "\\按钮2\\5.jpg"},
      {"03", "4.0", "\\使用背景\\小背景3.swf", "\\按钮4\\5.jpg"},
      {"7", "5", "\\bj.swf", ""},
      {"", "x", "\\bj.swf", ""},
  };
  const std::string art = "\\动画录像图片存放处\\片头背景动画";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.background);
    h.setField(Db::Contest, "shzh", "小组必答小背景", k.background);
    h.setField(Db::Contest, "shzh", "小组必答按钮选择", k.pictures);
    h.setField(Db::Contest, "shzh", "个人必答小背景", "1");
    h.setField(Db::Contest, "shzh", "必答按钮选择", "1");
    for (const char* file : {"\\按钮2\\5.jpg", "\\按钮4\\5.jpg", "\\按钮1\\5.jpg", "\\答案按钮\\1.jpg"})
      roundtest::touch(h, art + file);
    openRound();
    EXPECT_EQ(c("bbb").movie(), media(art + k.movie));
    EXPECT_EQ(c("Command5").picture, *k.tile5 ? media(art + k.tile5) : "");
    EXPECT_EQ(c("Command17").picture, media(art + "\\答案按钮\\1.jpg"));
    leave();
  }
}

TEST_F(GroupTest, AButtonStyleChosenInPlayDressesUsedTilesAndResetsTheBackground) {
  const std::string art = "\\动画录像图片存放处\\片头背景动画";
  h.setField(Db::Contest, "shzh", "小组必答小背景", "4");
  roundtest::touch(h, art + "\\按钮3\\2.jpg");
  openRound();
  ASSERT_TRUE(click("Command2"));
  c("bbb").setMovie("elsewhere.swf");
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格3"));
  EXPECT_EQ(setting("小组必答按钮选择"), "3");
  h.advance(1);
  EXPECT_EQ(c("Command2").picture, media(art + "\\按钮3\\2.jpg"));
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_EQ(c("bbb").movie(), media(art + "\\使用背景\\小背景4.swf"));
}
