// The base of every round-screen test fixture: a fresh program folder and the ways a test reaches
// one round screen's controls, menus and stored scores.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/paths.h"
#include "support/harness.h"

namespace testsupport {

// Control names of group g's row: its label and its wrong button.
inline std::string labelName(int g) { return g == 1 ? "la1" : "La" + std::to_string(g); }
inline std::string wrongName(int g) { return (g < 10 ? "C0" : "C") + std::to_string(g); }

class RoundScreenTest : public ::testing::Test {
 protected:
  explicit RoundScreenTest(std::string screen) : screen_(std::move(screen)) {}

  Harness h;

  rt::Control& c(const std::string& name) { return h.ctl(screen_, name); }
  bool click(const std::string& name) { return h.click(screen_, name); }
  bool menu(const std::string& path) { return h.menu(screen_, path); }
  rt::MenuItem* item(const std::string& path) { return h.screen(screen_).menuByPath(path); }
  void type(const std::string& text) { h.type(text, screen_); }
  // Name of the control that has the screen's focus ("" for none).
  std::string focus() {
    rt::Control* f = h.screen(screen_).focus();
    return f ? f->name() : "";
  }

  bool tabTo(const std::string& name, bool backwards = false) { return h.tabTo(screen_, name, backwards); }

  static std::string scoreField(int g) { return data::scoreField(g); }
  std::string score(int g) { return h.field(Db::Contest, "01", scoreField(g)); }
  void setScore(int g, const std::string& v) { h.setField(Db::Contest, "01", scoreField(g), v); }

  // Groups whose correct or wrong button is visible.
  std::vector<int> visiblePairs() {
    std::vector<int> v;
    for (int g = 1; g <= 12; ++g) {
      if (c("jjf" + std::to_string(g)).visible || c(wrongName(g)).visible) v.push_back(g);
    }
    return v;
  }
  // Groups whose label is red.
  std::vector<int> redLabels() {
    std::vector<int> v;
    for (int g = 1; g <= 12; ++g)
      if (c(labelName(g)).fore == 0xFFu) v.push_back(g);
    return v;
  }
  void expectPlace(const std::string& name, double left, double top, double width, double height) {
    rt::Control& x = c(name);
    EXPECT_DOUBLE_EQ(x.left, left) << name;
    EXPECT_DOUBLE_EQ(x.top, top) << name;
    EXPECT_DOUBLE_EQ(x.width, width) << name;
    EXPECT_DOUBLE_EQ(x.height, height) << name;
  }

  const std::string screen_;
};

}  // namespace testsupport
