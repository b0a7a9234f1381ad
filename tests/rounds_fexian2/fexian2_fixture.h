// Shared set-up of the 20-point risk-screen tests: a program folder whose bank 风险20分 holds the
// questions "Q1".."Q12" with answers "A1".."A12", no question rotation, and ways to reach the
// screen the way a show does (from the 10-point screen's stake menu) or to open it directly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/round_screen_test.h"

namespace risk20test {

using testsupport::Db;
using testsupport::Harness;

inline void fillBank20(Harness& h) {
  std::string sql = "BEGIN; DELETE FROM \"风险20分\";";
  for (int k = 1; k <= 12; ++k) {
    std::string n = std::to_string(k);
    sql += "INSERT INTO \"风险20分\" (\"题号\", \"题目\", \"答案\") VALUES ('" + n + "', 'Q" + n + "', 'A" + n + "');";
  }
  h.exec(Db::Questions, sql + "COMMIT;");
}

// Creates a content file (pictures are loaded only when their file exists).
inline void touch(Harness& h, const std::string& fixedPath) {
  std::filesystem::path p = h.contentPath(fixedPath);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

class Risk20Test : public testsupport::RoundScreenTest {
 protected:
  Risk20Test() : RoundScreenTest("fexian2") {}

  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    fillBank20(h);
  }

  // Opens fexian2 on its own and lets its start-up passes run.
  rt::Screen& open20() {
    rt::Screen& s = h.open("fexian2");
    h.advance(20);
    return s;
  }
  // Closes fexian2 (and whatever risk screens are loaded) the way the console exit does.
  void close20() {
    h.app().dispatch([&] {
      h.app().show("zhujm");
      for (const char* s : {"fexian3", "fexian1", "fexian2"}) h.app().unload(s);
    });
  }
  void setSeconds(const std::string& v) { h.setField(Db::Contest, "shzh", "风险20分时间", v); }
};

}  // namespace risk20test
