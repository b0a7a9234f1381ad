// Shared set-up of the group-question screen's tests: its bank 小组1 holds "G1".."G12" with the
// answers "H1".."H12", questions in their own order (the group round's own random switch off).
#pragma once

#include <string>
#include <vector>

#include "rounds/round_fixture.h"
#include "support/round_screen_test.h"

namespace grouptest {

using roundtest::Question;
using testsupport::Db;

// The screen's own units to twips (0.9954154 across, 0.7530580 down).
constexpr double kSx = 0.9954154, kSy = 0.7530580;

class GroupTest : public testsupport::RoundScreenTest {
 protected:
  GroupTest() : RoundScreenTest("xzi") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "小组题随机", "不随机");
    std::vector<Question> rows;
    for (int k = 1; k <= 12; ++k) rows.push_back({std::to_string(k), "G" + std::to_string(k), "H" + std::to_string(k)});
    roundtest::fillBank(h, "小组1", rows);
  }

  // Opens xzi and lets its start-up passes and its intro run out.
  void openRound() {
    h.open("xzi");
    h.advance(6000);
  }
  // Leaves the screen the way the operator does, so the next open runs the load step again.
  void leave() { ASSERT_TRUE(menu("返回>主界面")); }
  std::string setting(const std::string& field) { return h.field(Db::Contest, "shzh", field); }
  std::string media(const std::string& fixedPath) { return h.contentPath(fixedPath); }
};

}  // namespace grouptest
