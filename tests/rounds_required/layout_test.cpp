// Start-up of the second and third required rounds: the passes and when they run, the tile and
// group layouts in the screens' own units, the question panel's two views, and the style menus.
#include "required_fixture.h"

using namespace requiredtest;

namespace {

// gtest ties TEST_P cases to an instantiation by suite name. The subclass adds no members, but its
// own name keeps the layout cases apart from those play_test.cpp instantiates on
// RequiredRoundTest.
class RequiredLayoutTest : public RequiredRoundTest {};
INSTANTIATE_TEST_SUITE_P(Rounds, RequiredLayoutTest, ::testing::Values(kRound2, kRound3), printRound);

}  // namespace

// The advances add up to points on one time line after the load: 1, 9, 10 and 5000 ms. Each group
// of checks belongs to its own point, so changing one advance shifts every later one.
TEST_P(RequiredLayoutTest, TheStartUpPassesRunAfterTheRecordsAreRead) {
  // Groups 1 and 12 get different scores so that the display tells them apart: were it to follow
  // the box filled last, qq4 would read 85 instead of 70.
  h.setField(Db::Contest, "01", "成绩", "70");
  h.setField(Db::Contest, "01", "成绩12", "85");
  h.open(r.screen);
  EXPECT_EQ(c("qq4").text(), "70");  // group 1 is current, whichever score box was filled last
  EXPECT_EQ(c("Text8").text(), "70");
  h.advance(1);
  EXPECT_EQ(c("qq4").text(), "70");  // group 1, by the start-group pass
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_TRUE(c("jjf1").visible);
  EXPECT_TRUE(c("C01").visible);
  EXPECT_EQ(c("la1").fore, 0xFFu);
  // 1 + 8 = 9 ms, one short of the layout pass, so Text14 must still hold its earlier text. The
  // next single millisecond brings the change, which pins the pass to 10 ms.
  h.advance(8);
  EXPECT_EQ(c("Text14").text(), "01随机");
  h.advance(1);  // the layout pass, 10 ms after the load
  EXPECT_EQ(c("Text14").text(), "0");
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(c("Command" + std::to_string(k)).enabled);
  EXPECT_EQ(c("bjflash").movie(), "");
  h.advance(4990);
  EXPECT_EQ(c("bjflash").movie(), content("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
  EXPECT_FALSE(c("dh1").visible);
}

// A question tile K and its answer tile K + 12 share one place, as Command6 and Command18 do, so
// the tables check both numbers. A top of -5000 puts a tile the count doesn't use above the
// visible area.
TEST_P(RequiredLayoutTest, TilesFollowTheTileCountInTheScreensUnits) {
  struct Place {
    const char* tile;
    double left, top;  // twips
  };
  struct Case {
    const char* count;
    std::vector<Place> places;
  };
  // A value with a factor is in the screen's units, and one without is already in twips. On bida2
  // the six-tile row is 3300 * 0.753058 = 2485.09 twips, while its columns 960 and 9600 are
  // expected unscaled on both screens.
  const double sx = r.sx, sy = r.sy;
  // "08" gives eight tiles, since Command9 is moved away. "10" and the empty text both leave
  // Command1 at 960, 1560 with no scaling.
  const Case cases[] = {
      // Six tiles keep their design columns.
      {"6",
       {{"Command1", 960, 3300 * sy},
        {"Command6", 9600, 3300 * sy},
        {"Command18", 9600, 3300 * sy},
        {"Command7", 960, -5000 * sy},
        {"Command24", 9600, -5000 * sy}}},
      {"08",
       {{"Command1", 2098 * sx, 2230 * sy},
        {"Command5", 2098 * sx, 4150 * sy},
        {"Command20", 9331 * sx, 4150 * sy},
        {"Command9", 4410, -5000 * sy}}},
      {"12",
       {{"Command2", 3062 * sx, 2230 * sy}, {"Command8", 3062 * sx, 4461 * sy}, {"Command24", 10006 * sx, 4461 * sy}}},
      {"10", {{"Command1", 960, 1560}, {"Command12", 9600, 3240}, {"Command24", 9600, 3240}}},
      {"", {{"Command1", 960, 1560}, {"Command7", 960, 3240}}},
  };
  // The count has to be stored before the screen opens, because the layout is done during
  // start-up. Going back to the console at the end lets the next case open the round again with
  // its own count.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("tile count '") + k.count + "'");
    h.setField(Db::Contest, "shzh", "必答题按钮", k.count);
    openRound();
    for (const Place& p : k.places) {
      EXPECT_NEAR(c(p.tile).left, p.left, 0.01) << p.tile;
      EXPECT_NEAR(c(p.tile).top, p.top, 0.01) << p.tile;
    }
    ASSERT_TRUE(menu("返回>主界面"));
  }
}

// The count is matched as text, unlike the tile count: "8" sends La9 and tt12 up to -500, while
// "08" isn't taken for eight and leaves La12 at 5280 and tt12 at 5160.
TEST_P(RequiredLayoutTest, GroupRowsFollowTheGroupCountAsText) {
  struct Place {
    const char* control;
    double top;
  };
  struct Case {
    const char* count;
    std::vector<Place> places;
    // True only for two groups, where Text8 and Text9 stand in for tt1 and tt2, which go to -500.
    bool bigBoxes;
    bool pairsMoved;
  };
  const Case cases[] = {
      {"12", {{"La2", 780}, {"tt2", 687}, {"La12", 5280}, {"tt12", 5157}}, false, false},
      {"8", {{"La5", 3048}, {"tt8", 4675}, {"La9", -500}, {"tt12", -500}}, false, false},
      {"4", {{"La4", 4200}, {"tt4", 4100}, {"La5", -500}, {"tt5", -500}}, false, true},
      {"2", {{"la1", 900}, {"La2", 2800}, {"tt1", -500}, {"tt2", -500}, {"La3", -500}}, true, true},
      {"08", {{"La2", 810}, {"tt2", 690}, {"La12", 5280}, {"tt12", 5160}}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("group count '") + k.count + "'");
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    openRound();
    for (const Place& p : k.places) EXPECT_DOUBLE_EQ(c(p.control).top, p.top) << p.control;
    EXPECT_DOUBLE_EQ(c("La2").left, 120);
    EXPECT_EQ(c("Text8").visible, k.bigBoxes);
    EXPECT_EQ(c("Text9").visible, k.bigBoxes);
    if (k.bigBoxes) {
      EXPECT_DOUBLE_EQ(c("Text8").left, 240);
      EXPECT_DOUBLE_EQ(c("Text8").top, 1440);
      EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
    }
    // With four or two groups all twelve pairs move down together, the unused ones included.
    double pairTop = k.pairsMoved ? 6800 * r.sy : r.pairTop;
    // The first and last pairs stand for the whole row. On bida2 a moved pair is at 6800 *
    // 0.753058 = 5120.79 twips, and an unmoved one keeps its design 5640.
    for (const char* button : {"jjf1", "C01", "jjf12", "C12"}) EXPECT_NEAR(c(button).top, pairTop, 0.01) << button;
    ASSERT_TRUE(menu("返回>主界面"));
  }
}

TEST_P(RequiredLayoutTest, ZoomingSwitchesThePanelBetweenItsTwoViews) {
  const double sx = r.sx, sy = r.sy;
  openRound();
  EXPECT_DOUBLE_EQ(c("aaaa").left, r.clockLeft);  // the design place until the first return
  EXPECT_DOUBLE_EQ(c("aaaa").top, r.clockTop);
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Text1"));
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_EQ(c("Text3").text(), question(1));
  EXPECT_DOUBLE_EQ(c("Text3").height, 9995);
  EXPECT_TRUE(c("bjtp").visible);
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_NEAR(c("timuxianshi").width, 12673 * sx, 0.01);
  EXPECT_NEAR(c("timuxianshi").height, 14361 * sy, 0.01);
  EXPECT_NEAR(c("aaaa").left, 12645 * sx, 0.01);
  EXPECT_NEAR(c("aaaa").top, 11300 * sy, 0.01);
  EXPECT_FALSE(click("Command2"));  // the enlarged panel covers the tiles

  // The return does not restore the design place of the clock but sets a new one. The small panel
  // starts at 7967.514 and is 6393.93 high, so it ends at about 14361, the height of the enlarged
  // view.
  ASSERT_TRUE(click("Text3"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_DOUBLE_EQ(c("Text1").height, 3885);
  EXPECT_NEAR(c("timuxianshi").top, 7967.514 * sy, 0.01);
  EXPECT_NEAR(c("timuxianshi").height, 6393.93 * sy, 0.01);
  EXPECT_NEAR(c("aaaa").left, 4924.66 * sx, 0.01);
  EXPECT_NEAR(c("aaaa").top, 6055 * sy, 0.01);

  // Entering and leaving the enlarged answer never moves the clock.
  ASSERT_TRUE(click("Command13"));
  ASSERT_TRUE(click("Text2"));
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_EQ(c("Text2e").text(), answer(1));
  EXPECT_NEAR(c("aaaa").top, 6055 * sy, 0.01);
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_NEAR(c("aaaa").top, 6055 * sy, 0.01);
}

// The whole-number twips are written out here and not derived from kRound2, so a wrong scale can't
// cancel itself out on both sides. The tolerance of 0.5 allows for rounding: 11300 * 0.753058 =
// 8509.56 is accepted as 8510.
TEST(SecondRequiredRound, ItsPlacesComeOutAsTheTwipsOfTheShowsDisplay) {
  // The screen's own units through its scale give back the twips the display was laid out in.
  Harness h;
  h.setField(Db::Contest, "shzh", "必答题按钮", "6");
  h.setField(Db::Contest, "shzh", "小组数", "4");
  h.open("bida2");
  h.advance(5000);
  auto c = [&h](const char* name) -> rt::Control& { return h.ctl("bida2", name); };
  EXPECT_NEAR(c("Command1").top, 2485, 0.5);
  EXPECT_NEAR(c("Command7").top, -3765, 0.5);
  EXPECT_NEAR(c("jjf1").top, 5121, 0.5);
  ASSERT_TRUE(h.click("bida2", "Command1"));
  ASSERT_TRUE(h.click("bida2", "Text1"));
  EXPECT_NEAR(c("aaaa").left, 12587, 0.5);
  EXPECT_NEAR(c("aaaa").top, 8510, 0.5);
  ASSERT_TRUE(h.click("bida2", "Text3"));
  EXPECT_NEAR(c("timuxianshi").top, 6000, 0.5);
  EXPECT_NEAR(c("timuxianshi").width, 12615, 0.5);
  EXPECT_NEAR(c("timuxianshi").height, 4815, 0.5);
  EXPECT_NEAR(c("aaaa").left, 4902, 0.5);
  EXPECT_NEAR(c("aaaa").top, 4560, 0.5);
}

TEST_P(RequiredLayoutTest, StyleMenusStoreTheirChoiceAndRunTheStylePassAgain) {
  roundtest::touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮2\\1.jpg");
  roundtest::touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮2\\12.jpg");
  h.setField(Db::Contest, "shzh", "个人必答小背景", "7");  // no such background: bj.swf stays
  openRound();
  EXPECT_EQ(c("bbb").movie(), content("\\动画录像图片存放处\\片头背景动画\\bj.swf"));
  // Start-up enables the tiles, so one is used up before the menus run. If a style choice repeated
  // that step, Command3 would come back and its answer tile Command15 would not be left showing.
  ASSERT_TRUE(click("Command3"));
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画3"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "个人必答小背景"), "3");  // stored at once
  // The menu stores the choice immediately, but the picture changes only when the style pass runs,
  // so the clock must move before the movie is checked.
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), content("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景3.swf"));
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格2"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "必答按钮选择"), "2");
  h.advance(1);
  EXPECT_EQ(c("Command1").picture, content("\\动画录像图片存放处\\片头背景动画\\按钮2\\1.jpg"));
  EXPECT_EQ(c("Command12").picture, content("\\动画录像图片存放处\\片头背景动画\\按钮2\\12.jpg"));
  EXPECT_FALSE(c("Command3").enabled);  // a used tile stays used
  EXPECT_TRUE(c("Command15").visible);
}
