// Shared set-up of the essay round tests: a program folder whose essay bank holds the
// questions "E1".."E12" with answers "EA1".."EA12" in their own order (no rotation), and ways to
// open the round with its start-up passes and intro over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/round_fixture.h"
#include "support/round_screen_test.h"

namespace essaytest {

using roundtest::fillBank;
using roundtest::Question;
using testsupport::Db;
using testsupport::Harness;

inline std::vector<Question> essayQuestions() {
  std::vector<Question> rows;
  for (int k = 1; k <= 12; ++k) rows.push_back({std::to_string(k), "E" + std::to_string(k), "EA" + std::to_string(k)});
  return rows;
}

class EssayTest : public testsupport::RoundScreenTest {
 protected:
  EssayTest() : RoundScreenTest("lunshu") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    fillBank(h, "论述题", essayQuestions());
  }

  void setting(const std::string& field, const std::string& value) { h.setField(Db::Contest, "shzh", field, value); }

  // Opens lunshu and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open("lunshu");
    h.advance(5000);
    return s;
  }
  // Leaves the round and loads it afresh in one event, as a later visit of the show does.
  void reopen() {
    h.app().dispatch([this] {
      h.app().unload("lunshu");
      h.app().show("lunshu");
    });
    h.advance(5000);
  }
};

}  // namespace essaytest
