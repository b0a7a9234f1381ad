// The large display (marker qq3, score qq4) shows the current group's score whatever else changes:
// a score another screen stores for another group, read back into its box by the save tick or by
// the screen shown again, leaves it alone; the current group's own score still reaches it.
#include <gtest/gtest.h>

#include <string>

#include "data/paths.h"
#include "risk_fixture.h"
#include "support/harness.h"

namespace {

using testsupport::Db;
using testsupport::Harness;

class LargeDisplayTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    h.setField(Db::Contest, "shzh", "小组数", "4");
    risktest::fillRiskBank(h);
    const char* scores[] = {"100", "130", "135", "100"};
    for (int g = 1; g <= 4; ++g) h.setField(Db::Contest, "01", data::scoreField(g), scores[g - 1]);
  }
  // Clicks group g's label on a screen, waiting for its introduction to end first.
  void select(const std::string& screen, const std::string& label) {
    for (int waited = 0; waited < 10000 && !h.click(screen, label); waited += 100) h.advance(100);
    ASSERT_TRUE(h.shown(screen));
  }
  std::string display(const std::string& screen) {
    return h.ctl(screen, "qq3").text() + " " + h.ctl(screen, "qq4").text();
  }
};

TEST_F(LargeDisplayTest, JudgementsOnTheTwentyPointScreenLeaveTheTenPointScreensCurrentGroupShown) {
  h.open("fexian1");
  h.advance(7100);
  select("fexian1", "La2");
  ASSERT_EQ(display("fexian1"), "② 130");

  ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
  ASSERT_TRUE(h.shown("fexian2"));
  select("fexian2", "la1");
  ASSERT_TRUE(h.click("fexian2", "jjf1"));
  ASSERT_TRUE(h.click("fexian2", "La3"));
  ASSERT_TRUE(h.click("fexian2", "C03"));
  ASSERT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "115");
  // The hidden screen's save ticks read the new scores into its boxes.
  h.advance(2500);
  EXPECT_EQ(h.ctl("fexian1", "tt3").text(), "115");
  EXPECT_EQ(display("fexian1"), "② 130");

  ASSERT_TRUE(h.menu("fexian2", "选择分数>十分风险题"));
  ASSERT_TRUE(h.shown("fexian1"));
  h.advance(2500);
  EXPECT_EQ(display("fexian1"), "② 130");
  EXPECT_EQ(h.ctl("fexian1", "tt1").text(), "120");

  // The current group's own score, stored by another screen, does reach the display.
  ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
  select("fexian2", "La2");
  ASSERT_TRUE(h.click("fexian2", "jjf2"));
  ASSERT_TRUE(h.menu("fexian2", "选择分数>十分风险题"));
  h.advance(1500);
  EXPECT_EQ(display("fexian1"), "② 150");
}

}  // namespace
