// The load step, the layout pass by group count and tile count, the intro, and the style pass
// with backgrounds, tile pictures and the question backdrop.
#include "round_fixture.h"

using namespace roundtest;

// The group count is matched as text. "8" gives the eight-row layout, but "08" falls through to
// the twelve-row one, as do the unlisted "3" and the empty string. The screen is loaded afresh for
// each case, and rows beyond the last one in use must be parked above the column at -500.
TEST_F(RoundTest, GroupRowsFollowTheGroupCountText) {
  struct Case {
    const char* count;
    int lastRow;          // rows 1..lastRow in use
    double lastLabelTop;  // label of the last row in use
    // With two groups this is -500 although row 2 is in use: its label stays at 2800, while the
    // score boxes are parked and the big boxes take over.
    double lastBoxTop;    // its score box (twips in the column; -500 parked)
    double pairTop;       // correct and wrong buttons of group 1 (twips on the screen)
    // Differs from pairTop only for four groups, where group 1's buttons move to 6800 * kSy and
    // group 12's are parked at -500 * kSy. With two groups both pairs share the lower position.
    double pairTop12;     // those of group 12
    bool bigBoxes;
  } cases[] = {
      {"12", 12, 5280, 5157, 5640, 5640, false},
      {"10", 10, 5037, 4947, 5640, 5640, false},
      {"8", 8, 4794, 4675, 5640, 5640, false},
      {"6", 6, 4680, 4560, 5640, 5640, false},
      {"4", 4, 4200, 4100, 6800 * kSy, -500 * kSy, false},
      {"2", 2, 2800, -500, 6800 * kSy, 6800 * kSy, true},
      {"3", 12, 5280, 5160, 5640, 5640, false},
      {"08", 12, 5280, 5160, 5640, 5640, false},
      {"", 12, 5280, 5160, 5640, 5640, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    openRound();
    std::string last = k.lastRow == 1 ? "la1" : "La" + std::to_string(k.lastRow);
    EXPECT_DOUBLE_EQ(c(last).top, k.lastLabelTop);
    EXPECT_DOUBLE_EQ(c("tt" + std::to_string(k.lastRow)).top, k.lastBoxTop);
    // Twelve rows leave no row 13 to look up, so the parking check runs only for shorter layouts.
    // It covers the first unused row and the last one.
    if (k.lastRow < 12) {
      EXPECT_DOUBLE_EQ(c("La" + std::to_string(k.lastRow + 1)).top, -500);
      EXPECT_DOUBLE_EQ(c("tt12").top, -500);
    }
    // Positions multiplied by kSy are not exact in floating point, hence the tolerance here, while
    // the fixed column positions above are compared exactly.
    EXPECT_NEAR(c("jjf1").top, k.pairTop, 0.01);
    EXPECT_NEAR(c("C01").top, k.pairTop, 0.01);
    EXPECT_NEAR(c("jjf12").top, k.pairTop12, 0.01);
    EXPECT_DOUBLE_EQ(c("jjf1").left, 12720);
    EXPECT_EQ(c("Text8").visible, k.bigBoxes);
    EXPECT_EQ(c("Text9").visible, k.bigBoxes);
    // Another screen is shown before bida1 is unloaded, so the next openRound loads it again and
    // lays it out from the next stored count instead of keeping this case's positions.
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("bida1");
    });
  }
}

// Checks the exact places of the two-group layout. Even group 1, whose label stays in the column
// at 900, has its small score box parked, and Text8 and Text9 stand in for the boxes.
TEST_F(RoundTest, TheTwoGroupLayoutParksEveryScoreBoxAndShowsTheBigOnes) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  openRound();
  EXPECT_DOUBLE_EQ(c("la1").top, 900);
  EXPECT_DOUBLE_EQ(c("tt1").top, -500);
  EXPECT_DOUBLE_EQ(c("Text8").left, 240);
  EXPECT_DOUBLE_EQ(c("Text8").top, 1440);
  EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
  EXPECT_FALSE(click("tt1"));  // parked above the column: out of reach
  EXPECT_TRUE(c("Text8").locked);
}

// Unlike the group count, the tile count is read as a number, so "06" lays out like "6". "abc" and
// the empty string leave the tiles where "10" has them: Command5 is at 7995, 480 in both. Tile n
// and tile n + 12 belong together: with "6", Command18 lies exactly on Command6.
TEST_F(RoundTest, TilesFollowTheTileCountByValue) {
  struct Place {
    const char* control;
    double left, top;  // twips
  };
  struct Case {
    const char* count;
    std::vector<Place> places;
  } cases[] = {
      {"6",
       {{"Command1", 1248 * kSx, 3300 * kSy},
        {"Command6", 9998 * kSx, 3300 * kSy},
        {"Command18", 9998 * kSx, 3300 * kSy},
        {"Command7", 1320, -5000 * kSy},
        {"Command24", 9960, -5000 * kSy}}},
      {"06", {{"Command1", 1248 * kSx, 3300 * kSy}, {"Command12", 9960, -5000 * kSy}}},
      {"8",
       {{"Command4", 9331 * kSx, 2230 * kSy},
        {"Command5", 2098 * kSx, 4150 * kSy},
        {"Command17", 2098 * kSx, 4150 * kSy},
        {"Command9", 4770, -5000 * kSy}}},
      {"12",
       {{"Command8", 3062 * kSx, 4461 * kSy},
        {"Command20", 3062 * kSx, 4461 * kSy},
        {"Command21", 4798 * kSx, 4461 * kSy},
        {"Command6", 10006 * kSx, 2230 * kSy}}},
      {"10", {{"Command5", 7995, 480}, {"Command9", 4770, 3360}, {"Command21", 4800, 3360}}},
      {"abc", {{"Command5", 7995, 480}, {"Command12", 9960, 3360}}},
      {"", {{"Command1", 1920, 1680}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    h.setField(Db::Contest, "shzh", "必答题按钮", k.count);
    openRound();
    for (const Place& p : k.places) {
      EXPECT_NEAR(c(p.control).left, p.left, 0.01) << p.control;
      EXPECT_NEAR(c(p.control).top, p.top, 0.01) << p.control;
    }
    // Tiles 1 to 12 stay enabled for every count, the parked ones included; position alone takes a
    // tile out of play.
    for (int t = 1; t <= 12; ++t) EXPECT_TRUE(c("Command" + std::to_string(t)).enabled);
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("bida1");
    });
  }
}

// Two loads are needed: the first closes the intro by hand and checks that its timer does no harm
// later, the second lets the five seconds run out to pin the exact moment.
TEST_F(RoundTest, TheIntroPlaysFiveSecondsAndCanBeClosedEarlier) {
  rt::Screen& s = h.open("bida1");
  rt::Control& player = s.ctl("dhf1");
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_TRUE(player.playing());
  EXPECT_EQ(player.movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\gereb.swf"));
  EXPECT_EQ(c("ShockwaveFlash1").movie(), h.contentPath("\\答案.swf"));
  EXPECT_FALSE(c("ShockwaveFlash1").playing());  // cues are loaded silent
  EXPECT_FALSE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  h.advance(1);
  // One play comes from the load and one from the first tick, so the count is 2 although only a
  // millisecond has passed.
  EXPECT_EQ(player.playCount(), 2);  // started over on the first tick
  // A millisecond after the first start: the hall hears one start from its beginning.
  EXPECT_EQ(player.heardStarts(), 1);
  ASSERT_TRUE(click("Command38"));
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(player.playing());
  EXPECT_TRUE(click("Command1"));
  // Together with the 1 ms above this reaches 5000 ms after the load, the moment the intro would
  // have ended by itself; it must not reappear.
  h.advance(4999);
  EXPECT_FALSE(c("dh1").visible);

  h.app().dispatch([&] {
    h.app().show("zhujm");
    h.app().unload("bida1");
  });
  h.open("bida1");
  // At 4999 ms the intro is still up, and one more millisecond ends it, which fixes the length at
  // exactly 5000 ms.
  h.advance(4999);
  EXPECT_TRUE(c("dh1").visible);
  h.advance(1);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
}

// Both settings are read as numbers: "03" selects background 3 and "4.0" tile set 4. Background
// values 7, 0 and "abc" give no movie, and the control is still shown, merely empty.
TEST_F(RoundTest, TheStylePassAppliesBackgroundAndTilePictures) {
  const std::string base = "\\动画录像图片存放处\\片头背景动画\\";
  // The picture files have to exist before the screen opens, because a missing file leaves the
  // tile without a picture.
  for (int k = 1; k <= 12; ++k) touch(h, base + "按钮4\\" + std::to_string(k) + ".jpg");
  touch(h, base + "答案按钮\\1.jpg");
  struct Case {
    const char* background;
    const char* tileSet;
    const char* movie;  // "" = none
    bool tilePictures;  // set 4 (its files exist)
  } cases[] = {
      {"3", "4", "使用背景\\小背景3.swf", true},
      {"03", "4.0", "使用背景\\小背景3.swf", true},
      {"7", "0", "", false},
      {"0", "5", "", false},
      {"abc", "", "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.background);
    h.setField(Db::Contest, "shzh", "个人必答小背景", k.background);
    h.setField(Db::Contest, "shzh", "必答按钮选择", k.tileSet);
    h.open("bida1");
    // The style pass runs on the first tick after the load, so the background is still hidden here
    // and everything it sets is checked only after advancing 1 ms.
    EXPECT_FALSE(c("bbb").visible);
    h.advance(1);
    EXPECT_TRUE(c("bbb").visible);
    EXPECT_EQ(c("bbb").movie(), *k.movie ? h.contentPath(base + k.movie) : "");
    EXPECT_FALSE(c("bbb").playing());
    EXPECT_EQ(c("Command1").picture, k.tilePictures ? h.contentPath(base + "按钮4\\1.jpg") : "");
    EXPECT_EQ(c("Command12").picture, k.tilePictures ? h.contentPath(base + "按钮4\\12.jpg") : "");
    EXPECT_EQ(c("Command24").picture, h.contentPath(base + "答案按钮\\1.jpg"));  // in every case
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("bida1");
    });
  }
}

// No picture file is created here, so set 2 is chosen but neither question nor answer tiles get a
// picture. The tile must still open its question.
TEST_F(RoundTest, MissingPicturesLeaveTheTilesEmpty) {
  h.setField(Db::Contest, "shzh", "必答按钮选择", "2");
  openRound();
  EXPECT_EQ(c("Command1").picture, "");
  EXPECT_EQ(c("Command13").picture, "");
  EXPECT_TRUE(click("Command1"));
}

TEST_F(RoundTest, StyleMenusStoreTheChoiceAndDressUsedTilesToo) {
  const std::string base = "\\动画录像图片存放处\\片头背景动画\\";
  touch(h, base + "按钮2\\3.jpg");
  h.setField(Db::Contest, "shzh", "个人必答小背景", "2");
  openRound();
  // Tile 3 is used up first, so that the restyling meets a disabled tile with its answer tile,
  // Command15, in view. The new picture must arrive without enabling the one or hiding the other.
  click("Command3");
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格2"));
  // The choice is in the database as soon as the menu returns, whereas the pictures follow on the
  // next tick.
  EXPECT_EQ(h.field(Db::Contest, "shzh", "必答按钮选择"), "2");
  h.advance(1);
  EXPECT_EQ(c("Command3").picture, h.contentPath(base + "按钮2\\3.jpg"));
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);
  // Choosing a tile style leaves the background at the stored 2; the two menus work independently.
  EXPECT_EQ(c("bbb").movie(), h.contentPath(base + "使用背景\\小背景2.swf"));
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画6"));
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath(base + "使用背景\\小背景6.swf"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "个人必答小背景"), "6");
}

TEST_F(RoundTest, TheQuestionBackdropStartsFiveSecondsAfterTheLoad) {
  h.open("bida1");
  h.advance(4999);
  EXPECT_EQ(c("bjflash").movie(), "");
  h.advance(1);
  EXPECT_EQ(c("bjflash").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
  EXPECT_TRUE(c("bjflash").playing());
}

TEST(RoundWithoutData, RunsAndSaysWhatIsMissing) {
  // The harness is built here rather than by the fixture, since the round has to start with
  // nothing to read.
  Harness h(false);  // no content folder, no databases
  h.open("bida1");
  h.advance(5000);
  rt::Control& line = h.ctl("bida1", "lblProblem");
  EXPECT_TRUE(line.visible);
  EXPECT_NE(line.text().find("成绩"), std::string::npos);
  EXPECT_TRUE(h.click("bida1", "Command1"));
  EXPECT_EQ(h.ctl("bida1", "Text1").text(), "");
  EXPECT_TRUE(h.click("bida1", "Command25"));
  // The clock already shows 00:59 right after the click, before any time has been advanced.
  EXPECT_EQ(h.ctl("bida1", "Label1").text(), "00:59");
  EXPECT_TRUE(h.click("bida1", "jjf1"));  // no score was read: none is invented from nothing
  EXPECT_EQ(h.ctl("bida1", "tt1").text(), "");
  EXPECT_NE(line.text().find("不能评分"), std::string::npos);
  // Longer than the 59 seconds left, so the countdown also runs out without data before the round
  // is asked to move on.
  h.advance(61000);
  EXPECT_TRUE(h.menu("bida1", "顺序>确定"));  // no programme number: the round stays
  EXPECT_TRUE(h.shown("bida1"));
  EXPECT_FALSE(h.app().ended());
}

// Here the bank can be reached but holds no questions. The problem line names it, and both tile 1
// and its answer tile, Command13, still respond and leave their texts empty.
TEST_F(RoundTest, AnEmptyBankOpensEmptyQuestionsAndSaysSo) {
  fillBank(h, "第一轮b", {});
  openRound();
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("第一轮b"), std::string::npos);
  ASSERT_TRUE(click("Command1"));
  EXPECT_EQ(c("Text1").text(), "");
  ASSERT_TRUE(click("Command13"));
  EXPECT_EQ(c("Text2").text(), "");
}
