// The base of every round-screen test fixture: a fresh program folder and the ways a test reaches
// one round screen's controls, menus and stored scores; and the two checks every round screen
// runs over a table of its own: where 顺序>确定 leads for each programme number, and what a
// judgement makes of each stored score.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/paths.h"
#include "support/harness.h"

namespace testsupport {

// Control names of group g's row: its label and its wrong button.
inline std::string labelName(int g) { return g == 1 ? "la1" : "La" + std::to_string(g); }
inline std::string wrongName(int g) { return (g < 10 ? "C0" : "C") + std::to_string(g); }

// One row of a screen's routing table: the programme number as stored (text, as the operator typed
// it) and the screen 顺序>确定 leads to ("" for none).
struct Route {
  const char* programme;
  const char* next;
};

// Each route on a program of its own: the programme number stored, `reach` opens the screen and
// brings it to where the operator confirms, then 顺序>确定. With a next screen, the round is gone
// and the next screen alone is shown, the one the round prepared ahead; without one, the round
// stays on screen, the show goes on and the problem line names the programme. `then` checks what
// else the screen's table expects.
inline void expectRoutes(const std::string& screen, const std::vector<Route>& routes,
                         const std::function<void(Harness&)>& reach,
                         const std::function<void(Harness&, const Route&)>& then = {}) {
  for (const Route& r : routes) {
    SCOPED_TRACE(std::string("programme '") + r.programme + "'");
    Harness h;
    h.setField(Db::Contest, "shzh", "程序选择", r.programme);
    reach(h);
    // The screen prepared ahead is the one 确定 opens.
    const std::vector<std::string> prepared = h.screen(screen).screensNext();
    EXPECT_EQ(prepared, *r.next ? std::vector<std::string>{r.next} : std::vector<std::string>{});
    ASSERT_TRUE(h.menu(screen, "顺序>确定"));
    if (*r.next) {
      EXPECT_FALSE(h.loaded(screen));
      EXPECT_EQ(h.shownScreens(), std::vector<std::string>{r.next});
    } else {
      EXPECT_TRUE(h.shown(screen));
      EXPECT_FALSE(h.app().ended());
      rt::Control& line = h.ctl(screen, "lblProblem");
      EXPECT_TRUE(line.visible);
      EXPECT_NE(line.text().find("程序选择“" + std::string(r.programme) + "”"), std::string::npos);
    }
    if (then) then(h, r);
  }
}

// The operator's way to the end of a round of fixed groups: the screen opened, its intro over, a
// group made current by a click on its label, and the question closed (Command25).
inline void openAndChoose(Harness& h, const std::string& screen, const std::string& label) {
  h.open(screen);
  h.advance(5000);
  h.click(screen, label);
  h.click(screen, "Command25");
}

// The operator's way to 顺序>确定 on a buzzer screen, its intro over: group 4's score box unlocked
// and `typed` into (55 once its old score is erased), the buzzers re-armed and group 3's buzz taken
// (its answer clock running).
inline void typeScoreAndBuzz(Harness& h, const std::string& screen, const std::string& typed) {
  h.menu(screen, "管理>成绩锁定>解除");
  h.click(screen, "tt4");
  h.type(typed, screen);
  h.menu(screen, "重新抢答");
  h.type("3", screen);
}

// Group 1 shown as current, as 顺序>确定 leaves a round that has no next screen: its pair and its
// marker.
inline void expectGroupOneCurrent(Harness& h, const std::string& screen) {
  EXPECT_TRUE(h.ctl(screen, "jjf1").visible);
  EXPECT_EQ(h.ctl(screen, "qq3").text(), "①");
}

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

  // One row of a judging table: a score as stored, and what a correct and a wrong judgement make
  // of it (null: not judged that way).
  struct Judged {
    const char* stored;
    const char* correct;
    const char* wrong;
  };
  // Each row judged correct, then wrong: `ready(row, right)` stores the row's score and brings the
  // screen to where the operator judges, and gives the group to judge; a click on its correct or
  // wrong button judges it, and its score box, its stored score and the big score box (qq4) then
  // show the result. `after(row, right)` checks or tidies what the screen's own table needs.
  void expectJudgements(const std::vector<Judged>& rows, const std::function<int(const Judged&, bool right)>& ready,
                        const std::function<void(const Judged&, bool right)>& after = {}) {
    for (const Judged& row : rows) {
      for (bool right : {true, false}) {
        const char* want = right ? row.correct : row.wrong;
        if (!want) continue;
        SCOPED_TRACE(std::string("stored '") + row.stored + (right ? "' judged correct" : "' judged wrong"));
        const int g = ready(row, right);
        const std::string box = "tt" + std::to_string(g);
        ASSERT_TRUE(click(right ? "jjf" + std::to_string(g) : wrongName(g)));
        EXPECT_EQ(c(box).text(), want);
        EXPECT_EQ(score(g), want);
        EXPECT_EQ(c("qq4").text(), want);
        if (after) after(row, right);
      }
    }
  }
  // Each row of a screen's table of exits (a `path` through the menus and the `target` screen it
  // shows): `reach(row)` brings the screen up, the menu is taken, the target is shown, the
  // screens `gone` are unloaded and the show goes on; then the console comes back, the target
  // (unless it is the console) unloaded.
  template <class Row>
  void expectExits(const std::vector<Row>& rows, const std::vector<std::string>& gone,
                   const std::function<void(const Row&)>& reach) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.path);
      reach(row);
      ASSERT_TRUE(menu(row.path));
      EXPECT_TRUE(h.shown(row.target));
      for (const std::string& s : gone) EXPECT_FALSE(h.loaded(s)) << s;
      EXPECT_FALSE(h.app().ended());
      h.app().dispatch([&] {
        h.app().show("zhujm");
        if (std::string(row.target) != "zhujm") h.app().unload(row.target);
      });
    }
  }
  // As the operator judges on a screen of fixed groups: group g's score stored, read by the screen,
  // and g made current by a click on its label.
  int chooseWithScore(int g, const std::string& stored) {
    setScore(g, stored);
    h.advance(1000);
    EXPECT_EQ(c("tt" + std::to_string(g)).text(), stored);
    EXPECT_TRUE(click(labelName(g)));
    return g;
  }
  // As the operator judges on a buzzer screen: for each row, groups 3 and 4 stored with its score,
  // the screen opened by `open`, group 3 buzzes and is judged correct, then group 4 buzzes and is
  // judged wrong (its marker shown), and back to the console.
  void expectBuzzJudgements(const std::vector<Judged>& rows, const std::function<void()>& open) {
    expectJudgements(
        rows,
        [&](const Judged& row, bool right) {
          if (right) {
            setScore(3, row.stored);
            setScore(4, row.stored);
            open();
          }
          type(right ? "3" : "4");
          return right ? 3 : 4;
        },
        [&](const Judged&, bool right) {
          if (right) return;
          EXPECT_EQ(c("qq3").text(), "④");
          h.menu(screen_, "返回>主界面");
        });
  }

  const std::string screen_;
};

}  // namespace testsupport
