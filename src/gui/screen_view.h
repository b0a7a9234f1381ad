// The window of one shown screen: its stage (back colour, picture, controls) under its menu bar.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen.h"

class QMenu;
class QMenuBar;
class QAction;
class QVBoxLayout;

namespace gui {

class ControlView;
class Gui;

// The client area: the screen's colour and picture, and the controls lying directly on it.
class Stage : public QWidget {
 public:
  explicit Stage(QWidget* parent) : QWidget(parent) {}
  QSize sizeHint() const override { return design; }
  QSize minimumSizeHint() const override { return QSize(1, 1); }

  QSize design{1, 1};
  QColor back;
  std::string art;
  QPixmap picture;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class ScreenWindow : public QWidget {
 public:
  ScreenWindow(Gui& gui, rt::Screen& screen);
  ~ScreenWindow() override;

  Gui& gui() const { return gui_; }
  const std::string& screenName() const { return name_; }
  // The screen shown, or null once it is gone (then nothing of it may be touched again).
  rt::Screen* screen() const { return screen_; }
  bool dead() const { return screen_ == nullptr; }
  // Its screen was unloaded: forget every pointer into it.
  void markDead();

  // Pulls the whole state of the screen: caption, colours, controls, menus.
  void pull();
  // Draws the changes of the controls drawn first at once, ahead of the rest of the screen.
  void drawFirst();
  // Draws the changes of these controls at once, ahead of the rest of the screen.
  void drawNow(const std::vector<const rt::Control*>& controls);
  // First show: the start position when `place`, else at its design size where it is.
  void present(bool place);
  // Gives Qt's focus to the widget of the control that takes the runtime's keys, when that changed;
  // to none while that control (or its widget) is out of the operator's sight.
  void syncFocus();

  // The control a widget (or a widget inside it) shows; null for the stage and the menu bar.
  ControlView* viewOf(QWidget* w) const;
  ControlView* view(std::string_view control) const;
  Stage* stage() const { return stage_; }
  QMenuBar* menuBar() const { return menuBar_; }
  QAction* menuAction(const rt::MenuItem& item) const;
  // Whether an item still belongs to this screen's menus.
  bool ownsMenu(const rt::MenuItem* item) const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // Brings the picked controls' views up to date where what they show changed, and paints and
  // flushes those at once.
  void drawAhead(const std::function<bool(const rt::Control&)>& picked);
  void addViews();
  void restack();
  void pullWindow();
  void fitSize();
  void pullMenus();
  void rebuildMenus();
  void addMenu(QWidget* into, rt::MenuItem& item);
  QWidget* containerWidget(const rt::Control* parent) const;

  Gui& gui_;
  std::string name_;
  rt::Screen* screen_;
  QVBoxLayout* layout_;
  Stage* stage_;
  QMenuBar* menuBar_ = nullptr;
  std::vector<std::unique_ptr<ControlView>> views_;  // design order
  QHash<QWidget*, ControlView*> byWidget_;

  struct MenuBinding {
    rt::MenuItem* item;
    QAction* action;                     // the item's action (for a drop-down: its menu's action)
    QMenu* menu;                         // the drop-down of an item with sub-items
    std::optional<std::string> caption;  // as last applied
  };
  std::vector<MenuBinding> menus_;
  std::vector<std::pair<const rt::MenuItem*, std::size_t>> menuShape_;

  std::string picturePath_ = "\x01";
  std::optional<std::string> caption_;  // the window's title as last applied
  QSize appliedSize_;
  const QWidget* focus_ = nullptr;  // the widget given Qt's focus last
  bool focusKnown_ = false;
  bool placed_ = false;
};

}  // namespace gui
