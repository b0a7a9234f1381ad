// Shared set-up of the round-screen tests: a program folder whose bank 第一轮b holds the questions
// "Q1".."Q12" with answers "A1".."A12", questions in their own order (no rotation), and ways to
// open the first required round with its start-up passes and intro over.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/round_screen_test.h"

namespace roundtest {

using testsupport::Db;
using testsupport::Harness;

// One row of a question bank.
struct Question {
  std::string number, text, answer;
};

inline void fillBank(Harness& h, const std::string& bank, const std::vector<Question>& rows) {
  std::string sql = "BEGIN; DELETE FROM \"" + bank + "\";";
  for (const Question& q : rows)
    sql += "INSERT INTO \"" + bank + "\" (\"题号\", \"题目\", \"答案\") VALUES ('" + q.number + "', '" + q.text +
           "', '" + q.answer + "');";
  h.exec(Db::Questions, sql + "COMMIT;");
}

inline std::vector<Question> twelveQuestions() {
  std::vector<Question> rows;
  for (int k = 1; k <= 12; ++k) rows.push_back({std::to_string(k), "Q" + std::to_string(k), "A" + std::to_string(k)});
  return rows;
}

// Creates an empty file (and its folders) below the program directory.
inline void touch(Harness& h, const std::string& fixedPath) {
  std::filesystem::path p = h.contentPath(fixedPath);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

class RoundTest : public testsupport::RoundScreenTest {
 protected:
  RoundTest() : RoundScreenTest("bida1") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    fillBank(h, "第一轮b", twelveQuestions());
  }

  // Opens bida1 and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open("bida1");
    h.advance(5000);
    return s;
  }
};

// The screen's own units to twips (bida1: 0.9954157 across, 0.7530580 down).
constexpr double kSx = 0.9954157, kSy = 0.7530580;

}  // namespace roundtest
