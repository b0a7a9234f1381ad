// A button (or option, or check box) with the keyboard focus shows it on its face: Enter and Space
// press it, so the operator sees where they would land before pressing them.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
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

TEST(FocusMark, EveryButtonTabReachesShowsTheFocusOnItsFace) {
  const Case cases[] = {
      {"bida1", "6", "tt6"},
      {"fexian1", "4", "tt4"},
      {"shezhi1", "", ""},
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
      if (f == before ||
          (f->kind() != rt::Kind::Button && f->kind() != rt::Kind::Option && f->kind() != rt::Kind::Check))
        continue;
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
