// A round-screen variant declared as configuration only: the differences of the second
// required round (its own bank and routing, one overlay timer per event, "00:59" left by every
// clock stop, no intro restart, a background loaded at load, places in twips) without code.
#include <string>

#include "round_fixture.h"
#include "rounds/required/required.h"

using namespace roundtest;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const rounds::RoundConfig& variant() {
  static const std::string design = [] {
    std::string d(rounds::requiredRound1().design);
    d = replaced(d, "caption=\"必答题>>>>第一轮\"", "caption=\"必答题>>>>变体\"");
    d = replaced(d, "scale=0.9954157,0.7530580", "scale=1,1");
    d = replaced(d, "Timer Timer4 interval=3500", "Timer Timer4 interval=4000");
    d = replaced(d, "Timer Timer5 interval=1 on", "Timer Timer5 interval=3000");
    return d;
  }();
  static const rounds::RoundConfig config = [] {
    rounds::RoundConfig c = rounds::requiredRound1();
    c.name = "variant";
    c.design = design;
    c.bank = "第二轮b";
    c.timers.overlayAfterJudging = "Timer5";
    c.timers.introRestart = "";
    c.clock.onStop = "00:59";
    c.clock.timeUp = "00:59";
    c.media.backgroundAtLoad = "\\动画录像图片存放处\\片头背景动画\\bj.swf";
    for (rounds::GroupLayout& row : c.groupLayouts)
      if (row.count == "4" || row.count == "2") row.pairTop = 5121, row.pairsBeyondParked = false;
    c.view.normalPanel = {0, 6000, 12615, 4815};
    c.view.zoomPanel = {0, 0, 12615, 10815};
    c.view.clockAtNormal = {4902, 4560};
    c.view.clockAtZoomedQuestion = {12587, 8510};
    c.routes = {{{"9"}, "fenlei"}, {{"9", "18"}, "qida1"}};  // this program has no "fenlei"
    return c;
  }();
  return config;
}

class VariantTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    std::vector<Question> rows;
    for (int k = 1; k <= 12; ++k)
      rows.push_back({std::to_string(k), "R2-" + std::to_string(k), "B" + std::to_string(k)});
    fillBank(h, "第二轮b", rows);
    h.app().registerScreen("variant",
                           [](rt::App& a) { return std::make_unique<rounds::RequiredRoundScreen>(a, variant()); });
  }
  rt::Control& v(const std::string& name) { return h.ctl("variant", name); }
  bool vclick(const std::string& name) { return h.click("variant", name); }
};

}  // namespace

TEST_F(VariantTest, RunsItsOwnBankTimersAndCaptions) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "2");
  h.open("variant");
  h.advance(1);
  EXPECT_EQ(v("dhf1").playCount(), 1);  // no intro restart
  EXPECT_TRUE(v("bbb").visible);
  EXPECT_FALSE(v("bbb").playing());
  h.advance(4999);
  ASSERT_TRUE(vclick("Command3"));
  EXPECT_EQ(v("Text1").text(), "R2-3");
  ASSERT_TRUE(vclick("Command25"));
  ASSERT_TRUE(vclick("Command15"));
  EXPECT_EQ(v("Label1").text(), "00:59");  // every stop leaves "00:59"
  EXPECT_EQ(v("Text2").text(), "B3");

  ASSERT_TRUE(vclick("jjf1"));
  h.advance(2999);
  EXPECT_TRUE(v("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(v("sh8").visible);  // a judgement's overlay: 3000 ms

  ASSERT_TRUE(vclick("Command25"));
  h.advance(3000);  // time-up of a two-second setting
  EXPECT_TRUE(v("sh8").visible);
  EXPECT_EQ(v("Label1").text(), "00:59");
  h.advance(3999);
  EXPECT_TRUE(v("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(v("sh8").visible);  // time-up's overlay: 4000 ms
}

TEST_F(VariantTest, PlacesItsViewsAndPairsInTwips) {
  h.setField(Db::Contest, "shzh", "小组数", "4");
  h.setField(Db::Contest, "shzh", "个人必答小背景", "7");
  h.open("variant");
  h.advance(5000);
  EXPECT_EQ(v("bbb").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\bj.swf"));  // no match keeps it
  EXPECT_DOUBLE_EQ(v("jjf12").top, 5121);
  vclick("Command1");
  vclick("Text1");
  EXPECT_DOUBLE_EQ(v("timuxianshi").height, 10815);
  EXPECT_DOUBLE_EQ(v("aaaa").left, 12587);
  vclick("Text3");
  EXPECT_DOUBLE_EQ(v("timuxianshi").top, 6000);
  EXPECT_DOUBLE_EQ(v("aaaa").top, 4560);
  h.menu("variant", "顺序>确定");  // programme 1 is not in this table: the screen stays
  EXPECT_TRUE(h.shown("variant"));
}

// A route to a screen the program lacks is passed over, alike by 确定 and by what is prepared
// ahead: programme 9 leads to qida1.
TEST_F(VariantTest, PassesOverARouteToAScreenTheProgramLacks) {
  h.setField(Db::Contest, "shzh", "程序选择", "9");
  h.open("variant");
  h.advance(5000);
  EXPECT_EQ(h.screen("variant").screensNext(), std::vector<std::string>{"qida1"});
  ASSERT_TRUE(h.menu("variant", "顺序>确定"));
  EXPECT_FALSE(h.loaded("variant"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"qida1"});
}
