// A button (or option, or check box) with the keyboard focus shows it on its face: Enter and Space
// press it, so the operator sees where they would land before pressing them. A locked text box (a
// question, a score box nothing is typed into) shows the same mark and no caret; an unlocked box
// shows its caret. So every Tab stop shows where the keys go.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>

#include "data/paths.h"
#include "gui/control_views.h"
#include "gui/screen_view.h"
#include "show.h"

using guitest::Program;
using guitest::Show;

namespace {

void writeSetting(Show& show, const std::string& field, const std::string& value) {
  rt::StoreError err;
  auto store = show.stores.open(show.app.path(data::kContestDb), "shzh", err);
  ASSERT_TRUE(store && store->write(0, {{field, value}}, err)) << err.message;
}

void tab(Show& show, const std::string& screen) {
  gui::ScreenWindow* w = show.g.window(screen);
  Program::key(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Tab, QStringLiteral("\t"));
}

struct Case {
  const char* screen;
  const char* groups;   // empty: the screen's own
  const char* clicked;  // where the operator starts (empty: nowhere)
};

// The controls that show the focus mark: buttons, options, check boxes and locked text boxes (an
// unlocked box shows its caret instead).
bool showsMark(const rt::Control& c) {
  return c.kind() == rt::Kind::Button || c.kind() == rt::Kind::Option || c.kind() == rt::Kind::Check ||
         (c.kind() == rt::Kind::TextBox && c.locked);
}

TEST(FocusMark, EveryTabStopShowsTheFocus) {
  // With two groups the scores are the big boxes, always locked; a tile clicked shows its
  // question in a locked box, the stop between them and 正确.
  const Case cases[] = {
      {"bida1", "6", "tt6"},      {"fexian1", "4", "tt4"},      {"shezhi1", "", ""},
      {"bida1", "2", "Command1"}, {"fexian3", "2", "Command1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen);
    Show show(k.screen, [&](Show& s) {
      if (*k.groups) writeSetting(s, "小组数", k.groups);
    });
    rt::Screen& s = *show.app.find(k.screen);
    for (const auto& m : s.menus())  // a round screen's scores unlocked: 管理 > 成绩锁定 > 解除
      if (m->name == "解除") show.g.window(k.screen)->menuAction(*m)->trigger();
    if (*k.clicked) {
      ASSERT_TRUE(show.clickOn(k.screen, k.clicked));
    }

    int marked = 0;
    for (std::size_t step = 0; step < s.controls().size(); ++step) {
      // The next stop as it looks before the focus reaches it, then with the focus.
      const rt::Control* before = s.keyTarget();
      tab(show, k.screen);
      const rt::Control* f = s.keyTarget();
      ASSERT_NE(f, nullptr);
      if (f == before || !showsMark(*f)) continue;
      const QImage focused = show.look(k.screen, f->name());
      tab(show, k.screen);
      if (s.keyTarget() == f) continue;
      const QImage unfocused = show.look(k.screen, f->name());
      ASSERT_FALSE(focused.isNull()) << f->name();
      EXPECT_GT(guitest::pictureDifference(focused, unfocused), 100) << f->name() << " shows no focus mark";
      ++marked;
    }
    EXPECT_GT(marked, 0) << "Tab reached no button";
  }
}

// How many columns inside a box's edges (and inside its focus mark) changed from `before` to
// `after` from top to bottom of the text line: a caret, where the text did not change.
int caretColumns(const QImage& before, const QImage& after) {
  constexpr int kInside = 8;
  const int w = std::min(before.width(), after.width()), h = std::min(before.height(), after.height());
  int columns = 0;
  for (int x = kInside; x < w - kInside; ++x) {
    int changed = 0;
    for (int y = kInside; y < h - kInside; ++y) changed += after.pixel(x, y) != before.pixel(x, y);
    if (changed * 10 >= (h - 2 * kInside) * 8) ++columns;
  }
  return columns;
}

// A click into a locked box (the big score boxes of the two-group layout, always locked) shows no
// caret, only the mark; an unlocked score box shows its caret. The caret is drawn as the focus
// comes, so a locked box is looked at right after the click.
TEST(FocusMark, ALockedBoxShowsNoCaret) {
  struct BoxCase {
    const char* groups;
    const char* box;
    bool unlock;  // 管理 > 成绩锁定 > 解除 first
    bool caret;
  } cases[] = {
      {"2", "Text8", false, false},
      {"2", "Text9", false, false},
      {"12", "tt1", true, true},
  };
  for (const BoxCase& k : cases) {
    SCOPED_TRACE(k.box);
    Show show("bida1", [&](Show& s) { writeSetting(s, "小组数", k.groups); });
    rt::Screen& s = *show.app.find("bida1");
    if (k.unlock) show.g.window("bida1")->menuAction(s.menuNamed("解除"))->trigger();
    // The window is the desktop's active one and the box has Qt's focus, as on a display.
    ASSERT_TRUE(show.clickOn("bida1", k.box));
    show.g.sync();
    QWidget* box = show.g.widget("bida1", k.box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000));
    const QImage focused = show.look("bida1", k.box);
    tab(show, "bida1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->hasFocus(); }, 10000));
    const QImage unfocused = show.look("bida1", k.box);
    if (k.caret) {
      // Back with Shift+Tab: the caret blinks, so it is seen within a blink or two.
      gui::ScreenWindow* w = show.g.window("bida1");
      Program::key(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return caretColumns(unfocused, show.look("bida1", k.box)) > 0; }, 10000));
    } else {
      EXPECT_EQ(caretColumns(unfocused, focused), 0) << "a caret shows";
      EXPECT_GT(guitest::pictureDifference(unfocused, focused), 100) << "no focus mark";
    }
  }
}

// The mark on a picture tile (blue, with a light edge) is two pixels wide on every side.
TEST(FocusMark, ATileShowsTheMarkPlainly) {
  Show show("bida1");
  rt::Screen& s = *show.app.find("bida1");
  const QImage unfocused = show.look("bida1", "Command1");
  for (int i = 0; i < 40 && (!s.keyTarget() || s.keyTarget()->name() != "Command1"); ++i) tab(show, "bida1");
  ASSERT_EQ(s.keyTarget()->name(), "Command1");
  const QImage focused = show.look("bida1", "Command1");
  ASSERT_EQ(focused.size(), unfocused.size());
  auto changed = [&](int x, int y) { return focused.pixel(x, y) != unfocused.pixel(x, y); };
  // The widest run of changed pixels crossing each side at its middle, from the edge inwards.
  auto widest = [&](auto at, int length) {
    int best = 0, run = 0;
    for (int i = 0; i < length / 3; ++i) {
      run = at(i) ? run + 1 : 0;
      best = std::max(best, run);
    }
    return best;
  };
  const int w = focused.width(), h = focused.height();
  EXPECT_GE(widest([&](int i) { return changed(i, h / 2); }, w), 2) << "left";
  EXPECT_GE(widest([&](int i) { return changed(w - 1 - i, h / 2); }, w), 2) << "right";
  EXPECT_GE(widest([&](int i) { return changed(w / 2, i); }, h), 2) << "top";
  EXPECT_GE(widest([&](int i) { return changed(w / 2, h - 1 - i); }, h), 2) << "bottom";
}

// The case the operator met: on bida1 with six groups, Tab from group 6's box reaches a button
// whose face says so before Enter presses it.
TEST(FocusMark, TheButtonEnterWouldPressIsMarked) {
  Show show("bida1", [&](Show& s) { writeSetting(s, "小组数", "6"); });
  rt::Screen& s = *show.app.find("bida1");
  show.g.window("bida1")->menuAction(s.menuNamed("解除"))->trigger();
  ASSERT_TRUE(show.clickOn("bida1", "tt6"));
  tab(show, "bida1");
  const rt::Control* f = s.keyTarget();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->kind(), rt::Kind::Button) << f->name();
  const QImage focused = show.look("bida1", f->name());
  ASSERT_TRUE(show.clickOn("bida1", "tt6"));  // the focus back in the box
  EXPECT_GT(guitest::pictureDifference(focused, show.look("bida1", f->name())), 100) << f->name();
}

}  // namespace
