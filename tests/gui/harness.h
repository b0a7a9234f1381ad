// A program with screens built from design tables, shown through real widgets under Qt's
// offscreen platform, and the input a user would give them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/movie/moves.h"
#include "gui/movie/player.h"
#include "gui/screen_view.h"
#include "runtime/app.h"
#include "support/wait_over_watch.h"

namespace guitest {

inline QApplication& qapp() {
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // The environment (the offscreen platform's among it) is in place already: the tests' main sets
    // it before any thread (tests/support/main/test_main.cpp).
    gui::prepareMoviePlayer();
    // A move of the movie layer's state machines that their tables do not have fails the test it
    // happens in (the build the tests run is a release one: it would only be a line on stderr).
    gui::movie::setStrayMoveHandler([](const std::string& line) { ADD_FAILURE() << "a stray move, " << line; });
    // The offscreen platform reports every window call it ignores; nothing to see in tests.
    static QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType t, const QMessageLogContext& ctx, const QString& msg) {
          if (!msg.startsWith(QLatin1String("This plugin does not support"))) previous(t, ctx, msg);
        });
    auto* a = new QApplication(argc, argv);
    gui::useChineseStandardTexts();
    // A player page that stops waiting for its movie without telling so fails the test within
    // seconds, rather than leaving the waits that listen for it to run to their bounds.
    testsupport::WaitOverWatch::start();
    return a;
  }();
  return *app;
}

// Largest difference of any channel of any pixel of two pictures (255 when their sizes differ).
inline int pictureDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

class TableScreen : public rt::Screen {
 public:
  TableScreen(rt::App& app, std::string name, std::string table, std::function<void(rt::Screen&)> wire)
      : Screen(app, std::move(name)), table_(std::move(table)), wire_(std::move(wire)) {}
  void load() override {
    design(table_);
    if (wire_) wire_(*this);
  }
  bool closeRequested() override { return closable; }
  bool closable = true;

 private:
  std::string table_;
  std::function<void(rt::Screen&)> wire_;
};

struct Program {
  // options: the program's own window placement (placeWindows) where a test looks at it.
  explicit Program(const std::string& dir = "/nonexistent-program-dir", gui::Options options = {})
      : app(services(), dir), gui((qapp(), app), options) {}

  rt::Services services() {
    rt::Services s;
    s.fileExists = [](const std::string&) { return false; };
    s.messageBox = [this](const std::string&, const std::string& text, rt::MessageIcon) { messages.push_back(text); };
    return s;
  }

  void screen(const std::string& name, const std::string& table, std::function<void(rt::Screen&)> wire = {}) {
    app.registerScreen(name,
                       [name, table, wire](rt::App& a) { return std::make_unique<TableScreen>(a, name, table, wire); });
  }
  rt::Screen& show(const std::string& name) {
    app.dispatch([&] { app.show(name); });
    gui.sync();
    return *app.find(name);
  }
  gui::ScreenWindow* window(const std::string& name) const { return gui.window(name); }
  QWidget* widget(const std::string& screen, const std::string& control) const { return gui.widget(screen, control); }
  // Runs code as one event, as a screen's handler would.
  void run(const std::function<void()>& f) {
    app.dispatch(f);
    gui.sync();
  }

  // Press and release at a point of a screen's client area, on whatever widget lies in front there.
  void clickAt(const std::string& screen, QPoint p, QPoint releaseAt = QPoint(-1, -1)) {
    gui::ScreenWindow* w = window(screen);
    QWidget* target = w->stage()->childAt(p);
    if (!target) target = w->stage();
    QPoint local = target->mapFrom(w->stage(), p);
    QPoint up = releaseAt == QPoint(-1, -1) ? local : target->mapFrom(w->stage(), releaseAt);
    mouse(target, QEvent::MouseButtonPress, local);
    mouse(target, QEvent::MouseButtonRelease, up);
  }
  static void mouse(QWidget* target, QEvent::Type type, QPoint local) {
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  static QPoint centreOf(QWidget* w, QWidget* stage) { return w->mapTo(stage, w->rect().center()); }
  static void key(QWidget* target, int key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &e);
  }
  static void type(QWidget* target, const QString& text) {
    for (QChar ch : text) key(target, 0, QString(ch));
  }

  std::vector<std::string> messages;
  rt::App app;
  gui::Gui gui;
};

}  // namespace guitest
