#include "runtime/control.h"

#include <algorithm>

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
  if (boundTo) boundTo->markChanged(*this);
  if (onChange) {
    auto handler = onChange;  // the handler may replace itself
    handler();
  }
}

void Control::setValue(int v) {
  // A scroll bar may run either way: Min above Max puts the larger number at the top end.
  const int lo = min < max ? min : max, hi = min < max ? max : min;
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
    for (auto& c : screen_.controls())
      if (c.get() != this && c->kind() == Kind::Option && c->parent == parent) c->checked_ = false;
  }
  bool changed = checked_ != on;
  checked_ = on;
  if (changed && onChange) onChange();
}

void Control::setMovie(const std::string& path) {
  movie_ = path;
  playing_ = false;
  if (autoStart && !path.empty()) play();
}

void Control::play() {
  playing_ = true;
  ++playCount_;
}

void Control::stop() { playing_ = false; }

bool Control::heard() const { return playing_ && screen_.shown(); }

bool Control::reallyVisible() const {
  for (const Control* c = this; c; c = c->parent)
    if (!c->visible) return false;
  return true;
}

bool Control::showsOnScreen() const {
  if (!reallyVisible()) return false;
  // The control's area, cut down by each frame holding it, then by the client area.
  double l = screenLeft(), t = screenTop(), r = l + width, b = t + height;
  for (const Control* c = parent; c; c = c->parent) {
    const double cl = c->screenLeft(), ct = c->screenTop();
    l = std::max(l, cl), t = std::max(t, ct), r = std::min(r, cl + c->width), b = std::min(b, ct + c->height);
  }
  l = std::max(l, 0.0), t = std::max(t, 0.0);
  r = std::min(r, screen_.clientWidth), b = std::min(b, screen_.clientHeight);
  return l < r && t < b;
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

MenuItem& MenuItem::add(std::string n, std::string c) {
  items.push_back(std::make_unique<MenuItem>(std::move(n), std::move(c)));
  items.back()->parent = this;
  return *items.back();
}

MenuItem* MenuItem::findByCaption(const std::string& c) {
  for (auto& i : items)
    if (i->caption == c) return i.get();
  return nullptr;
}

}  // namespace rt
