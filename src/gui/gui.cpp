#include "gui/gui.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QTranslator>
#include <QWindow>
#include <algorithm>

#include "gui/after_frame.h"
#include "gui/boxes.h"
#include "gui/control_views.h"
#include "gui/look.h"
#include "gui/movie/next_pages.h"
#include "gui/screen_view.h"

namespace gui {

namespace {
// How long a window that left the display waits for the one replacing it to be painted.
constexpr int kArrivalLimitMs = 500;
}  // namespace

Gui::Gui(rt::App& app, Options options) : app_(app), options_(options) {
  qApp->installEventFilter(this);
  clock_.setTimerType(Qt::PreciseTimer);
  clock_.setInterval(std::max(1, options_.clockPeriodMs));
  QObject::connect(&clock_, &QTimer::timeout, this, [this] {
    int64_t target = base_ + since_.elapsed();
    int64_t now = app_.clock().now();
    // A clock that fell far behind (a machine that stalled) goes on from where it stopped
    // rather than replaying every missed tick in one burst.
    if (target - now > 1000) {
      base_ -= target - now - options_.clockPeriodMs;
      target = now + options_.clockPeriodMs;
    }
    runClockTo(target);
  });
  if (options_.quitOnEnd) {
    auto previous = app_.onEnded;
    app_.onEnded = [previous] {
      if (previous) previous();
      // The exit's boxes are read first.
      Boxes::get().whenAnswered([] { QCoreApplication::quit(); });
    };
  }
  if (options_.realTimeClock) startClock();
  arrivalLimit_.setSingleShot(true);
  arrivalLimit_.setInterval(kArrivalLimitMs);
  QObject::connect(&arrivalLimit_, &QTimer::timeout, this, [this] { finishSwitch(); });
  app_.onDrawNow = [this](rt::Screen& s, const std::vector<const rt::Control*>& controls) { drawNow(s, controls); };
}

Gui::~Gui() {
  clock_.stop();
  app_.onDrawNow = nullptr;
  if (qApp) qApp->removeEventFilter(this);
  std::set<ScreenWindow*> all = all_;
  windows_.clear();
  for (ScreenWindow* w : all) {
    w->markDead();
    delete w;
  }
}

void Gui::startClock() {
  base_ = app_.clock().now();
  since_.start();
  clock_.start();
}

void Gui::stopClock() { clock_.stop(); }

// One tick per event, one sync per tick.
void Gui::runClockTo(int64_t t) {
  while (!app_.ended()) {
    int64_t due = app_.clock().nextDue();
    if (due < 0 || due > t) break;
    app_.runUntil(due);
    sync();
  }
  if (!app_.ended()) app_.runUntil(t);
  sync();
}

void Gui::advance(int64_t ms) { runClockTo(app_.clock().now() + ms); }

ScreenWindow* Gui::window(std::string_view screen) const {
  auto it = windows_.find(screen);
  return it == windows_.end() ? nullptr : it->second;
}

QWidget* Gui::widget(std::string_view screen, std::string_view control) const {
  ScreenWindow* w = window(screen);
  ControlView* v = w ? w->view(control) : nullptr;
  return v ? v->widget() : nullptr;
}

// ---- sync --------------------------------------------------------------------------------------

void Gui::sync() {
  if (syncing_) return;
  if (app_.generation() != seen_ && !app_.ended()) drawFirst();
  // Pulling state runs no runtime code, so one pass is normally enough.
  for (int pass = 0; pass < 4 && app_.generation() != seen_; ++pass) syncOnce();
}

void Gui::discard(ScreenWindow* w) {
  w->markDead();
  arriving_.erase(w);
  if (w->isHidden()) {
    w->deleteLater();  // it may be the sender of the event being handled
    if (auto l = std::find(leaving_.begin(), leaving_.end(), w); l != leaving_.end()) leaving_.erase(l);
  } else {
    takeOff(w);
  }
}

// What the hall watches for is on the display before the rest of the screens are brought up to
// date (and before any movie the event started takes its player).
void Gui::drawFirst() {
  syncing_ = true;
  for (auto& [name, w] : windows_) {
    rt::Screen* s = app_.find(name);
    if (s && s == w->screen() && s->shown()) w->drawFirst();
  }
  syncing_ = false;
}

// Inside a handler: the runtime's state is mid-event, so only these controls' views are touched.
void Gui::drawNow(rt::Screen& s, const std::vector<const rt::Control*>& controls) {
  if (syncing_) return;
  ScreenWindow* w = window(s.name());
  if (!w || w->screen() != &s) return;
  syncing_ = true;
  w->drawNow(controls);
  syncing_ = false;
}

void Gui::syncOnce() {
  syncing_ = true;
  seen_ = app_.generation();
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (app_.find(it->first) != it->second->screen()) {
      discard(it->second);
      it = windows_.erase(it);
    } else {
      ++it;
    }
  }
  if (app_.ended()) {
    for (auto& [name, w] : windows_) w->hide();
    finishSwitch();
    syncing_ = false;
    return;
  }
  bool raised = false;
  for (rt::Screen* s : app_.loaded()) {
    auto it = windows_.find(s->name());
    if (!s->shown()) {
      if (it == windows_.end()) continue;
      // A hidden screen's window follows it too: its timers run on, and a player it stops (its
      // warning, as the clock stops) must stop, heard or not.
      it->second->pull();
      if (!it->second->isHidden()) takeOff(it->second);
      continue;
    }
    ScreenWindow* w;
    if (it == windows_.end()) {
      w = new ScreenWindow(*this, *s);
      windows_.emplace(s->name(), w);
      all_.insert(w);
    } else {
      w = it->second;
      w->pull();
    }
    // Shown again before it went: it stays.
    if (auto l = std::find(leaving_.begin(), leaving_.end(), w); l != leaving_.end()) leaving_.erase(l);
    if (w->isHidden()) {
      arriving_.insert(w);
      w->present(options_.placeWindows);
      raised = true;
    }
  }
  std::vector<std::string> order;
  for (rt::Screen* s : app_.shownFrontToBack()) order.push_back(s->name());
  if (order != order_) {
    order_ = order;
    prepareNext();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (ScreenWindow* w = window(*it)) w->raise();
    if (!order.empty())
      if (ScreenWindow* w = window(order.front())) w->activateWindow();
    raised = true;
  }
  // A box that is open stays above the windows that came or rose after it.
  if (raised) Boxes::get().keepInFront();
  for (auto& [name, w] : windows_)
    if (!w->isHidden()) w->syncFocus();
  if (arriving_.empty()) {
    finishSwitch();
  } else if (!leaving_.empty() && !arrivalLimit_.isActive()) {
    arrivalLimit_.start();
  }
  syncing_ = false;
}

// The movies the screens shown lead to start as they show, prepared while these are shown (the
// front screen's first). A screen loaded already starts nothing as it shows again.
void Gui::prepareNext() {
  std::vector<NextMovie> next;
  for (rt::Screen* s : app_.shownFrontToBack())
    for (const std::string& name : s->screensNext())
      if (const std::optional<rt::App::Intro> intro = app_.introOf(name); intro && !app_.isLoaded(name))
        next.push_back(NextMovie{intro->movie, intro->loop, intro->onIntroPanel});
  ScreenWindow* front = order_.empty() ? nullptr : window(order_.front());
  prepareNextMovies(QString::fromStdString(app_.programDir()), next, front);
}

void Gui::takeOff(ScreenWindow* w) {
  if (std::find(leaving_.begin(), leaving_.end(), w) == leaving_.end()) leaving_.push_back(w);
}

// The window's first expose has been painted and flushed (Qt paints an exposed window inside the
// expose event): once the display server has it, the windows it replaces can go.
void Gui::arrived(ScreenWindow* w) {
  if (!arriving_.erase(w) || !arriving_.empty()) return;
  if (!leaving_.empty()) waitForDisplay();
  finishSwitch();
}

void Gui::finishSwitch() {
  arrivalLimit_.stop();
  arriving_.clear();
  std::vector<ScreenWindow*> leaving;
  leaving.swap(leaving_);
  for (ScreenWindow* w : leaving) {
    if (w->dead()) {
      w->hide();
      w->deleteLater();  // it may be the sender of the event being handled
    } else if (!w->screen()->shown()) {
      w->hide();
    }
  }
}

void Gui::forget(ScreenWindow* w) {
  all_.erase(w);
  arriving_.erase(w);
  if (auto l = std::find(leaving_.begin(), leaving_.end(), w); l != leaving_.end()) leaving_.erase(l);
  for (auto it = windows_.begin(); it != windows_.end(); ++it)
    if (it->second == w) {
      windows_.erase(it);
      break;
    }
}

// ---- events ------------------------------------------------------------------------------------

template <class F>
void Gui::event(ScreenWindow& w, F&& f) {
  sync();
  if (w.dead() || app_.ended()) return;
  f();
  sync();
}

void Gui::click(ScreenWindow& w, rt::Control& c) {
  event(w, [&] { app_.click(c); });
}

void Gui::dblClick(ScreenWindow& w, rt::Control& c) {
  event(w, [&] { app_.dblClick(c); });
}

void Gui::typeChar(ScreenWindow& w, char32_t ch) {
  std::string screen = w.screenName();
  event(w, [&] { app_.typeChar(ch, screen); });
}

void Gui::chooseMenu(ScreenWindow& w, rt::MenuItem* item) {
  event(w, [&] {
    if (w.ownsMenu(item)) app_.chooseMenu(*item);
  });
}

void Gui::dropDown(ScreenWindow& w, rt::MenuItem* item) {
  event(w, [&] {
    if (!w.ownsMenu(item)) return;
    for (rt::MenuItem* m = item; m; m = m->parent)
      if (!m->visible || !m->enabled) return;
    app_.dispatch([item] {
      if (item->onClick) {
        auto handler = item->onClick;
        handler();
      }
    });
  });
}

void Gui::scrolled(ScreenWindow& w, rt::Control& c, int value) {
  event(w, [&] { app_.dispatch([&] { c.setValue(value); }); });
}

void Gui::closeRequested(ScreenWindow& w) {
  std::string screen = w.screenName();
  event(w, [&] { app_.closeWindow(screen); });
}

ScreenWindow* Gui::ours(QObject* o) const {
  auto* w = dynamic_cast<ScreenWindow*>(o);
  return w && all_.count(w) ? w : nullptr;
}

bool Gui::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Expose && !arriving_.empty()) {
    for (ScreenWindow* w : arriving_)
      if (w->windowHandle() == watched && w->windowHandle()->isExposed()) {
        // The paint follows inside this expose; what waits for it runs after that frame.
        postAfterFrame(this, [this, w] { arrived(w); });
        break;
      }
    return false;
  }
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
      break;
    default:
      return false;
  }
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target) return false;
  ScreenWindow* w = ours(target->window());
  if (!w) return false;
  // A window on its way out (its screen unloaded or hidden) takes no more input.
  if (w->dead() || !w->screen()->shown()) return true;
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod) return handleKey(*w, e);
  return handleMouse(*w, target, e);
}

bool Gui::handleMouse(ScreenWindow& w, QWidget* target, QEvent* e) {
  ControlView* v = w.viewOf(target);
  if (!v || !v->routesMouse(target)) return false;  // the stage, the menu bar, a scroll bar: Qt's own
  auto* me = static_cast<QMouseEvent*>(e);
  if (me->button() != Qt::LeftButton) return true;
  QWidget* vw = v->widget();
  rt::Control& c = v->control();
  switch (e->type()) {
    case QEvent::MouseButtonDblClick:
      if (!v->doubleClickIsClick()) {
        pressed_ = nullptr;
        dblClick(w, c);
        return true;
      }
      [[fallthrough]];
    case QEvent::MouseButtonPress:
      pressed_ = vw;
      if (c.reallyEnabled()) v->setPressed(true);
      return true;
    case QEvent::MouseButtonRelease: {
      const bool mine = pressed_ && pressed_ == vw;
      pressed_ = nullptr;
      if (!mine) return true;
      v->setPressed(false);
      // target is the control's widget or a part inside it (a text box's viewport).
      QPoint at = target->mapTo(vw, me->position().toPoint());
      if (vw->rect().contains(at)) click(w, c);  // released over the control: a click
      return true;
    }
    default:
      return false;
  }
}

bool Gui::handleKey(ScreenWindow& w, QEvent* e) {
  if (e->type() == QEvent::InputMethod) {
    auto* ie = static_cast<QInputMethodEvent*>(e);
    QString commit = ie->commitString();
    for (char32_t cp : commit.toUcs4()) {
      if (w.dead()) break;
      typeChar(w, cp);
    }
    return true;
  }
  auto* ke = static_cast<QKeyEvent*>(e);
  switch (ke->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
      return false;  // a modifier alone types nothing (and Alt opens the menu bar)
    default:
      break;
  }
  // Keys that type no character reach the runtime as its key codes. Tab and Shift+Tab move the
  // runtime's focus (Qt's own focus chain never sees them); the caret keys move the caret.
  static const std::pair<int, char32_t> kKeys[] = {
      {Qt::Key_Backspace, rt::key::Backspace}, {Qt::Key_Delete, rt::key::Delete},
      {Qt::Key_Return, rt::key::Enter},        {Qt::Key_Enter, rt::key::Enter},
      {Qt::Key_Escape, rt::key::Escape},       {Qt::Key_Backtab, rt::key::BackTab},
      {Qt::Key_Left, rt::key::Left},           {Qt::Key_Right, rt::key::Right},
      {Qt::Key_Home, rt::key::Home},           {Qt::Key_End, rt::key::End},
  };
  if (ke->key() == Qt::Key_Tab) {
    typeChar(w, (ke->modifiers() & Qt::ShiftModifier) ? rt::key::BackTab : rt::key::Tab);
    return true;
  }
  for (auto [qtKey, code] : kKeys)
    if (ke->key() == qtKey) {
      typeChar(w, code);
      return true;
    }
  for (char32_t cp : ke->text().toUcs4()) {
    if (cp < 0x20 || cp == 0x7f) continue;  // control keys type nothing
    if (w.dead()) break;
    typeChar(w, cp);
  }
  return true;  // the runtime owns every key of its windows
}

// ---- rendering and services --------------------------------------------------------------------

QImage renderScreen(Gui& gui, const std::string& screen) {
  gui.sync();
  ScreenWindow* w = gui.window(screen);
  if (!w || w->dead() || w->isHidden()) return {};
  w->ensurePolished();
  if (w->layout()) w->layout()->activate();
  return w->grab().toImage();
}

bool renderScreenToPng(Gui& gui, const std::string& screen, const std::string& file) {
  QImage img = renderScreen(gui, screen);
  return !img.isNull() && img.save(qs(file), "PNG");
}

bool useChineseStandardTexts() {
  static QTranslator* translator = [] {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t))
      return t;
    delete t;
    return static_cast<QTranslator*>(nullptr);
  }();
  return translator != nullptr;
}

std::function<bool(const std::string&)> withBuiltInArt(std::function<bool(const std::string&)> fileExists) {
  return [fileExists = std::move(fileExists)](const std::string& path) {
    return isArt(path) || (fileExists && fileExists(path));
  };
}

}  // namespace gui
