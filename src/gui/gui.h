// The program's face: one window per shown screen, kept in step with the runtime. Every click,
// key, menu choice, scroll and clock step goes into rt::App as one event; after each event the
// windows are brought up to date ("sync").
//
// Screens unloaded during an event are destroyed when it ends, so a window never keeps its
// screen across a sync: each sync looks every screen up by name, and a window whose screen is
// gone is hidden and deleted without being touched again. Drive the clock through advance()
// (one tick, one sync): App::advance over several ticks may unload a screen and load it afresh
// before the next sync.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/app.h"

namespace gui {

class ScreenWindow;

struct Options {
  bool realTimeClock = false;  // a QTimer drives the runtime's clock in real time
  bool placeWindows = false;   // start positions (centred, maximized); off: design size, left where Qt puts it
  bool quitOnEnd = false;      // the end of the program quits the Qt event loop
  int clockPeriodMs = 10;
};

class Gui final : public QObject {
 public:
  explicit Gui(rt::App& app, Options options = {});
  ~Gui() override;
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  rt::App& app() const { return app_; }

  // Brings the windows up to date when the runtime changed since the last sync.
  void sync();
  // Runs the clock ms further, tick by tick, syncing after each.
  void advance(int64_t ms);
  void startClock();
  void stopClock();

  // The window of a loaded screen that has been shown (hidden ones keep theirs), or null.
  ScreenWindow* window(std::string_view screen) const;
  // The widget of a control of a screen that has a window, or null.
  QWidget* widget(std::string_view screen, std::string_view control) const;

  // ---- events from the windows (each a runtime event followed by a sync) ----------------------
  void click(ScreenWindow& w, rt::Control& c);
  void dblClick(ScreenWindow& w, rt::Control& c);
  void typeChar(ScreenWindow& w, char32_t ch);
  void chooseMenu(ScreenWindow& w, rt::MenuItem* item);
  void dropDown(ScreenWindow& w, rt::MenuItem* item);
  void scrolled(ScreenWindow& w, rt::Control& c, int value);
  void closeRequested(ScreenWindow& w);

  // Called by a window as it is destroyed.
  void forget(ScreenWindow* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runClockTo(int64_t t);
  void syncOnce();
  void prepareNext();
  void drawFirst();
  void drawNow(rt::Screen& s, const std::vector<const rt::Control*>& controls);
  void discard(ScreenWindow* w);
  // A window whose screen left the display (hidden or unloaded) goes once every window that came
  // up in its place has been painted and taken by the display server, so that the display never
  // shows what lies behind both: at once when none is on its way.
  void takeOff(ScreenWindow* w);
  void arrived(ScreenWindow* w);
  void finishSwitch();
  ScreenWindow* ours(QObject* o) const;
  bool handleMouse(ScreenWindow& w, QWidget* target, QEvent* e);
  bool handleKey(ScreenWindow& w, QEvent* e);
  template <class F>
  void event(ScreenWindow& w, F&& f);

  rt::App& app_;
  Options options_;
  std::map<std::string, ScreenWindow*, std::less<>> windows_;
  std::set<ScreenWindow*> all_;         // every window not yet destroyed, dead ones included
  std::set<ScreenWindow*> arriving_;    // presented, not yet painted on the display
  std::vector<ScreenWindow*> leaving_;  // to be hidden once no window is arriving
  QTimer arrivalLimit_;                 // a window that never reports its first paint holds nothing up for long
  uint64_t seen_ = ~uint64_t(0);
  bool syncing_ = false;
  std::vector<std::string> order_;
  QPointer<QWidget> pressed_;
  QTimer clock_;
  QElapsedTimer since_;
  int64_t base_ = 0;
};

// The whole client area of a shown screen's window, menu bar included; null if not shown. A
// window left at its design size shows exactly the design; a maximized one also shows the window
// colour wherever the design does not reach.
QImage renderScreen(Gui& gui, const std::string& screen);
bool renderScreenToPng(Gui& gui, const std::string& screen, const std::string& file);

// Qt's own texts (the standard buttons "确定", "取消", the file dialogs) in Chinese, as the show
// speaks, from Qt's translations where they are installed. After the QApplication is made; false
// when the translations are missing (the texts stay English).
bool useChineseStandardTexts();
// Whether a picture or movie exists: built-in art always does; otherwise the file test given.
std::function<bool(const std::string&)> withBuiltInArt(std::function<bool(const std::string&)> fileExists);

}  // namespace gui
