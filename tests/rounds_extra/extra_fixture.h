// Shared set-up of the extra-question screen's tests: a program folder whose bank 加赛题 holds the
// questions "Q1".."Q5" with answers "A1".."A5" (no rotation), every score at 100, the answer time
// 59 s and the buzzer keys of a new database ("1".."9", "0", "-", "=" for groups 1 to 12, "h" for
// the host); ways to open jst with its intro over and to read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/round_screen_test.h"

namespace extratest {

using testsupport::Db;
using testsupport::Harness;

inline std::string scoreField(int g) { return g == 1 ? "成绩" : "成绩" + std::to_string(g); }
using testsupport::labelName;
using testsupport::wrongName;
// The key a new database gives group g.
inline std::string keyOf(int g) {
  static const char* const kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="};
  return kKeys[g - 1];
}

// Creates a small file (and its folders) below the program directory.
inline void touch(Harness& h, const std::string& fixedPath) {
  std::filesystem::path p = h.contentPath(fixedPath);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

class ExtraTest : public testsupport::RoundScreenTest {
 protected:
  ExtraTest() : RoundScreenTest("jst") {}

  void SetUp() override { prepare(h); }

 public:
  static void prepare(Harness& x) {
    x.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    x.setField(Db::Contest, "shzh", "抢答题时间", "59");
    for (int g = 1; g <= 12; ++g) x.setField(Db::Contest, "01", scoreField(g), "100");
    std::string sql = "BEGIN; DELETE FROM \"加赛题\";";
    for (int k = 1; k <= 5; ++k) {
      std::string n = std::to_string(k);
      sql += "INSERT INTO \"加赛题\" (\"题号\", \"题目\", \"答案\") VALUES ('" + n + "', 'Q" + n + "', 'A" + n + "');";
    }
    x.exec(Db::Questions, sql + "COMMIT;");
  }

 protected:
  // Opens jst and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open("jst");
    h.advance(7000);
    return s;
  }
  bool clockRunning() { return h.screen("jst").timer("Timer1").running(); }
  bool countdownRunning() { return h.screen("jst").timer("Timerd1").running(); }
  std::string movie(const std::string& fixedPath) { return h.contentPath(fixedPath); }

  // The capture boxes and the first key echo, "qd1|qd2|qd3|z1".
  std::string capture() {
    return c("qd1").text() + "|" + c("qd2").text() + "|" + c("qd3").text() + "|" + c("z1").text();
  }
  // Which of the question panel's four text boxes show, "Text1 Text2 Text3 Text2e" as 0/1.
  std::string texts() {
    std::string s;
    for (const char* n : {"Text1", "Text2", "Text3", "Text2e"}) s += c(n).visible ? '1' : '0';
    return s;
  }
};

}  // namespace extratest
