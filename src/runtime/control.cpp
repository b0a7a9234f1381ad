/*
 * Keeps the state of a screen's controls and menus and runs their handlers inside the call that
 * changes a text, value or check mark. A text change is also reported to the bound data source,
 * which stores it at its next move. Players count their starts against the screen's clock.
 * Visibility, enabling and position are worked out on demand by walking the parent chain, and the
 * covered test builds on them, comparing a control with the others on its screen.
 */
#include "runtime/control.h"

#include <algorithm>

#include "runtime/app.h"
#include "runtime/datasource.h"
#include "runtime/screen.h"
#include "runtime/values.h"

namespace rt {

Control::Control(Screen& screen, Kind kind, std::string name, int designIndex)
    : screen_(screen), kind_(kind), name_(std::move(name)), designIndex_(designIndex) {
  if (kind == Kind::TextBox) back = sys::WindowBackground;
  if (kind == Kind::Label) fore = sys::WindowText;
  if (kind == Kind::Button) fore = sys::ButtonText;
}

void Control::setText(const std::string& v) {
  if (v == text_) return;
  text_ = v;
  caret = charCount(text_);
  // Marked before the handler runs, so a handler that moves the data source finds this edit
  // pending. The source ignores the mark for the box it is filling itself.
  if (boundTo) boundTo->markChanged(*this);
  if (onChange) {
    auto handler = onChange;  // the handler may replace itself
    handler();
  }
}

void Control::setValue(int v) {
  // A scroll bar may run either way: Min above Max puts the larger number at the top end.
  const int lo = min < max ? min : max, hi = min < max ? max : min;
  // With min 10 and max 0, lo is 0 and hi is 10, so setting 12 stores 10.
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  if (v == value_) return;
  value_ = v;
  if (onChange) {
    auto handler = onChange;
    handler();
  }
}

void Control::setChecked(bool on) {
  if (kind_ == Kind::Option && on) {
    // The other options lose their mark directly, without their onChange, and before this
    // control's handler runs, so that handler sees one checked option in the container.
    for (auto& c : screen_.controls())
      if (c.get() != this && c->kind() == Kind::Option && c->parent == parent) c->checked_ = false;
  }
  bool changed = checked_ != on;
  checked_ = on;
  if (changed && onChange) onChange();
}

void Control::setMovie(const std::string& path) {
  // Must be worked out before the next two lines overwrite the old path and playing state; play()
  // reads it, at once or when called later.
  restarting_ = playing_ && path == movie_;
  movie_ = path;
  playing_ = false;
  if (autoStart && !path.empty()) play();
}

void Control::play() {
  const int64_t now = screen_.app().clock().now();
  // A start joined to the previous one leaves startedAt_ alone, so the window runs from the last
  // counted start: starts at 0, 40 and 80 ms count as two. After stop() the next start counts
  // however soon it comes.
  if (!((playing_ || restarting_) && heardStarts_ > 0 && now - startedAt_ <= kSameStartMs)) {
    ++heardStarts_;
    startedAt_ = now;
  }
  restarting_ = false;
  playing_ = true;
  ++playCount_;
}

void Control::stop() {
  playing_ = false;
  restarting_ = false;
}

bool Control::heard() const { return playing_ && screen_.shown(); }

bool Control::reallyVisible() const {
  for (const Control* c = this; c; c = c->parent)
    if (!c->visible) return false;
  return true;
}

Control::Area Control::areaOnScreen() const {
  // The control's area, cut down by each frame holding it, then by the client area.
  Area a{screenLeft(), screenTop(), screenLeft() + width, screenTop() + height};
  for (const Control* c = parent; c; c = c->parent)
    a = a.cut({c->screenLeft(), c->screenTop(), c->screenLeft() + c->width, c->screenTop() + c->height});
  return a.cut({0, 0, screen_.clientWidth, screen_.clientHeight});
}

bool Control::showsOnScreen() const { return reallyVisible() && !areaOnScreen().empty(); }

bool Control::whollyCovered() const {
  if (!reallyVisible()) return false;
  const Area seen = areaOnScreen();
  if (seen.empty()) return false;
  // What lies in front: at each level up to the screen, the windows of the same container earlier
  // in design order than the control or the frame holding it.
  std::vector<Area> covers;
  for (const Control* at = this; at; at = at->parent)
    for (const auto& c : screen_.controls()) {
      // The strict order test also keeps a control from covering itself.
      if (c->parent != at->parent || c->designIndex() >= at->designIndex() || !c->visible || c->windowless()) continue;
      const Area a =
          seen.cut({c->screenLeft(), c->screenTop(), c->screenLeft() + c->width, c->screenTop() + c->height});
      if (!a.empty()) covers.push_back(a);
    }
  if (covers.empty()) return false;
  // Covered when every cell of the grid the covers' edges make is inside one of them.
  std::vector<double> xs{seen.l, seen.r}, ys{seen.t, seen.b};
  for (const Area& a : covers) xs.insert(xs.end(), {a.l, a.r}), ys.insert(ys.end(), {a.t, a.b});
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      // No cover edge runs through a cell, so its middle point decides for the whole cell.
      const double x = (xs[i] + xs[i + 1]) / 2, y = (ys[j] + ys[j + 1]) / 2;
      const bool covered = std::any_of(covers.begin(), covers.end(),
                                       [&](const Area& a) { return x > a.l && x < a.r && y > a.t && y < a.b; });
      if (!covered) return false;
    }
  return true;
}

bool Control::reallyEnabled() const {
  for (const Control* c = this; c; c = c->parent)
    if (!c->enabled) return false;
  return true;
}

double Control::screenLeft() const {
  double x = left;
  for (const Control* c = parent; c; c = c->parent) x += c->left;
  return x;
}

double Control::screenTop() const {
  double y = top;
  for (const Control* c = parent; c; c = c->parent) y += c->top;
  return y;
}

// The returned reference stays good as more items are added, since the list holds pointers.
MenuItem& MenuItem::add(std::string n, std::string c) {
  items.push_back(std::make_unique<MenuItem>(std::move(n), std::move(c)));
  items.back()->parent = this;
  return *items.back();
}

// Looks at direct sub-items only; the first match wins, null when there is none.
MenuItem* MenuItem::findByCaption(const std::string& c) {
  for (auto& i : items)
    if (i->caption == c) return i.get();
  return nullptr;
}

}  // namespace rt
