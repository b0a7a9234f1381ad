// Shared set-up of the essay round tests: a program folder whose essay bank holds the
// questions "E1".."E12" with answers "EA1".."EA12" in their own order (no rotation), and ways to
// open the round with its start-up passes and intro over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/round_fixture.h"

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

class EssayTest : public ::testing::Test {
 protected:
  Harness h;

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    fillBank(h, "论述题", essayQuestions());
  }

  void setting(const std::string& field, const std::string& value) { h.setField(Db::Contest, "shzh", field, value); }
  void setScore(int g, const std::string& value) { h.setField(Db::Contest, "01", scoreField(g), value); }
  std::string score(int g) { return h.field(Db::Contest, "01", scoreField(g)); }
  static std::string scoreField(int g) { return g == 1 ? "成绩" : "成绩" + std::to_string(g); }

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
  rt::Control& c(const std::string& name) { return h.ctl("lunshu", name); }
  bool click(const std::string& name) { return h.click("lunshu", name); }
  bool menu(const std::string& path) { return h.menu("lunshu", path); }

  // Groups whose correct or wrong button is visible.
  std::vector<int> visiblePairs() {
    std::vector<int> v;
    for (int g = 1; g <= 12; ++g) {
      std::string wrong = (g < 10 ? "C0" : "C") + std::to_string(g);
      if (c("jjf" + std::to_string(g)).visible || c(wrong).visible) v.push_back(g);
    }
    return v;
  }
  std::vector<int> redLabels() {
    std::vector<int> v;
    for (int g = 1; g <= 12; ++g)
      if (c(g == 1 ? "la1" : "La" + std::to_string(g)).fore == 0xFFu) v.push_back(g);
    return v;
  }
  void expectPlace(const std::string& name, double left, double top, double width, double height) {
    rt::Control& x = c(name);
    EXPECT_DOUBLE_EQ(x.left, left) << name;
    EXPECT_DOUBLE_EQ(x.top, top) << name;
    EXPECT_DOUBLE_EQ(x.width, width) << name;
    EXPECT_DOUBLE_EQ(x.height, height) << name;
  }
};

}  // namespace essaytest
