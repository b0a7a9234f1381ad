// One widget per runtime control. A view only shows its control's state; clicks, keys and
// scroll-bar moves go back to the runtime through the Gui, which owns every change.
#pragma once

#include <QPalette>
#include <QWidget>
#include <memory>
#include <optional>

#include "runtime/control.h"

namespace gui {

class ScreenWindow;

class ControlView {
 public:
  ControlView(ScreenWindow& window, rt::Control& c) : window_(window), c_(c) {}
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  rt::Control& control() const { return c_; }
  QWidget* widget() const { return w_; }
  ScreenWindow& window() const { return window_; }

  // Pulls the control's state into the widget; cheap when nothing changed.
  void update();
  // For a control drawn first: pulls its state when what it shows (caption, colours, whether it
  // is shown or enabled) changed since the last call; true when it did and the widget shows in its
  // window.
  bool updateAhead();
  // Forgets what was applied (after the widget moved to another container).
  void invalidate();
  // The control whose widget this one lies in, as last applied.
  const rt::Control* container() const { return container_; }
  void setContainer(const rt::Control* c) { container_ = c; }

  // Clicks on the widget, or on `part` inside it, belong to the runtime (false: the widget handles
  // its own mouse there, as a scroll bar does).
  virtual bool routesMouse(const QWidget* part) const {
    (void)part;
    return true;
  }
  // A second click of a double click counts as a click (buttons) rather than a double click.
  virtual bool doubleClickIsClick() const { return false; }
  // Held down under the mouse.
  virtual void setPressed(bool) {}
  // The widget that takes keyboard focus when the control has the runtime's focus, if any.
  virtual QWidget* focusTarget() const { return nullptr; }

 protected:
  void setWidget(QWidget* w);
  // Content (text, colours, pictures...): called while the control is visible, runs hidden, or is
  // set aside (then once, as it is hidden, so that its next showing is only a move).
  virtual void updateContent() = 0;
  // Whether the hidden control still runs (a movie that is heard): its widget stays shown and is
  // set aside (set_aside.h), and its content is kept up to date.
  virtual bool runsHidden() const { return false; }
  // Whether a hidden control's widget is set aside (set_aside.h) rather than hidden. For the
  // widgets that take no keyboard focus (a hidden one must give it up) and play nothing.
  virtual bool setsAside() const { return false; }
  // The control is hidden and does not run.
  virtual void hidden() {}
  // The widget's size: the design's size unless the control sizes itself.
  virtual QSize fittedSize(const QSize& designed) const { return designed; }
  // After content and geometry are applied (the control is visible).
  virtual void settled() {}

  // Colours and font, applied only when they changed.
  void applyColours(QPalette::ColorRole foreRole, QPalette::ColorRole backRole);
  bool applyFont();

  ScreenWindow& window_;
  rt::Control& c_;
  QWidget* w_ = nullptr;

 private:
  const rt::Control* container_ = nullptr;
  std::optional<QRect> geometry_;
  std::optional<bool> visible_, enabled_;
  std::optional<std::pair<rt::Colour, rt::Colour>> colours_;
  std::optional<rt::Font> font_;
  struct Look {
    std::string text;
    rt::Colour fore, back;
    bool visible, enabled;
    bool operator==(const Look&) const = default;
  };
  std::optional<Look> firstLook_;  // as last drawn first
};

// Whether the operator can see a control's widget, whatever lies in front of it: it is shown and
// part of it lies inside every widget holding it, and so inside its window. A widget set aside
// (set_aside.h), parked beyond its frame's edge or moved off the window shows nothing there.
bool showsInWindow(const QWidget* w);

// How many captions too big for Qt's glyph cache labels have drawn into pictures so far (each is
// drawn once per look and kept).
int bigCaptionsDrawn();

// The view of a control of any kind, its widget a child of parent.
std::unique_ptr<ControlView> makeView(ScreenWindow& window, rt::Control& c, QWidget* parent);

}  // namespace gui
