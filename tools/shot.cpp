// quizhost-shot: draws one screen of the program to a PNG without a display.
//
//   quizhost-shot <programDir> <screenName> <out.png> [steps...]
//
// Steps run in the order given: a number advances the clock by that many milliseconds,
// "--click NAME" clicks a control of the front screen, "--menu A>B" chooses a menu item of the
// front screen by its caption path, "--type TEXT" types the text's characters into the front screen
// (as a buzzer or the keyboard would). The named screen is drawn if it is still shown, else the
// front screen. Started movies are drawn as they play: the picture is taken once each has drawn
// its first frame (waiting 15 s at most).
//
// Windows are placed as on the show's display (1024 by 768): a maximized screen fills it, and the
// picture is its whole client area, so the window colour shows wherever the design does not
// reach and what lies beyond the display is cut off, as the audience would see it.
#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryFile>
#include <cstdlib>
#include <iostream>
#include <string>

#include "data/schema.h"
#include "gui/gui.h"
#include "gui/movie/player.h"
#include "gui/sample_art.h"
#include "gui/screen_view.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "show_display.h"

namespace {

int usage() {
  std::cerr << "usage: quizhost-shot <programDir> <screenName> <out.png> [advance-ms] [--click control]... "
               "[--menu caption>path]... [--type text]...\n";
  return 2;
}

bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform's one screen, sized as the show's display; read as the platform starts.
  QTemporaryFile display;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) tools::useOffscreenShowDisplay(display);
  gui::prepareMoviePlayer();
  QApplication qapp(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  gui::useChineseStandardTexts();
  if (argc < 4) return usage();
  const std::string dir = argv[1], screen = argv[2], out = argv[3];

  data::BootstrapReport report = data::bootstrapContent(dir);
  for (const std::string& p : report.problems) std::cerr << "quizhost-shot: " << p << "\n";
  // Pictures the show needs and a new content folder lacks (tiles, the zoomed view's background).
  for (const std::string& p : gui::writeSampleArt(dir).problems) std::cerr << "quizhost-shot: " << p << "\n";

  platform::SqliteStoreFactory stores;
  rt::Services services;
  services.stores = &stores;
  services.fileExists = gui::withBuiltInArt([](const std::string& p) { return platform::fileExists(p); });
  services.messageBox = [](const std::string& title, const std::string& text, rt::MessageIcon) {
    std::cerr << "message box: " << title << ": " << text << "\n";
  };
  rt::App app(std::move(services), dir);
  registerAllScreens(app);
  if (!app.knows(screen)) {
    std::cerr << "quizhost-shot: no screen " << screen << "\n";
    return 1;
  }

  gui::Options options;
  options.placeWindows = true;
  gui::Gui g(app, options);
  app.dispatch([&] { app.show(screen); });
  g.sync();

  for (int i = 4; i < argc; ++i) {
    std::string a = argv[i];
    if (app.ended()) break;
    if (isNumber(a)) {
      g.advance(std::strtoll(a.c_str(), nullptr, 10));
      continue;
    }
    if ((a == "--click" || a == "--menu" || a == "--type") && i + 1 < argc) {
      std::string what = argv[++i];
      rt::Screen* front = app.active();
      if (!front) break;
      bool done = false;
      if (a == "--click") {
        gui::ScreenWindow* w = g.window(front->name());
        rt::Control* c = front->find(what);
        if (w && c && app.isShown(front->name())) {
          g.click(*w, *c);
          done = true;
        }
      } else if (a == "--type") {
        gui::ScreenWindow* w = g.window(front->name());
        if (w && app.isShown(front->name())) {
          for (char32_t ch : QString::fromStdString(what).toUcs4()) g.typeChar(*w, ch);
          done = true;
        }
      } else {
        done = app.chooseMenu(front->name(), what);
        g.sync();
      }
      if (!done) std::cerr << "quizhost-shot: " << a << " " << what << " on " << front->name() << " did nothing\n";
      continue;
    }
    return usage();
  }

  if (app.ended()) {
    std::cerr << "quizhost-shot: the program ended\n";
    return 1;
  }
  std::string target = screen;
  if (!app.isShown(screen)) {
    rt::Screen* front = app.active();
    if (!front) {
      std::cerr << "quizhost-shot: no screen is shown\n";
      return 1;
    }
    target = front->name();
    std::cerr << "quizhost-shot: " << screen << " is not shown; drawing " << target << "\n";
  }
  QCoreApplication::processEvents();  // window placements the platform reports afterwards
  // Movies that were started are drawn as they play: wait for their first frames.
  if (!gui::waitForMovieFrames(15000)) std::cerr << "quizhost-shot: a movie did not draw in time\n";
  if (!gui::renderScreenToPng(g, target, out)) {
    std::cerr << "quizhost-shot: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
