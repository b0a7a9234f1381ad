// Shared set-up of the risk-screen tests: a program folder whose bank 风险10分 holds the questions
// "R1".."R12" with answers "S1".."S12", no question rotation, and ways to open the 10-point risk
// screen with its start-up passes and its introduction over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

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

class RiskTest : public ::testing::Test {
 protected:
  Harness h;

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
  rt::Control& c(const std::string& name) { return h.ctl("fexian1", name); }
  bool click(const std::string& name) { return h.click("fexian1", name); }
  bool menu(const std::string& path) { return h.menu("fexian1", path); }
  rt::MenuItem* item(const std::string& path) { return h.screen("fexian1").menuByPath(path); }
  std::string score(int g) { return h.field(Db::Contest, "01", g == 1 ? "成绩" : "成绩" + std::to_string(g)); }
  void setScore(int g, const std::string& v) {
    h.setField(Db::Contest, "01", g == 1 ? "成绩" : "成绩" + std::to_string(g), v);
  }
  // Groups whose correct or wrong button is visible.
  std::vector<int> visiblePairs() {
    std::vector<int> v;
    for (int g = 1; g <= 12; ++g) {
      std::string wrong = (g < 10 ? "C0" : "C") + std::to_string(g);
      if (c("jjf" + std::to_string(g)).visible || c(wrong).visible) v.push_back(g);
    }
    return v;
  }
};

}  // namespace risktest
