// Shared set-up of the 30-point risk-screen tests: a program folder with no question rotation,
// question and answer files written as the question-bank editor writes them (code page 936, CR LF),
// and the screen reached as in a show, through the 10-point screen's stake menu.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/paths.h"
#include "platform/textfile.h"
#include "support/harness.h"
#include "support/round_screen_test.h"

namespace fexian3test {

using testsupport::Db;
using testsupport::Harness;

class Fexian3Test : public testsupport::RoundScreenTest {
 protected:
  Fexian3Test() : RoundScreenTest("fexian3") {}

  void SetUp() override { h.setField(Db::Contest, "shzh", "必答题随机", "不随机"); }

  std::string filePath(int k, int side) { return h.contentPath(data::riskQuestionFile(k, side)); }
  // Writes a question (side 0) or answer (side 1) file: the text in code page 936, byte for byte.
  void writeFile(int k, int side, const std::string& utf8) {
    std::optional<std::string> bytes = platform::toCp936(utf8);
    ASSERT_TRUE(bytes) << utf8;
    std::ofstream(filePath(k, side), std::ios::binary | std::ios::trunc) << *bytes;
  }
  // Every question "题K" and answer "答K", each one line as the editor saves it.
  void writeAllFiles() {
    for (int k = 1; k <= 12; ++k) {
      writeFile(k, 0, "题" + std::to_string(k) + "\r\n");
      writeFile(k, 1, "答" + std::to_string(k) + "\r\n");
    }
  }

  // Opens the 10-point screen, lets its introduction run out, switches to this screen and lets
  // its start-up passes run.
  rt::Screen& openRisk30() {
    h.open("fexian1");
    h.advance(7100);
    EXPECT_TRUE(h.menu("fexian1", "选择分数>三十分风险题"));
    h.advance(50);
    return h.screen("fexian3");
  }
  // Opens this screen on its own (the state tests need no 10-point screen behind it).
  rt::Screen& openAlone() {
    rt::Screen& s = h.open("fexian3");
    h.advance(50);
    return s;
  }
  // Leaves the screen and its fellows the way the show does, so the next case loads afresh.
  void closeRisk() {
    h.app().dispatch([&] {
      h.app().show("zhujm");
      for (const char* s : {"fexian1", "fexian2", "fexian3"}) h.app().unload(s);
    });
  }
};

}  // namespace fexian3test
