// Shared set-up of the scenario-case round tests: a program folder whose case bank holds the
// questions "C1".."C12" with answers "CA1".."CA12" in their own order (no rotation), and ways to
// open the round with its start-up passes and intro over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/round_fixture.h"
#include "support/round_screen_test.h"

namespace scenariotest {

using roundtest::fillBank;
using roundtest::Question;
using testsupport::Db;
using testsupport::Harness;

inline std::vector<Question> caseQuestions() {
  std::vector<Question> rows;
  for (int k = 1; k <= 12; ++k) rows.push_back({std::to_string(k), "C" + std::to_string(k), "CA" + std::to_string(k)});
  return rows;
}

class ScenarioTest : public testsupport::RoundScreenTest {
 protected:
  ScenarioTest() : RoundScreenTest("qjal") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    fillBank(h, "情景案例", caseQuestions());
  }

  void setting(const std::string& field, const std::string& value) { h.setField(Db::Contest, "shzh", field, value); }

  // Opens qjal and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open("qjal");
    h.advance(5000);
    return s;
  }
  // Leaves the round and loads it afresh in one event, as a later visit of the show does.
  void reopen() {
    h.app().dispatch([this] {
      h.app().unload("qjal");
      h.app().show("qjal");
    });
    h.advance(5000);
  }

  // Quick-score boxes that are visible.
  std::vector<int> visibleQuickScores() {
    std::vector<int> v;
    for (int g = 1; g <= 6; ++g)
      if (c("e" + std::to_string(g)).visible) v.push_back(g);
    return v;
  }
};

}  // namespace scenariotest
