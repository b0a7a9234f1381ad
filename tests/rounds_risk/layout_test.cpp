// The risk screen's layout pass (menus by programme, tiles and group rows in twips), its zoom
// view and its style pass.
#include <filesystem>
#include <fstream>

#include "risk_fixture.h"

using namespace risktest;

namespace {

void touch(Harness& h, const std::string& fixedPath) {
  std::filesystem::path p = h.contentPath(fixedPath);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

}  // namespace

class RiskLayoutTest : public RiskTest {
 protected:
  // Opens the screen afresh (a new load runs the layout pass again).
  void reopen() {
    if (h.loaded("fexian1"))
      h.app().dispatch([&] {
        h.app().show("zhujm");
        h.app().unload("fexian1");
      });
    openRisk();
  }
};

TEST_F(RiskLayoutTest, TheProgrammeShowsItsEndGameMenus) {
  struct Case {
    const char* programme;
    bool rounds2and3, essay;
  } cases[] = {{"8", true, false}, {"12", false, true}, {"08", false, false}, {"1", false, false}};
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    reopen();
    EXPECT_EQ(item("第2轮")->visible, k.rounds2and3) << k.programme;
    EXPECT_EQ(item("第3轮")->visible, k.rounds2and3) << k.programme;
    EXPECT_EQ(item("顺序>论述题")->visible, k.essay) << k.programme;
  }
  // The essay round is the first item of 顺序.
  EXPECT_EQ(h.screen("fexian1").menuNamed("顺序").items.front()->caption, "论述题");
}

TEST_F(RiskLayoutTest, TilesAreLaidOutByTheRiskTileCount) {
  struct Place {
    const char* tile;
    double left, top;
  };
  struct Case {
    const char* count;
    std::vector<Place> places;
  } cases[] = {
      {"12",
       {{"Command1", 1326, 1700}, {"Command7", 1326, 3150}, {"Command19", 1326, 3150}, {"Command12", 10006, 3150}}},
      {"08",
       {{"Command5", 2098, 3150}, {"Command17", 2098, 3150}, {"Command9", 4650, -5000}, {"Command21", 4650, -5000}}},
      {"6",
       {{"Command1", 1200, 2300}, {"Command18", 9840, 2300}, {"Command7", 1200, -5000}, {"Command24", 9840, -5000}}},
      {"10", {{"Command1", 1200, 1560}, {"Command12", 9840, 3240}, {"Command24", 9840, 3240}}},
      {"abc", {{"Command4", 6480, 1560}, {"Command10", 6480, 3240}}},
  };
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "风险题按钮", k.count);
    reopen();
    for (const Place& p : k.places) {
      EXPECT_DOUBLE_EQ(c(p.tile).left, p.left) << k.count << " " << p.tile;
      EXPECT_DOUBLE_EQ(c(p.tile).top, p.top) << k.count << " " << p.tile;
    }
  }
}

TEST_F(RiskLayoutTest, GroupRowsAreLaidOutByTheGroupCount) {
  struct Case {
    const char* count;
    double la4, tt4, la9, pairs;
    bool bigBoxes;
  } cases[] = {
      {"12", 1680, 1581, 3930, 5640, false}, {"8", 2466, 2415, -500, 5640, false}, {"4", 4200, 4100, -500, 5000, false},
      {" 8", 1695, 1575, 3930, 5640, false}, {"2", -500, -500, -500, 5000, true},
  };
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    reopen();
    EXPECT_DOUBLE_EQ(c("La4").top, k.la4) << k.count;
    EXPECT_DOUBLE_EQ(c("tt4").top, k.tt4) << k.count;
    EXPECT_DOUBLE_EQ(c("La9").top, k.la9) << k.count;
    EXPECT_DOUBLE_EQ(c("jjf12").top, k.pairs) << k.count;
    EXPECT_DOUBLE_EQ(c("C12").top, k.pairs) << k.count;
    EXPECT_EQ(c("Text8").visible, k.bigBoxes) << k.count;
  }
  // The two-group layout: both labels, the big boxes in the rows' place, no small box.
  EXPECT_DOUBLE_EQ(c("La2").top, 2800);
  EXPECT_DOUBLE_EQ(c("tt1").top, -500);
  EXPECT_DOUBLE_EQ(c("Text8").left, 240);
  EXPECT_DOUBLE_EQ(c("Text8").top, 1440);
  EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
}

TEST_F(RiskLayoutTest, GroupOneIsOnDisplayFromTheLoadWhateverBoxFilledLast) {
  setScore(1, "11");
  setScore(12, "99");
  h.open("fexian1");
  EXPECT_EQ(c("qq4").text(), "11");  // group 1 is current: the box filled last is group 12's
  h.advance(10);
  EXPECT_EQ(c("qq4").text(), "11");
  EXPECT_EQ(c("qq3").text(), "①");
}

TEST_F(RiskLayoutTest, TheZoomViewsGiveTheirGeometry) {
  touch(h, "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg");
  openRisk();
  ASSERT_TRUE(click("Command3"));
  ASSERT_TRUE(click("Command25"));
  struct Rect {
    double l, t, w, h;
  };
  auto at = [&](const char* name, Rect r) {
    rt::Control& x = c(name);
    EXPECT_DOUBLE_EQ(x.left, r.l) << name;
    EXPECT_DOUBLE_EQ(x.top, r.t) << name;
    EXPECT_DOUBLE_EQ(x.width, r.w) << name;
    EXPECT_DOUBLE_EQ(x.height, r.h) << name;
  };
  const Rect normalPanel{0, 6000, 12615, 4815}, zoomPanel{0, 0, 12673, 14361};

  ASSERT_TRUE(click("Text1"));  // the question zoom
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_EQ(c("Text3").text(), "R3");
  at("Text3", {1920, 480, 8775, 9995});
  at("bjtp", {-1, 0, 12715, 10815});
  at("timuxianshi", zoomPanel);
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_EQ(c("bjtp").picture, h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg"));
  EXPECT_DOUBLE_EQ(c("aaaa").left, 12645);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 8640);
  EXPECT_FALSE(click("Command5"));  // the enlarged panel covers the tiles

  ASSERT_TRUE(click("Text3"));  // back from the question zoom
  EXPECT_TRUE(c("Text1").visible);
  at("Text1", {1920, 480, 8775, 3885});
  at("bjflash", {0, 0, 12615, 4815});
  at("timuxianshi", normalPanel);
  EXPECT_FALSE(c("bjtp").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4560);

  ASSERT_TRUE(click("Command15"));
  ASSERT_TRUE(click("Text2"));  // the answer zoom moves no clock
  EXPECT_TRUE(c("Text2e").visible);
  EXPECT_EQ(c("Text2e").text(), "S3");
  at("Text2e", {1920, 480, 8775, 9995});
  at("bjtp", {0, 0, 12615, 10815});
  at("timuxianshi", zoomPanel);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4560);
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_FALSE(c("Text1").visible);
  at("timuxianshi", normalPanel);
}

TEST_F(RiskLayoutTest, JudgingAndTimeUpEndAZoomViewDifferently) {
  h.setField(Db::Contest, "shzh", "风险10分时间", "10");
  openRisk();
  click("Command1");
  click("Command25");
  ASSERT_TRUE(click("Text1"));
  ASSERT_TRUE(click("jjf1"));  // judging: all texts hidden, the clock frame stays where it was put
  EXPECT_DOUBLE_EQ(c("timuxianshi").top, 6000);
  EXPECT_FALSE(c("Text1").visible || c("Text2").visible || c("Text3").visible || c("Text2e").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 12645);
  EXPECT_TRUE(c("aaaa").visible);  // the clock goes on

  h.advance(3000);  // the overlay covers the tiles until it is hidden
  ASSERT_TRUE(click("Command2"));
  ASSERT_TRUE(click("Text1"));
  h.advance(8000);  // time-up: the question in the normal view, the clock frame at its time-up place
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text3").visible);
  EXPECT_DOUBLE_EQ(c("timuxianshi").height, 4815);
  EXPECT_FALSE(c("bjtp").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
  ASSERT_TRUE(click("Command25"));
  EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);  // the next start shows it there
}

TEST_F(RiskLayoutTest, TheStyleSettingsDressTheScreen) {
  h.setField(Db::Contest, "shzh", "风险题小背景", "1");
  h.setField(Db::Contest, "shzh", "风险按钮选择", "04");
  touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮4\\7.jpg");
  touch(h, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
  h.open("fexian1");
  const std::string bj = h.contentPath("\\动画录像图片存放处\\片头背景动画\\bj.swf");
  EXPECT_EQ(c("bbb").movie(), bj);  // the load step's default, stopped
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_FALSE(c("bbb").playing());
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景1.swf"));
  EXPECT_EQ(c("Command7").picture, h.contentPath("\\动画录像图片存放处\\片头背景动画\\按钮4\\7.jpg"));
  EXPECT_EQ(c("Command20").picture, h.contentPath("\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg"));

  // Out-of-range numbers keep what the screen has.
  h.setField(Db::Contest, "shzh", "风险题小背景", "7");
  h.setField(Db::Contest, "shzh", "风险按钮选择", "5");
  reopen();
  EXPECT_EQ(c("bbb").movie(), bj);
  EXPECT_TRUE(c("Command7").picture.empty());
  EXPECT_FALSE(c("Command20").picture.empty());

  // A style menu stores its choice together with a typed seconds value, and reruns the pass.
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  h.type("5");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画3"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险题小背景"), "3");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险10分时间"), "305");
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景3.swf"));
}
