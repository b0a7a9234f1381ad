// Shared set-up of the buzzer-round tests: a program folder whose bank 第一轮q holds the questions
// "Q1".."Q12" with answers "A1".."A12" in their own order (no rotation), every score at 100, the
// answer time 59 s and the buzzer keys of a new database ("1".."9", "0", "-", "=" for groups 1 to
// 12, "h" for the host); ways to open qida1 with its intro over and to read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/round_screen_test.h"

namespace buzzertest {

using testsupport::Db;
using testsupport::Harness;

inline std::string scoreField(int g) { return g == 1 ? "成绩" : "成绩" + std::to_string(g); }
inline std::string keyField(int g) {
  static const char* const kFields[] = {"an", "bn", "cn", "dn", "en", "fn", "gn", "hn", "in", "jn", "kn", "ln"};
  return kFields[g - 1];
}
using testsupport::labelName;
using testsupport::wrongName;

// Creates a small file (and its folders) below the program directory.
inline void touch(Harness& h, const std::string& fixedPath) {
  std::filesystem::path p = h.contentPath(fixedPath);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

class BuzzerTest : public testsupport::RoundScreenTest {
 protected:
  BuzzerTest() : RoundScreenTest("qida1") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    h.setField(Db::Contest, "shzh", "抢答题时间", "59");
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", scoreField(g), "100");
    std::string sql = "BEGIN; DELETE FROM \"第一轮q\";";
    for (int k = 1; k <= 12; ++k) {
      std::string n = std::to_string(k);
      sql += "INSERT INTO \"第一轮q\" (\"题号\", \"题目\", \"答案\") VALUES ('" + n + "', 'Q" + n + "', 'A" + n + "');";
    }
    h.exec(Db::Questions, sql + "COMMIT;");
  }

  void setKey(int g, const std::string& key) { h.setField(Db::Contest, "anniu1", keyField(g), key); }

  // Opens qida1 and lets its start-up passes and its intro run out.
  rt::Screen& openRound() {
    rt::Screen& s = h.open("qida1");
    h.advance(7000);
    return s;
  }
  bool clockRunning() { return h.screen("qida1").timer("Timer1").running(); }
  bool countdownRunning() { return h.screen("qida1").timer("Timerd1").running(); }
  int buzzCues() { return c("ShockwaveFlash5").playCount(); }
  std::string movie(const std::string& fixedPath) { return h.contentPath(fixedPath); }

  // The capture boxes and the first key echo, "qd1|qd2|qd3|z1".
  std::string capture() {
    return c("qd1").text() + "|" + c("qd2").text() + "|" + c("qd3").text() + "|" + c("z1").text();
  }
};

// The screen's own units to twips (0.9973752 across, 0.7530580 down).
constexpr double kSx = 0.9973752, kSy = 0.7530580;

}  // namespace buzzertest
