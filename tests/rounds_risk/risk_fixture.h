// Shared set-up of the risk-screen tests: a program folder whose bank 风险10分 holds the questions
// "R1".."R12" with answers "S1".."S12", no question rotation, and ways to open the 10-point risk
// screen with its start-up passes and its introduction over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/round_screen_test.h"

namespace risktest {

using testsupport::Db;
using testsupport::Harness;

inline void fillRiskBank(Harness& h) {
  std::string sql = "BEGIN; DELETE FROM \"风险10分\";";
  for (int k = 1; k <= 12; ++k) {
    std::string n = std::to_string(k);
    sql += "INSERT INTO \"风险10分\" (\"题号\", \"题目\", \"答案\") VALUES ('" + n + "', 'R" + n + "', 'S" + n + "');";
  }
  h.exec(Db::Questions, sql + "COMMIT;");
}

class RiskTest : public testsupport::RoundScreenTest {
 protected:
  RiskTest() : RoundScreenTest("fexian1") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    fillRiskBank(h);
  }

  // Opens fexian1 and lets its start-up passes and its introduction run out.
  rt::Screen& openRisk() {
    rt::Screen& s = h.open("fexian1");
    h.advance(7100);
    return s;
  }
};

}  // namespace risktest
