#include "runtime/screen.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "runtime/app.h"
#include "runtime/values.h"

namespace rt {

Screen::Screen(App& app, std::string name) : app_(app), name_(std::move(name)) {}

Screen::~Screen() = default;

Control& Screen::add(Kind kind, const std::string& name, Control* parent) {
  if (byName_.count(name)) throw std::invalid_argument("duplicate control " + name + " on " + name_);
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

MenuItem* Screen::menuByPath(std::string_view path) const {
  MenuItem* cur = nullptr;
  std::size_t start = 0;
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
  if (n == 0 || (focus_ && !focus_->tabStop && canHoldFocus(*focus_))) return;
  int at = focus_ ? focus_->designIndex() : (forward ? -1 : n);
  for (int step = 1; step <= n; ++step) {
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
    Control* f = keyTarget();
    if (!f || f->kind() != Kind::TextBox) return;
    const std::size_t n = charCount(f->text());
    std::size_t& caret = f->caret;
    caret = std::min(caret, n);
    if (c == key::Home) caret = 0;
    if (c == key::End) caret = n;
    if (c == key::Left && caret > 0) --caret;
    if (c == key::Right && caret < n) ++caret;
    return;
  }
  if (onKeyPreview) {
    onKeyPreview(c);
    if (c == 0) return;
  }
  Control* f = keyTarget();
  if (c == '\r' && (!f || f->kind() != Kind::TextBox || !f->multiLine)) {
    if (f && f->kind() == Kind::Button) {
      app_.click(*f);
      return;
    }
    if (Control* d = find(defaultButton)) app_.click(*d);
    return;
  }
  if (c == 0x1b) {
    if (Control* d = find(cancelButton)) app_.click(*d);
    return;
  }
  if (!f) return;
  if (f->kind() == Kind::Button) {
    if (c == ' ') app_.click(*f);
    return;
  }
  if (f->kind() != Kind::TextBox) return;
  if (f->onKeyPress) {
    f->onKeyPress(c);
    if (c == 0) return;
  }
  if (f->locked) return;
  // Work on code points so the caret counts characters.
  std::u32string chars;
  {
    const std::string& t = f->text();
    for (std::size_t i = 0; i < t.size();) {
      unsigned char b = static_cast<unsigned char>(t[i]);
      int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
      char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      for (int k = 1; k < len && i + k < t.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
      chars.push_back(cp);
      i += len;
    }
  }
  std::size_t caret = std::min(f->caret, chars.size());
  if (c == '\b') {
    if (caret == 0) return;
    chars.erase(caret - 1, 1);
    --caret;
  } else if (c == 0x7f) {
    if (caret >= chars.size()) return;
    chars.erase(caret, 1);
  } else {
    std::u32string ins;
    if (c == '\r')
      ins = U"\r\n";
    else
      ins.push_back(c);
    if (f->maxLength > 0 && chars.size() + ins.size() > static_cast<std::size_t>(f->maxLength)) return;
    chars.insert(caret, ins);
    caret += ins.size();
  }
  std::string out;
  for (char32_t cp : chars) out += utf8Of(cp);
  f->setText(out);
  f->caret = caret;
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

// ---- design tables ------------------------------------------------------------------------------

namespace {

struct Tok {
  std::string key, value;
  bool hasValue = false;
};

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuote = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char ch = line[i];
    if (inQuote) {
      if (ch == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        cur += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
      } else if (ch == '"') {
        inQuote = false;
      } else {
        cur += ch;
      }
    } else if (ch == '"') {
      inQuote = true;
      any = true;
    } else if (ch == ' ' || ch == '\t') {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> splitComma(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t e = s.find(',', start);
    out.push_back(s.substr(start, e == std::string::npos ? std::string::npos : e - start));
    if (e == std::string::npos) break;
    start = e + 1;
  }
  return out;
}

Colour parseColour(const std::string& v) {
  if (v.size() > 2 && (v[0] == '&') && (v[1] == 'H' || v[1] == 'h'))
    return static_cast<Colour>(std::strtoul(v.c_str() + 2, nullptr, 16));
  return static_cast<Colour>(std::strtoul(v.c_str(), nullptr, 10));
}

double num(const std::string& v) { return std::strtod(v.c_str(), nullptr); }

Kind kindOf(const std::string& k, bool& ok) {
  ok = true;
  if (k == "Label") return Kind::Label;
  if (k == "TextBox") return Kind::TextBox;
  if (k == "Button") return Kind::Button;
  if (k == "Frame") return Kind::Frame;
  if (k == "Image") return Kind::Image;
  if (k == "Picture") return Kind::Picture;
  if (k == "ScrollBar") return Kind::ScrollBar;
  if (k == "Movie") return Kind::Movie;
  if (k == "Video") return Kind::Video;
  if (k == "Option") return Kind::Option;
  if (k == "Check") return Kind::Check;
  ok = false;
  return Kind::Label;
}

}  // namespace

void Screen::design(std::string_view table) {
  std::size_t start = 0;
  int lineNo = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    std::string_view line = table.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    auto words = splitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      throw std::invalid_argument(name_ + " design line " + std::to_string(lineNo) + ": " + why);
    };
    const std::string& kind = words[0];
    std::vector<Tok> toks;
    std::string ctlName = words.size() > 1 ? words[1] : "";
    std::size_t first = 2;
    if (kind == "Form") {
      first = 1;
      ctlName.clear();
    }
    for (std::size_t i = first; i < words.size(); ++i) {
      Tok t;
      auto eq = words[i].find('=');
      if (eq == std::string::npos) {
        t.key = words[i];
      } else {
        t.key = words[i].substr(0, eq);
        t.value = words[i].substr(eq + 1);
        t.hasValue = true;
      }
      toks.push_back(t);
    }
    auto get = [&](const std::string& k) -> const Tok* {
      for (auto& t : toks)
        if (t.key == k) return &t;
      return nullptr;
    };

    if (kind == "Form") {
      for (auto& t : toks) {
        if (t.key == "caption")
          caption = t.value;
        else if (t.key == "size") {
          auto p = splitComma(t.value);
          if (p.size() != 2) fail("size needs w,h");
          clientWidth = num(p[0]);
          clientHeight = num(p[1]);
        } else if (t.key == "back")
          back = parseColour(t.value);
        else if (t.key == "at") {
          auto p = splitComma(t.value);
          if (p.size() != 2) fail("form at needs left,top");
          windowLeft = num(p[0]);
          windowTop = num(p[1]);
        } else if (t.key == "scale") {
          auto p = splitComma(t.value);
          if (p.size() != 2) fail("scale needs x,y");
          scaleX = num(p[0]);
          scaleY = num(p[1]);
        } else if (t.key == "style") {
          if (t.value == "borderless")
            style = WindowStyle::Borderless;
          else if (t.value == "fixed")
            style = WindowStyle::FixedDialog;
          else if (t.value == "tool")
            style = WindowStyle::ToolWindow;
          else if (t.value == "sizable")
            style = WindowStyle::Sizable;
          else
            fail("unknown style " + t.value);
        } else if (t.key == "pos") {
          if (t.value == "centre")
            startPosition = StartPosition::CentreScreen;
          else if (t.value == "max")
            startPosition = StartPosition::Maximized;
          else if (t.value == "manual")
            startPosition = StartPosition::Manual;
          else
            fail("unknown pos " + t.value);
        } else if (t.key == "default")
          defaultButton = t.value;
        else if (t.key == "cancel")
          cancelButton = t.value;
        else if (t.key == "picture")
          picture = t.value;
        else
          fail("unknown form key " + t.key);
      }
      continue;
    }
    if (ctlName.empty()) fail("missing name");
    if (kind == "Timer") {
      const Tok* iv = get("interval");
      bool on = get("on") != nullptr;
      addTimer(ctlName, iv ? static_cast<int>(num(iv->value)) : 0, on);
      continue;
    }
    if (kind == "Data") {
      const Tok* tb = get("table");
      if (!tb) fail("data source needs table=");
      addData(ctlName, tb->value);
      continue;
    }
    if (kind == "Menu") {
      const Tok* in = get("in");
      const Tok* cap = get("caption");
      MenuItem* parent = in ? &menuNamed(in->value) : nullptr;
      MenuItem& m = addMenu(ctlName, cap ? cap->value : ctlName, parent);
      if (get("hidden")) m.visible = false;
      if (get("disabled")) m.enabled = false;
      if (get("checked")) m.checked = true;
      continue;
    }
    bool ok;
    Kind k = kindOf(kind, ok);
    if (!ok) fail("unknown kind " + kind);
    Control* parent = nullptr;
    if (const Tok* in = get("in")) {
      parent = find(in->value);
      if (!parent) fail("unknown container " + in->value);
    }
    Control& c = add(k, ctlName, parent);
    for (auto& t : toks) {
      const std::string& v = t.value;
      if (t.key == "in") continue;
      if (t.key == "at") {
        auto p = splitComma(v);
        if (p.size() != 4) fail("at needs l,t,w,h");
        c.move(num(p[0]), num(p[1]), num(p[2]), num(p[3]));
      } else if (t.key == "text" || t.key == "caption") {
        c.setText(v);
      } else if (t.key == "font") {
        auto p = splitComma(v);
        c.font.name = p[0];
        if (p.size() > 1) c.font.size = num(p[1]);
        for (std::size_t i = 2; i < p.size(); ++i) {
          if (p[i] == "bold")
            c.font.bold = true;
          else if (p[i] == "italic")
            c.font.italic = true;
          else if (p[i] == "underline")
            c.font.underline = true;
          else
            fail("unknown font flag " + p[i]);
        }
      } else if (t.key == "fore")
        c.fore = parseColour(v);
      else if (t.key == "back")
        c.back = parseColour(v);
      else if (t.key == "maxlen")
        c.maxLength = static_cast<int>(num(v));
      else if (t.key == "pw")
        c.passwordChar = v;
      else if (t.key == "picture")
        c.picture = v;
      else if (t.key == "tag")
        c.tag = v;
      else if (t.key == "align") {
        if (v == "left")
          c.align = Align::Left;
        else if (v == "right")
          c.align = Align::Right;
        else if (v == "center")
          c.align = Align::Center;
        else
          fail("unknown align " + v);
      } else if (t.key == "bind") {
        auto dot = v.find('.');
        if (dot == std::string::npos) fail("bind needs Data.field");
        data(v.substr(0, dot)).bind(c, v.substr(dot + 1));
      } else if (t.key == "min")
        c.min = static_cast<int>(num(v));
      else if (t.key == "max")
        c.max = static_cast<int>(num(v));
      else if (t.key == "small")
        c.smallChange = static_cast<int>(num(v));
      else if (t.key == "large")
        c.largeChange = static_cast<int>(num(v));
      else if (t.key == "value")
        c.setValue(static_cast<int>(num(v)));
      else if (t.key == "hidden")
        c.visible = false;
      else if (t.key == "disabled")
        c.enabled = false;
      else if (t.key == "locked")
        c.locked = true;
      else if (t.key == "transparent")
        c.transparent = true;
      else if (t.key == "wrap")
        c.wordWrap = true;
      else if (t.key == "autosize")
        c.autoSize = true;
      else if (t.key == "multiline")
        c.multiLine = true;
      else if (t.key == "scroll") {
        if (v == "v" || v == "both") c.vScroll = true;
        if (v == "h" || v == "both") c.hScroll = true;
        if (v != "v" && v != "h" && v != "both") fail("scroll needs v, h or both");
      } else if (t.key == "graphical")
        c.graphical = true;
      else if (t.key == "border")
        c.border = true;
      else if (t.key == "stretch")
        c.stretch = true;
      else if (t.key == "autostart")
        c.autoStart = true;
      else if (t.key == "loop")
        c.loop = true;
      else if (t.key == "ime-off")
        c.imeDisabled = true;
      else if (t.key == "checked")
        c.setChecked(true);
      else
        fail("unknown key " + t.key);
    }
  }
}

}  // namespace rt
