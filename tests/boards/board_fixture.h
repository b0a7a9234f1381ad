// Shared set-up of the board tests: a harness with a small round screen that keeps running
// under the boards (a one-second clock and the menu item that opens the in-round board).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/paths.h"
#include "support/harness.h"

namespace boardtest {

using testsupport::Db;
using testsupport::Harness;

// A round in progress: its clock ticks once a second and counts the ticks in a label.
class RunningRound : public rt::Screen {
 public:
  explicit RunningRound(rt::App& app) : rt::Screen(app, "testround") {
    design(R"(
Form style=borderless size=15360,11520
Label clock at=0,0,1200,300 caption="0"
Timer Timer1 interval=1000 on
Menu 显示成绩 caption="显示成绩"
)");
    timer("Timer1").onTick = [this] { ctl("clock").setText(std::to_string(std::stoi(ctl("clock").text()) + 1)); };
    menuNamed("显示成绩").onClick = [this] { this->app().show("chji"); };
  }
};

struct Boards : ::testing::Test {
  Harness h;
  Boards() {
    h.app().registerScreen("testround", [](rt::App& a) { return std::make_unique<RunningRound>(a); });
  }
  // A screen shown underneath, so that closing a board does not end the program.
  void keepAlive() { h.open("testround"); }
  void setScore(int g, const std::string& v) { h.setField(Db::Contest, "01", data::scoreField(g), v); }
  void setName(int g, const std::string& v) { h.setField(Db::Contest, "x1", data::groupNameField(g), v); }
  void setting(const std::string& field, const std::string& v) { h.setField(Db::Contest, "shzh", field, v); }
  std::string text(const std::string& screen, const std::string& control) { return h.ctl(screen, control).text(); }
  std::string n(const char* prefix, int i) { return prefix + std::to_string(i); }
};

}  // namespace boardtest
