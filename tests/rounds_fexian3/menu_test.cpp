// The 30-point screen's menus: switching among the risk screens with the state kept, the end-game
// exits that unload all three, programme 8's returns, the return to the console, the styles and
// the media items.
#include <filesystem>
#include <fstream>

#include "fexian3_fixture.h"

using namespace fexian3test;

TEST_F(Fexian3Test, SwitchingTheStakeKeepsTheStateAndLeavesAnEmptyBox) {
  writeAllFiles();
  h.setField(Db::Contest, "shzh", "风险30分时间", "30");
  openRisk30();
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("Command5"));
  ASSERT_TRUE(click("Command25"));
  // The clock must be running when the stake is switched, so that the checks below show the switch
  // itself stopping it.
  h.advance(2000);
  ASSERT_TRUE(menu("选择分数>十分风险题"));
  EXPECT_TRUE(h.shown("fexian1"));
  EXPECT_FALSE(h.shown("fexian3"));
  ASSERT_TRUE(h.loaded("fexian3"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("Label1").visible);
  EXPECT_EQ(c("Label1").text(), "00:120");
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_EQ(c("Text2").text(), "");
  EXPECT_FALSE(c("Text1").visible);
  // Longer than the 30 seconds set above, so a clock still running behind the hidden screen would
  // have brought its time-up picture into sh8.
  h.advance(40000);  // hidden: no time-up comes
  EXPECT_FALSE(c("sh8").visible);

  // Back through the 10-point screen's item: no load step, no layout pass.
  ASSERT_TRUE(h.menu("fexian1", "选择分数>三十分风险题"));
  EXPECT_TRUE(h.shown("fexian3"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_FALSE(c("Command5").enabled);
  EXPECT_TRUE(c("Command17").visible);
  EXPECT_TRUE(c("Text2").visible);
  ASSERT_TRUE(click("Text2"));  // the empty box does not enlarge
  EXPECT_FALSE(c("Text3").visible);
  EXPECT_TRUE(c("Text2").visible);
  // Command17 is the answer tile of tile 5. The text keeps the CR LF of the file, so the
  // comparison includes it.
  ASSERT_TRUE(click("Command17"));  // the answer goes into the hidden question box
  EXPECT_EQ(c("Text1").text(), "答5\r\n");
  EXPECT_FALSE(c("Text1").visible);
  ASSERT_TRUE(click("Command6"));  // a question tile shows the question box again
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);

  // Its own item is greyed; the 20-point item loads that screen once and keeps it.
  ASSERT_NE(item("选择分数>三十分风险题"), nullptr);
  // The item was found just above, so a false result here means that it refuses the click, not
  // that its path is wrong.
  EXPECT_FALSE(menu("选择分数>三十分风险题"));
  ASSERT_TRUE(menu("选择分数>二十分风险题"));
  EXPECT_TRUE(h.shown("fexian2"));
  EXPECT_FALSE(h.shown("fexian3"));
  EXPECT_TRUE(h.loaded("fexian1"));
}

TEST_F(Fexian3Test, EveryEndGameExitUnloadsTheThreeRiskScreens) {
  struct Exit {
    const char* programme;
    const char* path;
    const char* target;
  };
  // The callback prepares each case by visiting the 20-point screen and coming back. Without that
  // detour fexian2 would never be loaded, and finding it unloaded after the exit would prove
  // nothing.
  expectExits<Exit>(
      {
          {"1", "顺序>结束>确定", "chji5"},
          {"12", "顺序>结束>确定", "chji5"},
          {"1", "顺序>加赛>确定", "jst"},
          {"12", "顺序>论述题", "lunshu"},
          {"12", "返回>主界面", "zhujm"},
      },
      {"fexian1", "fexian2", "fexian3"}, [this](const Exit& k) {
        h.setField(Db::Contest, "shzh", "程序选择", k.programme);
        openRisk30();
        ASSERT_TRUE(menu("选择分数>二十分风险题"));
        ASSERT_TRUE(h.menu("fexian2", "选择分数>三十分风险题"));
      });
}

TEST_F(Fexian3Test, TheProgrammeDecidesWhichEndGameMenusAreShown) {
  // The programme is compared as text, not as a number: "08" does not show the menus of "8",
  // although the tile count accepts a leading zero. The field second stands for both the 第二轮 and
  // the 第三轮 menu.
  struct Case {
    const char* programme;
    bool second, essay;
  } cases[] = {{"8", true, false}, {"12", false, true}, {"9", false, false}, {"08", false, false}};
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    openAlone();
    EXPECT_EQ(item("第二轮")->visible, k.second) << k.programme;
    EXPECT_EQ(item("第三轮")->visible, k.second) << k.programme;
    EXPECT_EQ(item("顺序>论述题")->visible, k.essay) << k.programme;
    closeRisk();
  }
}

// Unlike a switch of the stake, this way out leaves the clock running. The 20 seconds set here end
// after 21, because the first tick still shows the full time.
TEST_F(Fexian3Test, ProgrammeEightContinuesWithTheScreenHiddenAndItsClockRunning) {
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  h.setField(Db::Contest, "shzh", "风险30分时间", "20");
  openRisk30();
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(menu("第三轮>确定(程序8专用)"));
  EXPECT_TRUE(h.shown("bida3"));
  EXPECT_FALSE(h.shown("fexian3"));
  EXPECT_TRUE(h.loaded("fexian3"));
  EXPECT_TRUE(h.loaded("fexian1"));
  EXPECT_TRUE(c("aaaa").visible);
  h.advance(21000);
  EXPECT_FALSE(c("aaaa").visible);  // the time-up ran unseen
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
}

// No time passes between the typing and the menu click, so the score must be stored by the leaving
// itself and cannot come from a later tick.
TEST_F(Fexian3Test, ReturningToTheConsoleStoresATypedScore) {
  openRisk30();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt4"));
  // Three backspaces clear a score of up to three digits, such as 100, so that 77 is not added to
  // its end.
  for (int i = 0; i < 3; ++i) h.key('\b');
  h.type("77");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_EQ(score(4), "77");
  for (const char* s : {"fexian1", "fexian2", "fexian3"}) EXPECT_FALSE(h.loaded(s)) << s;
}

TEST_F(Fexian3Test, StyleItemsStoreTheSharedSettingAndRedressOnlyThisScreen) {
  openRisk30();
  // Kept from before the choice, to show that the 10-point screen stays as it was although the
  // stored setting is shared.
  const std::string fexian1Tile = h.ctl("fexian1", "Command9").picture;
  // The pictures exist, as a show's content folder has them.
  for (int k = 1; k <= 12; ++k) {
    std::string path = h.contentPath("\\动画录像图片存放处\\片头背景动画\\按钮3\\" + std::to_string(k) + ".jpg");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "jpg";
  }
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格3"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险按钮选择"), "3");
  // The new style is applied just after the menu click, not within it, so a moment has to pass
  // before the pictures are checked.
  h.advance(1);
  EXPECT_EQ(c("Command9").picture, h.contentPath("\\动画录像图片存放处\\片头背景动画\\按钮3\\9.jpg"));
  EXPECT_EQ(h.ctl("fexian1", "Command9").picture, fexian1Tile);
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画3"));
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景3.swf"));
}

TEST_F(Fexian3Test, MediaItemsPlayTheThirtyPointFilesAndPanelsClose) {
  openAlone();
  ASSERT_TRUE(menu("播放>动画2"));
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\风险题\\风险30分动画2.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  // Closing the panel must also stop the movie, which would otherwise play on unseen.
  ASSERT_TRUE(click("Command38"));
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  ASSERT_TRUE(menu("播放>录像1"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\风险题\\风险30分录像1.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_FALSE(c("tttt").text().empty());
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
  ASSERT_TRUE(menu("显示成绩"));
  EXPECT_TRUE(h.shown("chji"));
  // The score screen opens beside this one, unlike the end-game exits, which unload the risk
  // screens.
  EXPECT_TRUE(h.shown("fexian3"));
}
