// The program as it starts, with one of its screens shown through real widgets.
#pragma once

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <functional>
#include <string>

#include "data/schema.h"
#include "gui/control_views.h"
#include "gui/gui.h"
#include "gui/sample_art.h"
#include "harness.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "support/temp_dir.h"

namespace guitest {

// The program's stores, with a look at every write just before it is made.
class WatchedStores : public rt::StoreFactory {
 public:
  std::function<void()> beforeWrite;
  std::unique_ptr<rt::TableStore> open(const std::string& dbPath, const std::string& table,
                                       rt::StoreError& err) override {
    std::unique_ptr<rt::TableStore> store = sqlite_.open(dbPath, table, err);
    return store ? std::make_unique<Watched>(*this, std::move(store)) : nullptr;
  }

 private:
  struct Watched : rt::TableStore {
    Watched(WatchedStores& owner, std::unique_ptr<rt::TableStore> store) : owner(owner), store(std::move(store)) {}
    bool refresh(rt::StoreError& err) override { return store->refresh(err); }
    std::size_t rowCount() const override { return store->rowCount(); }
    bool read(std::size_t row, rt::Record& out, rt::StoreError& err) override { return store->read(row, out, err); }
    bool write(std::size_t row, const rt::Record& changes, rt::StoreError& err) override {
      if (owner.beforeWrite) owner.beforeWrite();
      return store->write(row, changes, err);
    }
    bool column(const std::string& field, std::vector<std::string>& out, rt::StoreError& err) override {
      return store->column(field, out, err);
    }
    WatchedStores& owner;
    std::unique_ptr<rt::TableStore> store;
  };
  platform::SqliteStoreFactory sqlite_;
};

// Press and release in the middle of a control's widget, delivered to whatever widget lies in
// front there, as a mouse would; false when the control shows no widget there.
inline bool clickWidget(gui::Gui& g, const std::string& screen, const std::string& control) {
  gui::ScreenWindow* w = g.window(screen);
  QWidget* c = g.widget(screen, control);
  if (!w || !gui::showsInWindow(c)) return false;
  const QPoint at = c->mapTo(w->stage(), c->rect().center());
  QWidget* target = w->stage()->childAt(at);
  if (!target || (target != c && !c->isAncestorOf(target))) return false;
  const QPoint local = target->mapFrom(w->stage(), at);
  Program::mouse(target, QEvent::MouseButtonPress, local);
  Program::mouse(target, QEvent::MouseButtonRelease, local);
  return true;
}

inline bool showing(gui::Gui& g, const std::string& screen) {
  gui::ScreenWindow* w = g.window(screen);
  return w && !w->dead() && w->isVisible();
}

// The menu bar's item at `path` ("顺序>结束>确定") of a screen's window, chosen as the operator's
// click does (its action triggered); false when the window has no such item enabled in sight.
inline bool chooseMenu(gui::Gui& g, const std::string& screen, const QString& path) {
  gui::ScreenWindow* w = g.window(screen);
  if (!w || !w->menuBar()) return false;
  QList<QAction*> actions = w->menuBar()->actions();
  const QStringList steps = path.split(QLatin1Char('>'));
  for (qsizetype i = 0; i < steps.size(); ++i) {
    auto found = std::find_if(actions.begin(), actions.end(),
                              [&](QAction* a) { return a->text() == steps[i] && a->isVisible() && a->isEnabled(); });
    if (found == actions.end()) return false;
    if (i + 1 == steps.size()) {
      (*found)->trigger();
      return true;
    }
    if (!(*found)->menu()) return false;
    actions = (*found)->menu()->actions();
  }
  return false;
}

// The program as it starts (content, sample pictures, every screen) with one screen shown through
// real widgets.
struct Show {
  // prepare runs once the content is written, before the screens are registered (e.g. to put
  // movies at their paths); settleMs: the clock run on once the screen is shown (by default past
  // the intro and the layout pass).
  explicit Show(const std::string& screen, const std::function<void(Show&)>& prepare = {}, int settleMs = 8000) {
    data::bootstrapContent(dir.path());
    gui::writeSampleArt(dir.path());
    if (prepare) prepare(*this);
    registerAllScreens(app);
    app.dispatch([&] { app.show(screen); });
    g.sync();
    if (settleMs > 0) g.advance(settleMs);
  }
  rt::Services services() {
    rt::Services s;
    s.stores = &stores;
    s.fileExists = gui::withBuiltInArt([](const std::string& p) { return platform::fileExists(p); });
    s.messageBox = [](const std::string&, const std::string&, rt::MessageIcon) {};
    return s;
  }
  QImage look(const std::string& screen, const std::string& control) {
    QWidget* w = g.widget(screen, control);
    return gui::showsInWindow(w) ? w->grab().toImage() : QImage();
  }
  // The menu bar's item `item` under `menu` of a screen's window, chosen as the operator's click
  // does; false when the window has no such item enabled in sight.
  bool chooseMenu(const std::string& screen, const QString& menu, const QString& item) {
    return guitest::chooseMenu(g, screen, menu + QLatin1Char('>') + item);
  }
  bool clickOn(const std::string& screen, const std::string& control) {
    QWidget* w = g.widget(screen, control);
    if (!gui::showsInWindow(w)) return false;
    Program::mouse(w, QEvent::MouseButtonPress, w->rect().center());
    Program::mouse(w, QEvent::MouseButtonRelease, w->rect().center());
    return true;
  }

  QApplication& qt = guitest::qapp();
  TempDir dir;
  WatchedStores stores;
  rt::App app{services(), dir.path()};
  gui::Gui g{app};
};

}  // namespace guitest
