// The large display (marker qq3, score qq4) of every round screen keeps the current group: a
// score another program stores for another group, read into its box by the save tick, leaves it
// alone; the current group's own stored score reaches it.
#include <gtest/gtest.h>

#include <string>

#include "data/paths.h"
#include "support/harness.h"

namespace {

using testsupport::Db;
using testsupport::Harness;

class AnyRoundDisplayTest : public ::testing::TestWithParam<const char*> {
 protected:
  Harness h;
  void SetUp() override {
    h.setField(Db::Contest, "shzh", "小组数", "4");
    const char* scores[] = {"100", "130", "135", "100"};
    for (int g = 1; g <= 4; ++g) h.setField(Db::Contest, "01", data::scoreField(g), scores[g - 1]);
  }
  void select(const std::string& screen, const std::string& label) {
    for (int waited = 0; waited < 10000 && !h.click(screen, label); waited += 100) h.advance(100);
  }
  std::string display(const std::string& screen) {
    return h.ctl(screen, "qq3").text() + " " + h.ctl(screen, "qq4").text();
  }
};

TEST_P(AnyRoundDisplayTest, AnotherGroupsStoredScoreLeavesTheDisplay) {
  const std::string screen = GetParam();
  h.open(screen);
  h.advance(7100);
  select(screen, "La2");
  ASSERT_EQ(display(screen), "② 130");
  h.setField(Db::Contest, "01", data::scoreField(3), "77");
  h.setField(Db::Contest, "01", data::scoreField(1), "66");
  h.advance(1500);
  ASSERT_EQ(h.ctl(screen, "tt3").text(), "77");
  EXPECT_EQ(h.ctl(screen, "Text8").text(), "66");  // the big box of group 1 follows its group
  EXPECT_EQ(display(screen), "② 130");
  h.setField(Db::Contest, "01", data::scoreField(2), "88");
  h.advance(1500);
  EXPECT_EQ(display(screen), "② 88");
}

INSTANTIATE_TEST_SUITE_P(Screens, AnyRoundDisplayTest,
                         ::testing::Values("bida1", "bida2", "qida1", "qida2", "fexian1", "fexian3", "xzi", "sudati",
                                           "qjal", "lunshu", "jst"));

// A buzzer screen waiting for a buzz shows no group: a score stored for a group meanwhile shows
// neither its marker nor its score; judging the pair left in sight shows the judged group.
using BuzzerDisplayTest = AnyRoundDisplayTest;

TEST_F(BuzzerDisplayTest, WaitingForABuzzItStaysEmpty) {
  h.open("qida1");
  h.advance(7100);
  select("qida1", "La2");
  ASSERT_TRUE(h.click("qida1", "Command1"));  // a question: the display empties, capture re-armed
  ASSERT_EQ(display("qida1"), " ");
  h.setField(Db::Contest, "01", data::scoreField(3), "77");
  h.advance(1500);
  ASSERT_EQ(h.ctl("qida1", "tt3").text(), "77");
  EXPECT_EQ(display("qida1"), " ");
  ASSERT_TRUE(h.click("qida1", "jjf2"));
  EXPECT_EQ(display("qida1"), "② 140");
}

}  // namespace
