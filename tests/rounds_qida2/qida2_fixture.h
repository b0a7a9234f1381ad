// Shared set-up of the second buzzer round's tests: a program folder whose bank 第二轮q holds the
// questions "Q1".."Q12" with answers "A1".."A12" in their own order (no rotation), every score at
// 100, the answer time 59 s and the buzzer keys of a new database ("1".."9", "0", "-", "=" for
// groups 1 to 12, "h" for the host); ways to open qida2 and to read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/round_screen_test.h"

namespace qida2test {

using testsupport::Db;
using testsupport::Harness;

inline std::string scoreField(int g) { return g == 1 ? "成绩" : "成绩" + std::to_string(g); }
using testsupport::labelName;
using testsupport::wrongName;

// The screen's own units to twips (0.9973751 across, 0.7509776 down).
constexpr double kSx = 0.9973751, kSy = 0.7509776;

// Fills a harness's program folder as the fixture describes.
inline void prepare(Harness& h) {
  h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
  h.setField(Db::Contest, "shzh", "抢答题时间", "59");
  for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", scoreField(g), "100");
  std::string sql = "BEGIN; DELETE FROM \"第二轮q\";";
  for (int k = 1; k <= 12; ++k) {
    std::string n = std::to_string(k);
    sql += "INSERT INTO \"第二轮q\" (\"题号\", \"题目\", \"答案\") VALUES ('" + n + "', 'Q" + n + "', 'A" + n + "');";
  }
  h.exec(Db::Questions, sql + "COMMIT;");
}

class Qida2Test : public testsupport::RoundScreenTest {
 protected:
  Qida2Test() : RoundScreenTest("qida2") {}

  void SetUp() override { prepare(h); }

  // Opens qida2 and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open("qida2");
    h.advance(7000);
    return s;
  }
  bool clockRunning() { return h.screen("qida2").timer("Timer1").running(); }
  std::string movie(const std::string& fixedPath) { return h.contentPath(fixedPath); }

  // The capture boxes and the first key echo, "qd1|qd2|qd3|z1".
  std::string capture() {
    return c("qd1").text() + "|" + c("qd2").text() + "|" + c("qd3").text() + "|" + c("z1").text();
  }
};

}  // namespace qida2test
