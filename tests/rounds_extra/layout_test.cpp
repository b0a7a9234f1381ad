// The tie-break screen's start-up: its one row of five tiles, the group rows by the group count,
// the question offset, the background and the tile pictures with the two style menus.
#include "extra_fixture.h"

using namespace extratest;

// The count of 8 is there to be ignored. Tiles stand 1736 apart, and each answer tile has the
// place of its question tile; they do not clash because the answer tile starts hidden.
TEST_F(ExtraTest, FiveTilesInOneRowWhateverTheTileCount) {
  h.setField(Db::Contest, "shzh", "抢答题按钮", "8");
  openRound();
  const double lefts[] = {1926, 3662, 5398, 7134, 8870};
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    for (const std::string& name : {"Command" + std::to_string(k), "Command" + std::to_string(12 + k)}) {
      EXPECT_EQ(c(name).left, lefts[k - 1]);
      EXPECT_EQ(c(name).top, 2500);
      EXPECT_EQ(c(name).width, 1396);
      EXPECT_EQ(c(name).height, 680);
    }
    EXPECT_TRUE(c("Command" + std::to_string(k)).visible);
    EXPECT_TRUE(c("Command" + std::to_string(k)).enabled);
    EXPECT_FALSE(c("Command" + std::to_string(12 + k)).visible);
  }
  // The fixture switches the rotation off, hence an offset of 0.
  EXPECT_EQ(c("Text14").text(), "0");
}

// Counts 2, 4 and 12 have rows of their own, and groups past a count of 2 or 4 are parked at -500.
// "5" and "03" both get twelve rows at slightly uneven steps, even though they name fewer groups.
// The right and wrong buttons of all twelve groups share one top, also those of parked groups, so
// their height does not tell which groups take part.
TEST(ExtraLayout, GroupRowsFollowTheGroupCount) {
  struct Case {
    const char* count;
    std::vector<double> labelTops, boxTops;  // groups 1 to 12
    double pairTop;
    bool bigBoxes;
  } cases[] = {
      {"2",
       {900, 2800, -500, -500, -500, -500, -500, -500, -500, -500, -500, -500},
       std::vector<double>(12, -500),
       6800,
       true},
      {"4",
       {900, 2000, 3100, 4200, -500, -500, -500, -500, -500, -500, -500, -500},
       {800, 1900, 3000, 4100, -500, -500, -500, -500, -500, -500, -500, -500},
       6800,
       false},
      {"12",
       {330, 780, 1230, 1680, 2130, 2580, 3030, 3480, 3930, 4380, 4830, 5280},
       {240, 687, 1134, 1581, 2028, 2475, 2922, 3369, 3816, 4263, 4710, 5157},
       5640,
       false},
      {"5",
       {330, 810, 1260, 1695, 2145, 2595, 3045, 3495, 3930, 4380, 4830, 5280},
       {240, 690, 1140, 1575, 2025, 2475, 2925, 3375, 3810, 4260, 4710, 5160},
       5640,
       false},
      {"03",
       {330, 810, 1260, 1695, 2145, 2595, 3045, 3495, 3930, 4380, 4830, 5280},
       {240, 690, 1140, 1575, 2025, 2475, 2925, 3375, 3810, 4260, 4710, 5160},
       5640,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    Harness h;
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    h.open("jst");
    // The 20 ms cover the start-up layout; the intro need not end for positions to be read.
    h.advance(20);
    for (int g = 1; g <= 12; ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(h.ctl("jst", labelName(g)).top, k.labelTops[g - 1]);
      EXPECT_EQ(h.ctl("jst", "tt" + std::to_string(g)).top, k.boxTops[g - 1]);
      EXPECT_EQ(h.ctl("jst", "jjf" + std::to_string(g)).top, k.pairTop);
      EXPECT_EQ(h.ctl("jst", wrongName(g)).top, k.pairTop);
    }
    rt::Control& big1 = h.ctl("jst", "Text8");
    rt::Control& big2 = h.ctl("jst", "Text9");
    EXPECT_EQ(big1.visible, k.bigBoxes);
    EXPECT_EQ(big2.visible, k.bigBoxes);
    if (k.bigBoxes) {
      EXPECT_EQ(big1.left, 240);
      EXPECT_EQ(big1.top, 1440);
      EXPECT_EQ(big2.top, 3480);
    }
  }
}

// The ways of choosing a group act differently on the big boxes: a click on Text9 and a buzz
// recolour both, while a click on a label changes the labels and leaves them. Starting from 40, a
// correct answer adds 2.
TEST_F(ExtraTest, TheTwoGroupLayoutColoursTheBigBoxes) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  h.setField(Db::Contest, "01", "成绩", "40");
  openRound();
  EXPECT_EQ(c("Text8").text(), "40");
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  ASSERT_TRUE(click("la1"));  // the label form leaves the big boxes' colours
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(redLabels(), std::vector<int>{1});
  type("1");  // a buzz of group 1 recolours them
  EXPECT_EQ(c("Text8").fore, 0xFFu);
  EXPECT_EQ(c("Text9").fore, 0xFF0000u);
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(c("Text8").text(), "42");
}

// Backgrounds 3 and 6 have a movie of their own, while 7 and x fall back to bj.swf. Picture styles
// 2 and 4 name a folder, while 0 and 四 leave the question tiles bare. The answer tiles show the
// same picture whatever the style.
TEST(ExtraStyle, BackgroundAndTilePicturesFromTheSettings) {
  struct Case {
    const char* background;
    const char* pictures;
    const char* movie;    // of bbb
    const char* tileSet;  // folder of the question tiles' pictures, "" = none
  } cases[] = {
      {"3", "2", "\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景3.swf", "按钮2"},
      {"7", "0", "\\动画录像图片存放处\\片头背景动画\\bj.swf", ""},
      {"x", "四", "\\动画录像图片存放处\\片头背景动画\\bj.swf", ""},
      {"6", "4", "\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景6.swf", "按钮4"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.background);
    Harness h;
    // Both picture sets exist in every case, so an empty picture comes from the setting and not
    // from an absent file.
    for (const char* set : {"按钮2", "按钮4"})
      for (int t = 1; t <= 5; ++t)
        touch(h, std::string("\\动画录像图片存放处\\片头背景动画\\") + set + "\\" + std::to_string(t) + ".jpg");
    touch(h, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
    h.setField(Db::Contest, "shzh", "加赛小背景", k.background);
    h.setField(Db::Contest, "shzh", "加赛按钮选择", k.pictures);
    h.open("jst");
    h.advance(20);
    EXPECT_TRUE(h.ctl("jst", "bbb").visible);
    EXPECT_EQ(h.ctl("jst", "bbb").movie(), h.contentPath(k.movie));
    // The background movie is loaded but stands still.
    EXPECT_FALSE(h.ctl("jst", "bbb").playing());
    for (int t = 1; t <= 5; ++t) {
      SCOPED_TRACE(t);
      std::string expected = *k.tileSet ? h.contentPath(std::string("\\动画录像图片存放处\\片头背景动画\\") +
                                                        k.tileSet + "\\" + std::to_string(t) + ".jpg")
                                        : "";
      EXPECT_EQ(h.ctl("jst", "Command" + std::to_string(t)).picture, expected);
      EXPECT_EQ(h.ctl("jst", "Command" + std::to_string(12 + t)).picture,
                h.contentPath("\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg"));
    }
  }
}

TEST_F(ExtraTest, StyleMenusReloadThePicturesAndStoreTheChoice) {
  // The pictures have to exist before the menu choice loads them.
  for (int t = 1; t <= 5; ++t) touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮2\\" + std::to_string(t) + ".jpg");
  openRound();
  // Two tiles are used up first so that the reload can be seen to keep them disabled.
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Command2"));
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格2"));
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画5"));
  // Both choices are in the database right after the menu clicks, without leaving the screen; the
  // pictures are checked 1 ms later.
  EXPECT_EQ(h.field(Db::Contest, "shzh", "加赛按钮选择"), "2");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "加赛小背景"), "5");
  h.advance(1);
  for (int t = 1; t <= 5; ++t)
    EXPECT_EQ(c("Command" + std::to_string(t)).picture,
              movie("\\动画录像图片存放处\\片头背景动画\\按钮2\\" + std::to_string(t) + ".jpg"))
        << t;
  EXPECT_FALSE(c("Command1").enabled);  // the used tiles stay used
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_EQ(c("bbb").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景5.swf"));
}
