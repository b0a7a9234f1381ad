// A screen: its design (controls, timers, data sources, menus), its load step and its state.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/control.h"
#include "runtime/datasource.h"
#include "runtime/scheduler.h"

namespace rt {

class App;

enum class WindowStyle {
  Borderless,   // no caption, no border (full-screen shows and the console)
  Sizable,      // ordinary window with caption
  FixedDialog,  // fixed border, caption, no resizing
  ToolWindow,   // small caption, floating over its owner
};

enum class StartPosition { Manual, CentreScreen, Maximized };

// Keys that type no character, as they reach Screen::typeChar. The ASCII ones are what the keys
// type; Shift+Tab and the caret keys take code points that no keyboard types as a character.
namespace key {
constexpr char32_t Backspace = U'\b';
constexpr char32_t Tab = U'\t';
constexpr char32_t BackTab = 0x19;  // Shift+Tab
constexpr char32_t Enter = U'\r';
constexpr char32_t Escape = 0x1b;
constexpr char32_t Delete = 0x7f;
constexpr char32_t Left = 0xF702, Right = 0xF703, Home = 0xF729, End = 0xF72B;
}  // namespace key

// Whether a control of this kind takes the keyboard focus (by a click or by Tab); labels, frames,
// pictures and players never do.
bool takesFocus(Kind kind);
// Whether the control can hold the keyboard focus now: it takes the focus, is enabled and the
// operator can see it (Control::showsOnScreen), and it is not wholly covered by what lies in front
// of it (Control::whollyCovered) unless it takes keys there on purpose (keysWhileCovered). Only
// such a control is reached by Tab or gets keys.
bool canHoldFocus(const Control& c);

class Screen {
 public:
  Screen(App& app, std::string name);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  App& app() const { return app_; }
  const std::string& name() const { return name_; }

  // ---- design --------------------------------------------------------------------------------
  // Reads a design table: one control, timer, data source or menu item per line (the format is in
  // docs/ARCHITECTURE.md, "Design tables"; the reader and its key tables are in
  // design_table.cpp).
  void design(std::string_view table);
  Control& add(Kind kind, const std::string& name, Control* parent = nullptr);
  Timer& addTimer(const std::string& name, int interval, bool enabled);
  DataSource& addData(const std::string& name, const std::string& table);
  MenuItem& addMenu(const std::string& name, const std::string& caption, MenuItem* parent = nullptr);

  Control& ctl(std::string_view name) const;  // throws std::out_of_range when missing
  Control* find(std::string_view name) const;
  Timer& timer(std::string_view name) const;
  DataSource& data(std::string_view name) const;
  MenuItem& menuNamed(std::string_view name) const;
  // A menu item by its caption path, "顺序>确定".
  MenuItem* menuByPath(std::string_view path) const;

  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  const std::vector<std::unique_ptr<MenuItem>>& menus() const { return menus_; }
  const std::vector<std::unique_ptr<DataSource>>& dataSources() const { return data_; }
  const std::vector<std::unique_ptr<Timer>>& timers() const { return timers_; }

  // ---- window --------------------------------------------------------------------------------
  std::string caption;
  WindowStyle style = WindowStyle::Borderless;
  StartPosition startPosition = StartPosition::CentreScreen;
  // Place of the window's client area on the display, in twips, for StartPosition::Manual.
  double windowLeft = 0, windowTop = 0;
  double clientWidth = 15360, clientHeight = 11520;  // twips
  Colour back = sys::ButtonFace;
  std::string picture;  // background picture of the screen
  // Coordinate scale for the places code gives to controls lying directly on the screen:
  // one unit is scaleX twips across and scaleY twips down.
  double scaleX = 1, scaleY = 1;
  // Moves a control by code: units of the screen's scale when it lies directly on the screen,
  // twips when it lies in a frame.
  void place(Control& c, double l, double t, double w, double h) const;
  void place(Control& c, double l, double t) const;

  // ---- keyboard ------------------------------------------------------------------------------
  // Key preview: sees every typed character first; may change it or swallow it (set to 0).
  std::function<void(char32_t&)> onKeyPreview;
  std::string defaultButton, cancelButton;
  // The control given the focus last (by a click, Tab or the screen's code). It takes keys only
  // while it can hold the focus (canHoldFocus): a control hidden or moved out of sight keeps the
  // focus but no key reaches it.
  Control* focus() const { return focus_; }
  // The control that the keys go to now: the focused one while it can hold the focus, else null.
  Control* keyTarget() const { return focus_ && canHoldFocus(*focus_) ? focus_ : nullptr; }
  void setFocus(Control& c);
  void clearFocus() { focus_ = nullptr; }
  // Routes one typed character: preview, focused box's filter, max length, insertion.
  // '\b' is Backspace, 0x7f Delete, '\r' Enter, 0x1b Escape (see rt::key). Tab and Shift+Tab move
  // the focus and the caret keys move a focused box's caret before any handler sees them: they
  // type nothing.
  void typeChar(char32_t c);
  // Tab and Shift+Tab: the focus goes to the next (previous) control in the tab order, the design
  // order, that can hold the focus and is a tab stop, coming round at the end. A focused control
  // that is no tab stop keeps the focus while it can hold it.
  void moveFocus(bool forward);

  // The control that receives a click at a point of the screen (twips): the front-most visible
  // control there. In each container its windows lie in front of its labels and images
  // (Control::windowless); within each layer earlier in the design lies in front.
  Control* controlAt(double x, double y) const;

  // ---- life ----------------------------------------------------------------------------------
  // The load step; data sources read their records after it returns.
  virtual void load() {}
  // The screen's own code at unload (most screens have none).
  virtual void unloading() {}
  // Runs first when App::show shows the screen while it is already loaded (its load step does not
  // run again and its state is kept): a screen re-reads here what others may have stored meanwhile.
  virtual void showingAgain() {}
  // Runs on every other loaded screen before App::show shows a screen (which then reads its
  // records): a screen stores here what the next one must not read stale, nor find written over
  // its own judgement later (a score typed into a box, waiting for the next save tick).
  virtual void anotherScreenShowing() {}
  // Runs on every other loaded screen when a screen's warning cue starts (App::warningStarting):
  // a screen silences its own warning there.
  virtual void anotherWarningStarting() {}
  // The title-bar close: returns false to keep the screen (default: unload it).
  virtual bool closeRequested() { return true; }
  // The screens the operator's next step from this one most likely shows, likeliest first: the
  // display prepares the movies they start as they show (App::introOf) while this one is shown.
  virtual std::vector<std::string> screensNext() const { return {}; }

  bool shown() const { return shown_; }
  std::string owner;  // the screen it floats over (modeless boards and dialogs), if any
  // A caption line for failures the operator must know about (unreadable database, ...).
  std::string problem;
  void reportProblem(const std::string& text);

 private:
  friend class App;
  App& app_;
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::string, Control*, std::less<>> byName_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<DataSource>> data_;
  std::vector<std::unique_ptr<MenuItem>> menus_;
  std::map<std::string, MenuItem*, std::less<>> menuByName_;
  Control* focus_ = nullptr;
  bool shown_ = false;

  // The steps of typeChar, in the order a key takes them.
  // The caret keys: Left, Right, Home and End move the caret of the text box taking keys.
  void moveCaret(char32_t c);
  // The screen's key preview: returns false when it swallowed the key (set it to 0).
  bool runKeyPreview(char32_t& c);
  // Enter clicks the focused button, else the default button (unless a multi-line box takes it);
  // Escape clicks the cancel button; Space clicks the focused button, which takes no other key.
  // Returns whether the key ends here.
  bool pressButtonFor(Control* target, char32_t c);
  // The focused text box: its key filter (onKeyPress may change or swallow the key), then a locked
  // box refuses, then editText.
  void typeIntoBox(Control& box, char32_t c);
  // Backspace and Delete remove a character at the caret; any other key is inserted there (Enter
  // as a line break) unless the box's maxLength would be passed; the change handler runs in setText.
  static void editText(Control& box, char32_t c);
};

}  // namespace rt
