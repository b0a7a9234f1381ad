// quizhost-drive: runs the real program in a window on the display and plays a script of operator
// steps against it, writing the wall-clock time of each step to an events file, so that what the
// hall sees and hears (a screen recording, the sound recorder) can be read against the clicks.
//
//   quizhost-drive <programDir> <script|-> [--events FILE] [--real-boxes]
//
// The program starts as the executable does (content bootstrapped, the movie engine and its spare
// page warmed; the changes the last run kept unstored are stored at the start step, as the
// executable stores them before its first screen) on a real-time clock; then the steps run, one a
// line (# starts a comment):
//
//   start                 shows the start screen (the splash), as the program does on start
//   show SCREEN           loads and shows a screen by name
//   click CONTROL         a left click at the middle of a control of the front screen
//   menu A>B              opens menu A on the front screen's menu bar and clicks item B
//   type TEXT             types the characters into the front window (a buzzer, the keyboard)
//   key NAME              presses Tab, Backtab, Return, Escape, Backspace, Delete, Space or F1..F12
//   wait MS               lets the program run that many milliseconds
//   until CONTROL         waits until the front screen's control is in sight, enabled and in front
//   until front SCREEN    waits until SCREEN is in front (front !SCREEN: until another one is)
//   until box             waits until a message box is in sight (with --real-boxes)
//                         (an until step waits at most a minute; a condition not met by then did
//                         nothing)
//   mark LABEL            writes only the event
//   quit                  ends the drive (also at the end of the script)
//
// Clicks, keys and menus enter Qt as a window system's events do, at a point of the window: Qt
// finds the widget in front there and the program's own event routing takes it from there (a
// covered or hidden control is not reached, as it would not be by the operator's mouse).
//
// Each step writes "EPOCH STEP" to the events file (seconds since 1970 with nanoseconds, the
// instant before the step is given to the program); message boxes are written as "EPOCH message
// TITLE: TEXT" instead of waiting for a click, or with --real-boxes written so and shown as the
// program shows them (modal: a click on a screen's window does not reach it, and typed keys and
// keys go to the box until it is answered); "note: ..." lines say which screen came to the
// front, a click that landed on a covering control, and a step that did nothing. Without a display (no DISPLAY and no
// QT_QPA_PLATFORM) or with QT_QPA_PLATFORM=offscreen, the offscreen platform is used, sized as the
// show's display (1024 by 768); its sound still goes to the sound server.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/boxes.h"
#include "gui/control_views.h"
#include "gui/gui.h"
#include "gui/movie/player.h"
#include "gui/movie/sound.h"
#include "gui/sample_art.h"
#include "gui/screen_view.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "show_display.h"
#include "startup.h"

namespace {

int usage() {
  std::cerr << "usage: quizhost-drive <programDir> <script|-> [--events FILE] [--real-boxes]\n";
  return 2;
}

std::string wallClock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld.%09ld", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
  return buf;
}

struct Step {
  std::string verb, arg, line;
};

std::vector<Step> readScript(std::istream& in) {
  std::vector<Step> steps;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t a = line.find_first_not_of(" \t");
    if (a == std::string::npos || line[a] == '#') continue;
    line = line.substr(a);
    size_t sp = line.find_first_of(" \t");
    Step s;
    s.line = line;
    s.verb = line.substr(0, sp);
    if (sp != std::string::npos) s.arg = line.substr(line.find_first_not_of(" \t", sp));
    steps.push_back(s);
  }
  return steps;
}

Qt::Key keyNamed(const std::string& name) {
  static const std::pair<const char*, Qt::Key> keys[] = {
      {"Tab", Qt::Key_Tab},       {"Backtab", Qt::Key_Backtab}, {"Return", Qt::Key_Return},
      {"Enter", Qt::Key_Enter},   {"Escape", Qt::Key_Escape},   {"Backspace", Qt::Key_Backspace},
      {"Delete", Qt::Key_Delete}, {"Space", Qt::Key_Space},     {"Up", Qt::Key_Up},
      {"Down", Qt::Key_Down},     {"Left", Qt::Key_Left},       {"Right", Qt::Key_Right}};
  for (const auto& [n, k] : keys)
    if (name == n) return k;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return Qt::Key(Qt::Key_F1 + n - 1);
  }
  return Qt::Key_unknown;
}

// A left click at a point of a widget, given to the widget's window as the window system gives it.
bool clickWidget(QWidget* w, QPoint at) {
  QWidget* top = w->window();
  QWindow* win = top->windowHandle();
  if (!win || !w->isVisible()) return false;
  QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
  return true;
}

class Driver {
 public:
  Driver(rt::App& app, gui::Gui& g, std::vector<Step> steps, std::ostream& events)
      : app_(app), g_(g), steps_(std::move(steps)), events_(events) {}

  void next() {
    noteFront();
    while (at_ < steps_.size()) {
      if (app_.ended()) break;
      const Step& s = steps_[at_++];
      event(s.line);
      if (s.verb == "wait") {
        QTimer::singleShot(std::max(0, std::atoi(s.arg.c_str())), Qt::PreciseTimer, [this] { next(); });
        return;
      }
      if (s.verb == "quit") break;
      if (s.verb == "until") {
        until(s, QDeadlineTimer(kUntilMs));
        return;
      }
      if (!run(s)) {
        event("note: did nothing");
        std::cerr << "quizhost-drive: \"" << s.line << "\" did nothing\n";
      }
      // Let the program draw and take up what the step started before the next step.
      QTimer::singleShot(0, [this] { next(); });
      return;
    }
    // exit, not quit: quit asks every window to close, and a screen that refuses keeps the drive running.
    QTimer::singleShot(0, [] { QApplication::exit(0); });
  }

  void event(const std::string& what) { events_ << wallClock() << " " << what << std::endl; }
  static constexpr int kUntilMs = 60000;
  // The program's own start (kept changes, then the first screen).
  std::function<bool()> onStart;

 private:
  // A new screen in front is written down ("note: front NAME"), so a script's effect can be read.
  void noteFront() {
    rt::Screen* s = app_.active();
    const std::string name = s && app_.isShown(s->name()) ? s->name() : std::string();
    if (name != front_) event("note: front " + (name.empty() ? std::string("none") : name));
    front_ = name;
  }

  // Whether an until step's condition holds now.
  bool holds(const std::string& what) {
    if (what == "box") return gui::Boxes::get().open() && gui::Boxes::get().open()->isVisible();
    if (what.rfind("front ", 0) == 0) {
      std::string name = what.substr(6);
      const bool other = !name.empty() && name[0] == '!';
      if (other) name = name.substr(1);
      return other ? front_ != name && !front_.empty() : front_ == name;
    }
    gui::ScreenWindow* w = front();
    QWidget* c = w ? g_.widget(w->screenName(), what) : nullptr;
    if (!c || !gui::showsInWindow(c) || !c->isEnabled()) return false;
    // Nothing else in front of its middle, where a click lands.
    QWidget* top = c->window()->childAt(c->mapTo(c->window(), c->rect().center()));
    return top == c || c->isAncestorOf(top);
  }
  // Checks the condition every 10 ms, and goes on once it holds or the time is up.
  void until(const Step& s, QDeadlineTimer deadline) {
    noteFront();
    if (holds(s.arg)) return next();
    if (deadline.hasExpired()) {
      event("note: did nothing");
      std::cerr << "quizhost-drive: \"" << s.line << "\" did nothing\n";
      return next();
    }
    QTimer::singleShot(10, [this, s, deadline] { until(s, deadline); });
  }

  gui::ScreenWindow* front() const {
    rt::Screen* s = app_.active();
    return s && app_.isShown(s->name()) ? g_.window(s->name()) : nullptr;
  }
  // Where a key goes: an open modal box has the keyboard, else the front screen's window.
  QWindow* keyboardWindow() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->windowHandle();
    // A box in sight before any window is active (the start's boxes come before the first screen)
    // takes the keys all the same.
    if (QWidget* box = gui::Boxes::get().open(); box && box->isVisible()) return box->windowHandle();
    gui::ScreenWindow* w = front();
    return w ? w->windowHandle() : nullptr;
  }

  bool run(const Step& s) {
    if (s.verb == "start" && onStart) {
      const bool started = onStart();
      g_.sync();
      return started;
    }
    if (s.verb == "start" || s.verb == "show") {
      std::string name = s.arg;
      if (s.verb == "start")
        for (const char* n : {"zzz", "zhujm"})
          if (app_.knows(n)) {
            name = n;
            break;
          }
      if (!app_.knows(name)) return false;
      app_.dispatch([&] { app_.show(name); });
      g_.sync();
      return true;
    }
    if (s.verb == "mark") return true;
    // Keys go to the box in sight, also before any screen's window is there.
    if (s.verb == "key") {
      QWindow* win = keyboardWindow();
      Qt::Key k = keyNamed(s.arg);
      if (!win || k == Qt::Key_unknown) return false;
      QTest::keyClick(win, k);
      return true;
    }
    gui::ScreenWindow* w = front();
    if (!w) return false;
    if (s.verb == "click") {
      QWidget* c = g_.widget(w->screenName(), s.arg);
      if (!gui::showsInWindow(c)) return false;
      // What lies in front at that point takes the click, as it would the operator's.
      const QPoint at = c->rect().center();
      QWidget* top = c->window()->childAt(c->mapTo(c->window(), at));
      if (top && top != c && !c->isAncestorOf(top)) {
        QWidget* named = top;
        while (named->parentWidget() && named->objectName().isEmpty()) named = named->parentWidget();
        event("note: " + s.arg + " is covered by " + named->objectName().toStdString());
      }
      return clickWidget(c, at);
    }
    if (s.verb == "type") {
      QWindow* win = keyboardWindow();
      if (!win) return false;
      for (QChar ch : QString::fromStdString(s.arg)) {
        const char16_t u = ch.toUpper().unicode();
        const Qt::Key k = u >= 0x20 && u < 0x7f ? Qt::Key(u) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, win, k, QString(ch), Qt::NoModifier);
      }
      return true;
    }
    if (s.verb == "menu") return menu(*w, s.arg);
    return false;
  }

  // Clicks the menu bar's item and then each item of the path in the menu that drops down.
  bool menu(gui::ScreenWindow& w, const std::string& path) {
    rt::Screen* screen = w.screen();
    rt::MenuItem* item = screen ? screen->menuByPath(path) : nullptr;
    if (!item) return false;
    std::vector<rt::MenuItem*> chain;
    for (rt::MenuItem* m = item; m; m = m->parent) chain.insert(chain.begin(), m);
    QWidget* in = w.menuBar();
    for (rt::MenuItem* m : chain) {
      QAction* a = w.menuAction(*m);
      if (!a || !in) return false;
      QRect r = in == w.menuBar() ? w.menuBar()->actionGeometry(a) : static_cast<QMenu*>(in)->actionGeometry(a);
      if (r.isEmpty() || !clickWidget(in, r.center())) return false;
      if (m == item) break;
      in = a->menu();
      if (!in || !in->isVisible()) return false;
    }
    g_.sync();
    return true;
  }

  rt::App& app_;
  gui::Gui& g_;
  std::vector<Step> steps_;
  std::ostream& events_;
  size_t at_ = 0;
  std::string front_;
};

}  // namespace

int main(int argc, char** argv) {
  QTemporaryFile display;
  // The offscreen platform gets one screen sized as the show's display (its default is 800 by 800).
  const QByteArray given = qgetenv("QT_QPA_PLATFORM");
  if (given == "offscreen" || (given.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")))
    tools::useOffscreenShowDisplay(display);
  gui::prepareMoviePlayer();
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quizhost"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  qapp.setQuitOnLastWindowClosed(false);
  gui::useChineseStandardTexts();
  if (argc < 3) return usage();
  const std::string dir = argv[1], scriptFile = argv[2];
  std::string eventsFile;
  bool realBoxes = false;
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--events" && i + 1 < argc)
      eventsFile = argv[++i];
    else if (std::string(argv[i]) == "--real-boxes")
      realBoxes = true;
    else
      return usage();
  }

  std::vector<Step> steps;
  if (scriptFile == "-") {
    steps = readScript(std::cin);
  } else {
    std::ifstream in(scriptFile);
    if (!in) {
      std::cerr << "quizhost-drive: cannot read " << scriptFile << "\n";
      return 1;
    }
    steps = readScript(in);
  }
  std::ofstream eventsOut;
  if (!eventsFile.empty()) {
    eventsOut.open(eventsFile, std::ios::app);
    if (!eventsOut) {
      std::cerr << "quizhost-drive: cannot write " << eventsFile << "\n";
      return 1;
    }
  }
  std::ostream& events = eventsFile.empty() ? std::cout : eventsOut;

  // As the program does: the movie engine and its first page start before anything else.
  gui::warmMoviePlayer(QString::fromStdString(dir));
  gui::movie::openMovieSound();
  Driver* driver = nullptr;
  rt::Services services;
  services.fileExists = gui::withBuiltInArt([](const std::string& p) { return platform::fileExists(p); });
  // Without real boxes a script cannot answer a modal box: the message is written down and the show
  // goes on. With them the box is shown as the program shows it, and the script answers it.
  std::function<void(const std::string&, const std::string&, rt::MessageIcon)> box;
  if (realBoxes) {
    gui::useRealBoxes(services);
    box = services.messageBox;
  }
  services.messageBox = [&driver, box](const std::string& title, const std::string& text, rt::MessageIcon icon) {
    if (driver) driver->event("message " + title + ": " + text);
    std::cerr << "quizhost-drive: message box: " << title << ": " << text << "\n";
    if (box) box(title, text, icon);
  };
  startup::Program program(dir, std::move(services));
  for (const std::string& p : program.problems()) std::cerr << "quizhost-drive: " << p << "\n";
  for (const std::string& p : gui::writeSampleArt(dir).problems) std::cerr << "quizhost-drive: " << p << "\n";
  rt::App& app = program.app();
  app.onHandlerError = [](const std::string& what) {
    std::fprintf(stderr, "quizhost-drive: handler failed: %s\n", what.c_str());
  };

  gui::Options options;
  options.realTimeClock = true;
  options.placeWindows = true;
  options.quitOnEnd = true;
  gui::Gui g(app, options);
  Driver d(app, g, std::move(steps), events);
  d.onStart = [&program] { return program.start(); };
  driver = &d;
  QTimer::singleShot(0, [&d] { d.next(); });
  qapp.exec();
  driver = nullptr;
  return 0;
}
