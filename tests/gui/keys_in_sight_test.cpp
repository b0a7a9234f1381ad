// Where the operator's keys go on a round screen: Tab and Shift+Tab walk only through controls the
// operator can see, and keys typed there change no group that is not in play.
#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>
#include <map>
#include <set>
#include <string>

#include "data/paths.h"
#include "gui/control_views.h"
#include "gui/screen_view.h"
#include "show.h"

using guitest::Program;
using guitest::Show;

namespace {

std::string scoreField(int g) { return g == 1 ? "成绩" : "成绩" + std::to_string(g); }

rt::Record readRecord(Show& show, const std::string& table) {
  rt::StoreError err;
  auto store = show.stores.open(show.app.path(data::kContestDb), table, err);
  rt::Record r;
  if (!store || !store->read(0, r, err)) ADD_FAILURE() << table << ": " << err.message;
  return r;
}

void writeSetting(Show& show, const std::string& field, const std::string& value) {
  rt::StoreError err;
  auto store = show.stores.open(show.app.path(data::kContestDb), "shzh", err);
  ASSERT_TRUE(store && store->write(0, {{field, value}}, err)) << err.message;
}

// A key as the window system gives it: to the widget that has the keyboard focus, else the window.
void press(Show& show, const std::string& screen, int key, const QString& text = QString(),
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  gui::ScreenWindow* w = show.g.window(screen);
  Program::key(w->focusWidget() ? w->focusWidget() : w, key, text, modifiers);
}

struct Case {
  const char* screen;
  const char* groups;
  const char* clicked;        // where the operator starts
  std::set<std::string> met;  // score boxes Tab must reach
};

TEST(KeysInSight, TabWalksOnlyThroughWhatTheOperatorSeesAndNoKeyChangesAGroupNotInPlay) {
  const Case cases[] = {
      {"bida1", "6", "tt6", {"tt1", "tt6"}},
      {"qida1", "2", "Text8", {"Text8", "Text9"}},
      {"fexian1", "4", "tt4", {"tt1", "tt4"}},
      {"bida2", "12", "tt12", {"tt1", "tt12"}},
      // The designated-group boxes lie shown, inside the window, wholly behind the score column.
      {"qida1", "4", "tt4", {"tt1", "tt4"}},
      {"qida1", "2", "Text9", {"Text8", "Text9"}},
      {"jst", "4", "tt4", {"tt1", "tt4"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.screen) + " with " + k.groups + " groups");
    const int groups = std::stoi(k.groups);
    Show show(k.screen, [&](Show& s) { writeSetting(s, "小组数", k.groups); });
    rt::Screen& s = *show.app.find(k.screen);
    const rt::Record before = readRecord(show, "01");
    const rt::Record settingsBefore = readRecord(show, "shzh");

    show.g.window(k.screen)->menuAction(s.menuNamed("解除"))->trigger();  // 管理 > 成绩锁定 > 解除
    ASSERT_TRUE(show.clickOn(k.screen, k.clicked));
    ASSERT_EQ(s.focus(), &s.ctl(k.clicked));

    // Round the whole chain forwards, then backwards, typing at every stop.
    std::set<std::string> met;
    for (bool forward : {true, false}) {
      for (std::size_t step = 0; step < s.controls().size(); ++step) {
        if (forward)
          press(show, k.screen, Qt::Key_Tab, QStringLiteral("\t"));
        else
          press(show, k.screen, Qt::Key_Backtab, QStringLiteral("\t"), Qt::ShiftModifier);
        const rt::Control* f = s.focus();
        ASSERT_NE(f, nullptr);
        QWidget* target = show.g.window(k.screen)->focusWidget();
        QWidget* focused = show.g.widget(k.screen, f->name());
        EXPECT_TRUE(gui::showsInWindow(focused)) << f->name() << " has the focus";
        EXPECT_FALSE(focused->visibleRegion().isEmpty()) << f->name() << " has the focus behind what covers it";
        if (target) {
          EXPECT_TRUE(gui::showsInWindow(target)) << f->name() << "'s widget has Qt's focus";
        }
        met.insert(f->name());
        if (f->kind() == rt::Kind::TextBox && !f->locked) {
          press(show, k.screen, Qt::Key_Backspace);
          Program::type(show.g.window(k.screen), QStringLiteral("9"));
        }
      }
    }
    for (const std::string& box : k.met) EXPECT_TRUE(met.count(box)) << box << " never had the focus";

    show.g.advance(1100);  // the save tick stores what was typed
    const rt::Record after = readRecord(show, "01");
    for (int g = groups + 1; g <= 12; ++g)
      EXPECT_EQ(after.at(scoreField(g)), before.at(scoreField(g))) << "group " << g << " is not in play";
    show.app.dispatch([&] { show.app.unload(k.screen); });  // stores what its settings boxes hold
    const rt::Record settingsAfter = readRecord(show, "shzh");
    for (const char* field : {"ZB", "ZB小组"}) EXPECT_EQ(settingsAfter.at(field), settingsBefore.at(field)) << field;
  }
}

// The operator's way into the designated-group setting: from group 4's box on a buzzer screen with
// four groups, Tab and a digit, twice. Every key lands where the operator sees it, and the setting
// (which switches the designated-group mode on for every later buzzer screen) stays as it was.
TEST(KeysInSight, NoKeyWritesASettingFromABoxBehindTheScoreColumn) {
  Show show("qida1", [&](Show& s) { writeSetting(s, "小组数", "4"); });
  rt::Screen& s = *show.app.find("qida1");
  const rt::Record before = readRecord(show, "shzh");
  show.g.window("qida1")->menuAction(s.menuNamed("解除"))->trigger();
  ASSERT_TRUE(show.clickOn("qida1", "tt4"));
  for (const char* digit : {"7", "8"}) {
    press(show, "qida1", Qt::Key_Tab, QStringLiteral("\t"));
    const rt::Control* f = s.keyTarget();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->name(), "zbb");
    EXPECT_NE(f->name(), "tyzb");
    press(show, "qida1", 0, QString::fromUtf8(digit));
  }
  show.g.advance(1100);
  show.app.dispatch([&] { show.app.unload("qida1"); });
  const rt::Record after = readRecord(show, "shzh");
  EXPECT_EQ(after.at("ZB"), before.at("ZB"));
  EXPECT_EQ(after.at("ZB小组"), before.at("ZB小组"));
}

}  // namespace
