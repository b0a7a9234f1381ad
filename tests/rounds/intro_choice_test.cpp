// A group chosen while a round screen's intro still plays, by a buzz or by a click on its label:
// once the intro is over, the one judging pair shown belongs to the group the screen shows as
// current (red label, marker), and a click on its 正确 scores that group and no other.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/round_screen_test.h"

using testsupport::Db;

namespace {

struct Case {
  const char* screen;
  bool byBuzz;  // the group's buzzer key ("3") typed; else a click on its label
  int stake;    // what 正确 adds
};
void PrintTo(const Case& k, std::ostream* os) { *os << k.screen << (k.byBuzz ? " buzz" : " label"); }

class IntroChoiceTest : public testsupport::RoundScreenTest, public ::testing::WithParamInterface<Case> {
 protected:
  IntroChoiceTest() : RoundScreenTest(GetParam().screen) {}
};

TEST_P(IntroChoiceTest, TheJudgedGroupIsTheOneShownAsCurrent) {
  const Case& k = GetParam();
  h.setField(Db::Contest, "shzh", "小组数", "6");
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  h.open(k.screen);
  h.advance(2000);
  if (k.byBuzz)
    type("3");
  else
    ASSERT_TRUE(click(testsupport::labelName(3)));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  h.advance(8000);  // every intro is over

  std::vector<int> red = redLabels();
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(visiblePairs(), red);
  const int g = red[0];
  EXPECT_EQ(c("qq3").text(), data::groupMarker(g));
  ASSERT_TRUE(click("jjf" + std::to_string(g)));
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(score(i), std::to_string(i == g ? 100 + k.stake : 100)) << "group " << i;
}

INSTANTIATE_TEST_SUITE_P(Screens, IntroChoiceTest,
                         ::testing::Values(Case{"qida1", true, 10}, Case{"qida1", false, 10}, Case{"qida2", true, 10},
                                           Case{"qida2", false, 10}, Case{"qida3", true, 10}, Case{"qida3", false, 10},
                                           Case{"jst", true, 2}, Case{"jst", false, 2}, Case{"bida1", false, 10},
                                           Case{"bida2", false, 10}, Case{"xzi", false, 10}, Case{"sudati", false, 10},
                                           Case{"qjal", false, 10}, Case{"lunshu", false, 10},
                                           Case{"fexian1", false, 10}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.screen) + (info.param.byBuzz ? "Buzz" : "Label");
                         });

}  // namespace
