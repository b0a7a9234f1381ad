// The design-table reader (Screen::design). A line names a kind and an item; each key=value after
// it is looked up in the table of its kind of line (kFormKeys, kControlKeys below) and set. The
// format is in docs/ARCHITECTURE.md, "Design tables".
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen.h"
#include "runtime/values.h"

namespace rt {

namespace {

// One word of a design line after it has been split at its first '='. A flag such as `hidden`
// keeps an empty value.
struct Word {
  std::string key, value;
};

// Splits a line at spaces and tabs, leaving those inside quotes alone. A quote may open in
// mid-word, so `text="a b"` is the single word `text=a b`. A backslash escapes only inside quotes:
// a bare `a\b` keeps its backslash, `"a\b"` becomes `ab`, and `"a\\b"` gives `a\b`.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  // `any` records that a word has begun even if it holds no characters, so `""` yields an empty
  // word while a run of spaces yields none.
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

// A word of the table and what it stands for.
template <typename T>
struct Named {
  std::string_view name;
  T value;
};

// Matches the whole name, case included, by scanning from the front. The pointer returned leads
// into the table itself, so it stays good as long as the table does; null means the name is not
// there.
template <typename T, std::size_t N>
const T* lookUp(const Named<T> (&table)[N], std::string_view name) {
  for (const Named<T>& n : table)
    if (n.name == name) return &n.value;
  return nullptr;
}

// One key being read, with where it stands: a failure names the screen, the line, the item and
// the key, so a mistyped table stops the screen being built with a message that points at it.
class Key {
 public:
  Key(Screen& screen, int line, std::string item) : screen(screen), line_(line), item_(std::move(item)) {}

  Screen& screen;
  // Rewritten for each key as the line is read. While name is empty no key has been reached, and
  // fail() leaves it out of the message.
  std::string name, value;

  [[noreturn]] void fail(const std::string& why) const {
    std::string where = screen.name() + " design line " + std::to_string(line_) + ": ";
    if (!item_.empty()) where += item_ + " ";
    if (!name.empty()) where += name + ": ";
    throw std::invalid_argument(where + why);
  }

  // A number: the whole text must be one ("12O0" is no number, not 12).
  double number(const std::string& text) const {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod stops at the start of an empty text, which is also
    // its end, and so would pass as 0.
    if (text.empty() || end != text.c_str() + text.size()) fail("\"" + text + "\" is not a number");
    return v;
  }
  double number() const { return number(value); }
  // The fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2.
  int whole() const { return static_cast<int>(number(value)); }

  // Exactly `count` numbers separated by commas, written as `form` in the message.
  std::vector<double> numbers(std::size_t count, const char* form) const {
    const std::vector<std::string> parts = splitAt(value, ',');
    // The count is checked before any part is converted, so `at=10,20,30` on a control is reported
    // as needing l,t,w,h.
    if (parts.size() != count) fail(std::string("needs ") + form);
    std::vector<double> out;
    for (const std::string& p : parts) out.push_back(number(p));
    return out;
  }

  // &HBBGGRR in hexadecimal, or a decimal number.
  Colour colour() const {
    // `&H0000FF` skips two characters and is read in base 16 as 255. A bare `&H` is too short to
    // count as hexadecimal, goes to the decimal branch and fails on the '&'.
    const bool hex = value.size() > 2 && value[0] == '&' && (value[1] == 'H' || value[1] == 'h');
    const char* digits = value.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    const unsigned long v = std::strtoul(digits, &end, hex ? 16 : 10);
    // strtoul itself accepts a leading space or sign, and would turn -1 into a huge unsigned
    // value, so those are refused by looking at the first character.
    if (*digits == '\0' || *digits == '-' || *digits == '+' || *digits == ' ' || *end != '\0')
      fail("\"" + value + "\" is not a colour");
    return static_cast<Colour>(v);
  }

  // One of the words of `table`.
  template <typename T, std::size_t N>
  T choice(const Named<T> (&table)[N], const std::string& text) const {
    // On a miss the message lists the table's words in table order, so a word added to a table
    // shows up there by itself.
    if (const T* v = lookUp(table, text)) return *v;
    std::string words;
    for (const Named<T>& n : table) words += (words.empty() ? "" : ", ") + std::string(n.name);
    fail("\"" + text + "\" is not one of " + words);
  }

 private:
  int line_;
  std::string item_;
};

const Named<Kind> kKinds[] = {
    {"Label", Kind::Label}, {"TextBox", Kind::TextBox}, {"Button", Kind::Button},       {"Frame", Kind::Frame},
    {"Image", Kind::Image}, {"Picture", Kind::Picture}, {"ScrollBar", Kind::ScrollBar}, {"Movie", Kind::Movie},
    {"Video", Kind::Video}, {"Option", Kind::Option},   {"Check", Kind::Check},
};

const Named<WindowStyle> kStyles[] = {
    {"borderless", WindowStyle::Borderless},
    {"fixed", WindowStyle::FixedDialog},
    {"tool", WindowStyle::ToolWindow},
    {"sizable", WindowStyle::Sizable},
};

const Named<StartPosition> kPositions[] = {
    {"centre", StartPosition::CentreScreen},
    {"max", StartPosition::Maximized},
    {"manual", StartPosition::Manual},
};

const Named<Align> kAligns[] = {{"left", Align::Left}, {"right", Align::Right}, {"center", Align::Center}};

// Pointers to members let the font setter pick the field to switch on from the word alone.
const Named<bool Font::*> kFontFlags[] = {
    {"bold", &Font::bold}, {"italic", &Font::italic}, {"underline", &Font::underline}};

struct ScrollBars {
  bool vertical, horizontal;
};
const Named<ScrollBars> kScrollBars[] = {{"v", {true, false}}, {"h", {false, true}}, {"both", {true, true}}};

// The Form line: the screen's window.
using FormSetter = void (*)(Screen&, const Key&);
// Each entry pairs a key with a lambda that captures nothing, so it converts to a plain function
// pointer. A new key needs only a new entry, since design() finds it by name.
const Named<FormSetter> kFormKeys[] = {
    {"caption", [](Screen& s, const Key& k) { s.caption = k.value; }},
    {"size",
     [](Screen& s, const Key& k) {
       const auto p = k.numbers(2, "w,h");
       s.clientWidth = p[0];
       s.clientHeight = p[1];
     }},
    {"back", [](Screen& s, const Key& k) { s.back = k.colour(); }},
    {"at",
     [](Screen& s, const Key& k) {
       const auto p = k.numbers(2, "left,top");
       s.windowLeft = p[0];
       s.windowTop = p[1];
     }},
    {"scale",
     [](Screen& s, const Key& k) {
       const auto p = k.numbers(2, "x,y");
       s.scaleX = p[0];
       s.scaleY = p[1];
     }},
    {"style", [](Screen& s, const Key& k) { s.style = k.choice(kStyles, k.value); }},
    {"pos", [](Screen& s, const Key& k) { s.startPosition = k.choice(kPositions, k.value); }},
    {"default", [](Screen& s, const Key& k) { s.defaultButton = k.value; }},
    {"cancel", [](Screen& s, const Key& k) { s.cancelButton = k.value; }},
    {"picture", [](Screen& s, const Key& k) { s.picture = k.value; }},
};

// A control's line (every kind takes every key). A key written without a value (`hidden`) is a
// flag: its setter does not read the value.
using ControlSetter = void (*)(Control&, const Key&);
// Entries run against a control that already exists and has its parent. `in` must be listed
// although its setter does nothing, because design() rejects a key that it can't find here.
const Named<ControlSetter> kControlKeys[] = {
    {"in", [](Control&, const Key&) {}},  // the container, taken before the control is made
    {"at",
     [](Control& c, const Key& k) {
       const auto p = k.numbers(4, "l,t,w,h");
       c.move(p[0], p[1], p[2], p[3]);
     }},
    {"text", [](Control& c, const Key& k) { c.setText(k.value); }},
    {"caption", [](Control& c, const Key& k) { c.setText(k.value); }},
    {"font",
     [](Control& c, const Key& k) {
       // `font=Serif,9,bold` sets the name, then size 9, then the bold flag; words from the third
       // on are flags. A missing size leaves the font's size as it was, and flags are only
       // switched on.
       const std::vector<std::string> p = splitAt(k.value, ',');
       c.font.name = p[0];
       if (p.size() > 1) c.font.size = k.number(p[1]);
       for (std::size_t i = 2; i < p.size(); ++i) c.font.*k.choice(kFontFlags, p[i]) = true;
     }},
    {"fore", [](Control& c, const Key& k) { c.fore = k.colour(); }},
    {"back", [](Control& c, const Key& k) { c.back = k.colour(); }},
    {"maxlen", [](Control& c, const Key& k) { c.maxLength = k.whole(); }},
    {"pw", [](Control& c, const Key& k) { c.passwordChar = k.value; }},
    {"picture", [](Control& c, const Key& k) { c.picture = k.value; }},
    {"tag", [](Control& c, const Key& k) { c.tag = k.value; }},
    {"align", [](Control& c, const Key& k) { c.align = k.choice(kAligns, k.value); }},
    {"bind",
     [](Control& c, const Key& k) {
       // Splits at the first dot, so `Orders.ship.city` binds field `ship.city` of `Orders`. The
       // Data line must come before this one, because Screen::data throws for a name that has not
       // been added yet.
       const auto dot = k.value.find('.');
       if (dot == std::string::npos) k.fail("needs Data.field");
       k.screen.data(k.value.substr(0, dot)).bind(c, k.value.substr(dot + 1));
     }},
    {"min", [](Control& c, const Key& k) { c.min = k.whole(); }},
    {"max", [](Control& c, const Key& k) { c.max = k.whole(); }},
    {"small", [](Control& c, const Key& k) { c.smallChange = k.whole(); }},
    {"large", [](Control& c, const Key& k) { c.largeChange = k.whole(); }},
    {"value", [](Control& c, const Key& k) { c.setValue(k.whole()); }},
    {"scroll",
     [](Control& c, const Key& k) {
       // Bars are only switched on, so `scroll=v scroll=h` ends up the same as `scroll=both`.
       const ScrollBars bars = k.choice(kScrollBars, k.value);
       if (bars.vertical) c.vScroll = true;
       if (bars.horizontal) c.hScroll = true;
     }},
    {"hidden", [](Control& c, const Key&) { c.visible = false; }},
    {"disabled", [](Control& c, const Key&) { c.enabled = false; }},
    {"locked", [](Control& c, const Key&) { c.locked = true; }},
    {"transparent", [](Control& c, const Key&) { c.transparent = true; }},
    {"wrap", [](Control& c, const Key&) { c.wordWrap = true; }},
    {"autosize", [](Control& c, const Key&) { c.autoSize = true; }},
    {"multiline", [](Control& c, const Key&) { c.multiLine = true; }},
    {"graphical", [](Control& c, const Key&) { c.graphical = true; }},
    {"border", [](Control& c, const Key&) { c.border = true; }},
    {"stretch", [](Control& c, const Key&) { c.stretch = true; }},
    {"autostart", [](Control& c, const Key&) { c.autoStart = true; }},
    {"loop", [](Control& c, const Key&) { c.loop = true; }},
    {"ime-off", [](Control& c, const Key&) { c.imeDisabled = true; }},
    {"checked", [](Control& c, const Key&) { c.setChecked(true); }},
};

// The key=value words of a line from `first` on; a word without '=' is a key with no value.
std::vector<Word> keysOf(const std::vector<std::string>& words, std::size_t first) {
  std::vector<Word> out;
  for (std::size_t i = first; i < words.size(); ++i) {
    // Only the first '=' divides the word, so `text=a=b` has the key `text` and the value `a=b`.
    // Quotes are gone by now.
    const auto eq = words[i].find('=');
    if (eq == std::string::npos)
      out.push_back({words[i], ""});
    else
      out.push_back({words[i].substr(0, eq), words[i].substr(eq + 1)});
  }
  return out;
}

// Returns the first word with that key, or null. The pointer is into `keys`, which must outlive
// its use and not grow meanwhile.
const Word* keyNamed(const std::vector<Word>& keys, std::string_view name) {
  for (const Word& w : keys)
    if (w.key == name) return &w;
  return nullptr;
}

}  // namespace

// Applies the table line by line to this screen, so a line can refer only to items above it:
// containers, parent menus and data sources come first. A line that fails throws at once, and what
// earlier lines set or added stays in place.
void Screen::design(std::string_view table) {
  std::size_t start = 0;
  int lineNo = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line's place in the table.
    ++lineNo;
    const std::vector<std::string> words = splitWords(line);
    // '#' marks a comment only at the start of the first word; elsewhere it is ordinary text.
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& kind = words[0];

    if (kind == "Form") {
      Key k(*this, lineNo, "Form");
      // Keys are applied in the order written, so when one is repeated the last value stands.
      for (const Word& w : keysOf(words, 1)) {
        k.name = w.key;
        k.value = w.value;
        const FormSetter* set = lookUp(kFormKeys, w.key);
        if (!set) k.fail("unknown form key");
        (*set)(*this, k);
      }
      continue;
    }

    const std::string item = words.size() > 1 ? words[1] : "";
    Key k(*this, lineNo, item);
    // Checked after the Key is built so that the failure can carry the line number.
    if (item.empty()) k.fail(kind + " without a name");
    const std::vector<Word> keys = keysOf(words, 2);
    // The keys a line of a timer, data source or menu item reads by name.
    auto get = [&](std::string_view name) -> const Word* {
      const Word* w = keyNamed(keys, name);
      if (w) {
        k.name = w->key;
        k.value = w->value;
      }
      return w;
    };
    if (kind == "Timer") {
      const Word* interval = get("interval");
      // Must be read before get("on"), which would move `k` to another key and its value. Without
      // an interval the timer gets 0 and does not tick.
      const int ms = interval ? k.whole() : 0;
      addTimer(item, ms, get("on") != nullptr);
      continue;
    }
    if (kind == "Data") {
      const Word* tableKey = get("table");
      if (!tableKey) k.fail("data source needs table=");
      addData(item, tableKey->value);
      continue;
    }
    if (kind == "Menu") {
      const Word* in = get("in");
      MenuItem* parent = in ? &menuNamed(in->value) : nullptr;
      const Word* cap = get("caption");
      // The caption falls back to the item's name. The parent, if given, has already been found by
      // menuNamed, which throws when there is none.
      MenuItem& m = addMenu(item, cap ? cap->value : item, parent);
      if (get("hidden")) m.visible = false;
      if (get("disabled")) m.enabled = false;
      if (get("checked")) m.checked = true;
      continue;
    }

    const Kind* controlKind = lookUp(kKinds, kind);
    if (!controlKind) k.fail("unknown kind " + kind);
    Control* parent = nullptr;
    if (const Word* in = get("in")) {
      // find() gives null for an unknown name, so a misspelt or later container is reported here
      // rather than leaving the control on the bare window.
      parent = find(in->value);
      if (!parent) k.fail("unknown container " + in->value);
    }
    // The control is made before its keys are applied because the setters write straight into it.
    // Screen::add throws if the name is taken.
    Control& c = add(*controlKind, item, parent);
    for (const Word& w : keys) {
      k.name = w.key;
      k.value = w.value;
      const ControlSetter* set = lookUp(kControlKeys, w.key);
      if (!set) k.fail("unknown key");
      (*set)(c, k);
    }
  }
}

}  // namespace rt
