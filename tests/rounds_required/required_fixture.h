// Shared set-up of the tests of the second and third required rounds: a program folder whose
// banks 第二轮b and 第三轮b hold questions "R2-1".."R2-12" and "R3-1".."R3-12" (answers
// "B2-.."/"B3-.."), no question rotation, and a fixture that runs each test on both screens.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rounds/round_fixture.h"
#include "support/harness.h"

namespace requiredtest {

using roundtest::fillBank;
using roundtest::Question;
using testsupport::Db;
using testsupport::Harness;

// What the two screens differ in, as the tests see it.
struct Round {
  const char* screen;
  const char* bank;
  const char* tag;             // "2" or "3": questions "R<tag>-K", answers "B<tag>-K"
  double sx, sy;               // the screen's units to twips
  const char* timeUpCaption;   // what time-up leaves in the hidden clock display
  double clockLeft, clockTop;  // the clock frame's design place (twips)
  double pairTop;              // the judging buttons' design Top (twips)
};

inline const Round kRound2{"bida2", "第二轮b", "2", 0.995415, 0.753058, "00:59", 4440, 4320, 5640};
inline const Round kRound3{"bida3", "第三轮b", "3", 0.995415, 0.750978, "59", 4800, 4320, 5760};

inline void PrintTo(const Round& r, std::ostream* os) { *os << r.screen; }
inline std::string printRound(const ::testing::TestParamInfo<Round>& info) { return info.param.screen; }

class RequiredRoundTest : public ::testing::TestWithParam<Round> {
 protected:
  Harness h;
  const Round& r = GetParam();

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    std::vector<Question> rows;
    for (int k = 1; k <= 12; ++k) rows.push_back({std::to_string(k), question(k), answer(k)});
    fillBank(h, r.bank, rows);
  }

  std::string question(int k) const { return std::string("R") + r.tag + "-" + std::to_string(k); }
  std::string answer(int k) const { return std::string("B") + r.tag + "-" + std::to_string(k); }

  // Opens the screen and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open(r.screen);
    h.advance(5000);
    return s;
  }
  rt::Control& c(const std::string& name) { return h.ctl(r.screen, name); }
  bool click(const std::string& name) { return h.click(r.screen, name); }
  bool menu(const std::string& path) { return h.menu(r.screen, path); }
  std::string score(int g) { return h.field(Db::Contest, "01", g == 1 ? "成绩" : "成绩" + std::to_string(g)); }
  std::string content(const std::string& fixedPath) { return h.contentPath(fixedPath); }
};

}  // namespace requiredtest
