/*
 * Holds one window's controls, timers, data sources and menus, and steers keys and points to the
 * right control. Controls are held through unique_ptr, so the plain pointers to them in the name
 * map, in parent links and in focus_ stay good as the list grows. A typed key goes through
 * typeChar: focus and caret keys first, then the preview, then the buttons, and what is left edits
 * the text box that takes keys. Lookups differ on a miss: find and menuByPath return null, while
 * ctl, timer, data and menuNamed throw.
 */
#include "runtime/screen.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/app.h"
#include "runtime/values.h"

namespace rt {

Screen::Screen(App& app, std::string name) : app_(app), name_(std::move(name)) {}

Screen::~Screen() = default;

Control& Screen::add(Kind kind, const std::string& name, Control* parent) {
  if (byName_.count(name)) throw std::invalid_argument("duplicate control " + name + " on " + name_);
  // The size before the push is the control's index in controls_. moveFocus relies on that match
  // when it starts from designIndex(), so controls must not be reordered or removed singly.
  controls_.push_back(std::make_unique<Control>(*this, kind, name, static_cast<int>(controls_.size())));
  Control& c = *controls_.back();
  c.parent = parent;
  byName_[name] = &c;
  return c;
}

Timer& Screen::addTimer(const std::string& name, int interval, bool enabled) {
  timers_.push_back(std::make_unique<Timer>(app_.clock(), name, interval, enabled));
  return *timers_.back();
}

DataSource& Screen::addData(const std::string& name, const std::string& table) {
  if (!app_.services().stores) throw std::logic_error("no data store service");
  data_.push_back(std::make_unique<DataSource>(*app_.services().stores, name, table));
  data_.back()->showUnsavedFrom(&app_.unsavedChanges());
  data_.back()->rememberIn(&app_.knownRecords());
  return *data_.back();
}

MenuItem& Screen::addMenu(const std::string& name, const std::string& caption, MenuItem* parent) {
  MenuItem* item;
  if (parent) {
    item = &parent->add(name, caption);
  } else {
    menus_.push_back(std::make_unique<MenuItem>(name, caption));
    item = menus_.back().get();
  }
  // An item without a name can be reached only by its captions, through menuByPath. A repeated
  // name makes the map point to the newest item.
  if (!name.empty()) menuByName_[name] = item;
  return *item;
}

Control* Screen::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

Control& Screen::ctl(std::string_view name) const {
  if (Control* c = find(name)) return *c;
  throw std::out_of_range("no control " + std::string(name) + " on " + name_);
}

Timer& Screen::timer(std::string_view name) const {
  for (auto& t : timers_)
    if (t->name() == name) return *t;
  throw std::out_of_range("no timer " + std::string(name) + " on " + name_);
}

DataSource& Screen::data(std::string_view name) const {
  for (auto& d : data_)
    if (d->name() == name) return *d;
  throw std::out_of_range("no data source " + std::string(name) + " on " + name_);
}

MenuItem& Screen::menuNamed(std::string_view name) const {
  auto it = menuByName_.find(name);
  if (it == menuByName_.end()) throw std::out_of_range("no menu " + std::string(name) + " on " + name_);
  return *it->second;
}

// Follows captions from the top level down: `File>Open` finds `File` among menus_, then `Open`
// beneath it. Any step that is not found gives null.
MenuItem* Screen::menuByPath(std::string_view path) const {
  MenuItem* cur = nullptr;
  std::size_t start = 0;
  // `<=` lets an empty last part be looked up too: for `File>` start becomes 5, equal to the size,
  // and an empty caption is sought instead of stopping at `File`.
  while (start <= path.size()) {
    std::size_t end = path.find('>', start);
    std::string part(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    MenuItem* next = nullptr;
    if (!cur) {
      for (auto& m : menus_)
        if (m->caption == part) next = m.get();
    } else {
      next = cur->findByCaption(part);
    }
    if (!next) return nullptr;
    cur = next;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return cur;
}

// Only controls directly on the window are scaled; with scaleX 2, a left of 10 becomes 20 there
// but stays 10 inside a container.
void Screen::place(Control& c, double l, double t, double w, double h) const {
  if (c.parent)
    c.move(l, t, w, h);
  else
    c.move(l * scaleX, t * scaleY, w * scaleX, h * scaleY);
}

void Screen::place(Control& c, double l, double t) const {
  if (c.parent)
    c.move(l, t);
  else
    c.move(l * scaleX, t * scaleY);
}

void Screen::setFocus(Control& c) {
  if (&c.screen() != this) return;
  focus_ = &c;
  if (c.kind() == Kind::TextBox) c.caret = charCount(c.text());
}

bool takesFocus(Kind kind) {
  return kind == Kind::TextBox || kind == Kind::Button || kind == Kind::Option || kind == Kind::Check ||
         kind == Kind::ScrollBar;
}

bool canHoldFocus(const Control& c) {
  return takesFocus(c.kind()) && c.reallyEnabled() && c.showsOnScreen() && (c.keysWhileCovered || !c.whollyCovered());
}

void Screen::moveFocus(bool forward) {
  const int n = static_cast<int>(controls_.size());
  // A focused control that is no tab stop but can still hold the focus keeps it, so Tab does
  // nothing there.
  if (n == 0 || (focus_ && !focus_->tabStop && canHoldFocus(*focus_))) return;
  int at = focus_ ? focus_->designIndex() : (forward ? -1 : n);
  for (int step = 1; step <= n; ++step) {
    // The second `+ n` is for going backwards, where % can be negative: with five controls and
    // focus at 0, -1 % 5 is -1, and adding 5 gives 4, the last. Without a focus the start is -1 or
    // n, so the first try is the first or last control. The nth step comes back to the focused
    // one.
    int i = ((forward ? at + step : at - step) % n + n) % n;
    Control& c = *controls_[i];
    if (c.tabStop && canHoldFocus(c)) {
      setFocus(c);
      return;
    }
  }
}

void Screen::reportProblem(const std::string& text) { problem = text; }

void Screen::typeChar(char32_t c) {
  if (c == key::Tab || c == key::BackTab) {
    moveFocus(c == key::Tab);
    return;
  }
  if (c == key::Left || c == key::Right || c == key::Home || c == key::End) {
    moveCaret(c);
    return;
  }
  if (!runKeyPreview(c)) return;
  // The preview may have moved the focus: the key goes to whatever takes keys now.
  Control* target = keyTarget();
  if (pressButtonFor(target, c)) return;
  if (target && target->kind() == Kind::TextBox) typeIntoBox(*target, c);
}

void Screen::moveCaret(char32_t c) {
  Control* f = keyTarget();
  if (!f || f->kind() != Kind::TextBox) return;
  const std::size_t n = charCount(f->text());
  std::size_t& caret = f->caret;
  // The text may have become shorter since the caret was set.
  caret = std::min(caret, n);
  if (c == key::Home) caret = 0;
  if (c == key::End) caret = n;
  if (c == key::Left && caret > 0) --caret;
  if (c == key::Right && caret < n) ++caret;
}

bool Screen::runKeyPreview(char32_t& c) {
  if (!onKeyPreview) return true;
  onKeyPreview(c);
  // A handler that sets c to 0 swallows the key; otherwise typeChar goes on with c as it now
  // stands.
  return c != 0;
}

// Returns true when the key is used up, even if no button was there to click. Enter is left over
// only for a multi-line text box, which inserts it. On a focused button, Enter and space click it
// and other keys are dropped, apart from Escape, which goes to the cancel button.
bool Screen::pressButtonFor(Control* target, char32_t c) {
  if (c == key::Enter && (!target || target->kind() != Kind::TextBox || !target->multiLine)) {
    if (target && target->kind() == Kind::Button) {
      app_.click(*target);
      return true;
    }
    if (Control* d = find(defaultButton)) app_.click(*d);
    return true;
  }
  if (c == key::Escape) {
    if (Control* d = find(cancelButton)) app_.click(*d);
    return true;
  }
  if (target && target->kind() == Kind::Button) {
    if (c == ' ') app_.click(*target);
    return true;
  }
  return false;
}

void Screen::typeIntoBox(Control& box, char32_t c) {
  if (box.onKeyPress) {
    box.onKeyPress(c);
    if (c == 0) return;
  }
  // Tested after onKeyPress, so the handler hears keys in a locked box too.
  if (box.locked) return;
  editText(box, c);
}

void Screen::editText(Control& box, char32_t c) {
  // Work on code points so the caret counts characters.
  std::u32string chars = codePointsOf(box.text());
  std::size_t caret = std::min(box.caret, chars.size());
  if (c == key::Backspace) {
    if (caret == 0) return;
    chars.erase(caret - 1, 1);
    --caret;
  } else if (c == key::Delete) {
    if (caret >= chars.size()) return;
    chars.erase(caret, 1);
  } else {
    std::u32string ins;
    if (c == key::Enter)
      ins = U"\r\n";
    else
      ins.push_back(c);
    // A line break counts as two characters: with maxLength 5 and four characters present, a
    // letter fits but Enter is refused whole.
    if (box.maxLength > 0 && chars.size() + ins.size() > static_cast<std::size_t>(box.maxLength)) return;
    chars.insert(caret, ins);
    caret += ins.size();
  }
  std::string out;
  for (char32_t cp : chars) out += utf8Of(cp);
  box.setText(out);
  box.caret = caret;
}

namespace {
// Front-most visible control at (x, y) among the children of one container: the windows first,
// then the labels and images drawn on the container's surface, each layer in design order
// (earlier lies in front); a frame that is hit takes the point for itself and its children.
Control* hitIn(const std::vector<std::unique_ptr<Control>>& all, const Control* container, double x, double y) {
  for (bool surface : {false, true}) {
    for (auto& c : all) {
      if (c->parent != container || !c->visible || c->windowless() != surface) continue;
      double l = c->screenLeft(), t = c->screenTop();
      // The right and bottom edges are excluded, so two controls that touch never both claim the
      // shared edge: left 10 and width 20 covers 10 up to just under 30.
      if (!(x >= l && x < l + c->width && y >= t && y < t + c->height)) continue;
      if (c->kind() == Kind::Frame) {
        Control* inner = hitIn(all, c.get(), x, y);
        return inner ? inner : c.get();
      }
      return c.get();
    }
  }
  return nullptr;
}
}  // namespace

Control* Screen::controlAt(double x, double y) const { return hitIn(controls_, nullptr, x, y); }

}  // namespace rt
