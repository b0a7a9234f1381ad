// The program as it starts, with one of its screens shown through real widgets.
#pragma once

#include <QImage>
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

// The program as it starts (content, sample pictures, every screen) with one screen shown through
// real widgets.
struct Show {
  // prepare runs once the content is written, before the screens are registered (e.g. to put
  // movies at their paths).
  explicit Show(const std::string& screen, const std::function<void(Show&)>& prepare = {}) {
    data::bootstrapContent(dir.path());
    gui::writeSampleArt(dir.path());
    if (prepare) prepare(*this);
    registerAllScreens(app);
    app.dispatch([&] { app.show(screen); });
    g.sync();
    g.advance(8000);  // past the intro and the layout pass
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
    return gui::inSight(w) ? w->grab().toImage() : QImage();
  }
  bool clickOn(const std::string& screen, const std::string& control) {
    QWidget* w = g.widget(screen, control);
    if (!gui::inSight(w)) return false;
    Program::mouse(w, QEvent::MouseButtonPress, w->rect().center());
    Program::mouse(w, QEvent::MouseButtonRelease, w->rect().center());
    return true;
  }

  QApplication& qt = guitest::qapp();
  TempDir dir;
  platform::SqliteStoreFactory stores;
  rt::App app{services(), dir.path()};
  gui::Gui g{app};
};

}  // namespace guitest
