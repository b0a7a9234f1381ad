#include "gui/screen_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "gui/after_frame.h"
#include "gui/art.h"
#include "gui/control_views.h"
#include "gui/gui.h"
#include "gui/look.h"
#include "gui/movie/next_pages.h"

namespace gui {

void Stage::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(rect(), back);
  if (!art.empty())
    drawArt(p, QRectF(QPointF(0, 0), QSizeF(design)), art, QString(), font(), ArtState::Normal, e->region());
  else if (!picture.isNull())
    p.drawPixmap(0, 0, picture);  // a screen's picture lies at its top left, unscaled
}

namespace {

Qt::WindowFlags flagsFor(rt::WindowStyle style) {
  switch (style) {
    case rt::WindowStyle::Borderless:
      return Qt::Window | Qt::FramelessWindowHint;
    case rt::WindowStyle::FixedDialog:
      return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::MSWindowsFixedSizeDialogHint;
    case rt::WindowStyle::ToolWindow:
      return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case rt::WindowStyle::Sizable:
      break;
  }
  return Qt::Window;
}

QString menuText(const rt::MenuItem& m) { return qs(m.caption); }

}  // namespace

ScreenWindow::ScreenWindow(Gui& gui, rt::Screen& screen)
    : QWidget(nullptr, flagsFor(screen.style)), gui_(gui), name_(screen.name()), screen_(&screen) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setObjectName(qs(name_));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  stage_ = new Stage(this);
  stage_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout_->addWidget(stage_);
  addViews();
  pull();
}

ScreenWindow::~ScreenWindow() {
  views_.clear();                 // the widgets themselves go with the window
  movie::preparedHostGoes(this);  // not the pages prepared for the next screen
  gui_.forget(this);
}

void ScreenWindow::markDead() {
  screen_ = nullptr;
  views_.clear();
  byWidget_.clear();
  menus_.clear();
  menuShape_.clear();
  focus_ = nullptr;
}

QWidget* ScreenWindow::containerWidget(const rt::Control* parent) const {
  if (parent && std::size_t(parent->designIndex()) < views_.size() && views_[parent->designIndex()])
    return views_[parent->designIndex()]->widget();
  return stage_;
}

void ScreenWindow::addViews() {
  const auto& controls = screen_->controls();
  if (views_.size() >= controls.size()) return;
  for (std::size_t i = views_.size(); i < controls.size(); ++i) {
    rt::Control& c = *controls[i];
    views_.push_back(makeView(*this, c, containerWidget(c.parent)));
    views_.back()->setContainer(c.parent);
    byWidget_.insert(views_.back()->widget(), views_.back().get());
  }
  restack();
}

// As the runtime's hit test has it: in each container the labels and images lie behind the
// windows, and within each layer earlier in the design lies in front, frames included (a shown
// frame covers what lies behind it). Raising the surface layer first leaves it at the bottom.
void ScreenWindow::restack() {
  for (bool surface : {true, false})
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
      if ((*it)->control().windowless() == surface) (*it)->widget()->raise();
}

void ScreenWindow::pull() {
  if (!screen_) return;
  addViews();
  // A control moved to another container by code: its widget follows.
  bool moved = false;
  for (auto& v : views_) {
    if (v->container() == v->control().parent) continue;
    v->widget()->setParent(containerWidget(v->control().parent));
    v->setContainer(v->control().parent);
    v->invalidate();
    moved = true;
  }
  if (moved) restack();
  pullWindow();
  for (auto& v : views_) v->update();
  pullMenus();
  fitSize();
}

void ScreenWindow::drawFirst() {
  drawAhead([](const rt::Control& c) { return c.drawnFirst; });
}

void ScreenWindow::drawNow(const std::vector<const rt::Control*>& controls) {
  drawAhead([&](const rt::Control& c) { return std::find(controls.begin(), controls.end(), &c) != controls.end(); });
}

void ScreenWindow::drawAhead(const std::function<bool(const rt::Control&)>& picked) {
  if (!screen_ || isHidden()) return;
  QWidget* changed = nullptr;
  for (auto& v : views_)
    if (picked(v->control()) && v->updateAhead()) changed = v->widget();
  // One paint and flush, now, for every one of them that changed (each marked itself for
  // repainting): the rest of the screen is painted after the event, as usual.
  if (!changed) return;
  changed->repaint();
  waitForDisplay();
}

void ScreenWindow::pullWindow() {
  rt::Screen& s = *screen_;
  if (!caption_ || *caption_ != s.caption) {
    caption_ = s.caption;
    QString title = qs(s.caption);
    if (windowTitle() != title) setWindowTitle(title);
  }
  QColor back = colourOf(s.back);
  if (picturePath_ != s.picture) {
    picturePath_ = s.picture;
    stage_->art = isArt(s.picture) ? std::string(artName(s.picture)) : std::string();
    stage_->picture = stage_->art.empty() ? filePicture(s.picture) : QPixmap();
    stage_->update();
  }
  if (stage_->back != back) {
    stage_->back = back;
    stage_->update();
  }
  QSize design(std::max(1, px(s.clientWidth)), std::max(1, px(s.clientHeight)));
  if (stage_->design != design) {
    stage_->design = design;
    stage_->updateGeometry();
  }
}

// ---- menus -------------------------------------------------------------------------------------

namespace {

void shapeOf(const rt::MenuItem& m, std::vector<std::pair<const rt::MenuItem*, std::size_t>>& out) {
  out.emplace_back(&m, m.items.size());
  for (auto& c : m.items) shapeOf(*c, out);
}

bool contains(const rt::MenuItem& m, const rt::MenuItem* item) {
  if (&m == item) return true;
  for (auto& c : m.items)
    if (contains(*c, item)) return true;
  return false;
}

}  // namespace

bool ScreenWindow::ownsMenu(const rt::MenuItem* item) const {
  if (!screen_ || !item) return false;
  for (auto& m : screen_->menus())
    if (contains(*m, item)) return true;
  return false;
}

QAction* ScreenWindow::menuAction(const rt::MenuItem& item) const {
  for (auto& b : menus_)
    if (b.item == &item) return b.action;
  return nullptr;
}

void ScreenWindow::pullMenus() {
  std::vector<std::pair<const rt::MenuItem*, std::size_t>> shape;
  for (auto& m : screen_->menus()) shapeOf(*m, shape);
  if (shape != menuShape_) {
    menuShape_ = shape;
    rebuildMenus();
  }
  bool anyShown = false;
  for (auto& b : menus_) {
    const rt::MenuItem& m = *b.item;
    const bool separator = m.caption == "-";
    if (b.action->isSeparator() != separator) b.action->setSeparator(separator);
    if (!b.caption || *b.caption != m.caption) {
      b.caption = m.caption;
      QString text = menuText(m);
      if (b.menu) {
        if (b.menu->title() != text) b.menu->setTitle(text);
      } else if (b.action->text() != text) {
        b.action->setText(text);
      }
    }
    if (b.action->isVisible() != m.visible) b.action->setVisible(m.visible);
    if (b.action->isEnabled() != m.enabled) b.action->setEnabled(m.enabled);
    if (!b.menu) {
      if (b.action->isCheckable() != m.checked) b.action->setCheckable(m.checked);
      if (b.action->isChecked() != m.checked) b.action->setChecked(m.checked);
    }
    if (!m.parent && m.visible) anyShown = true;
  }
  if (menuBar_ && menuBar_->isHidden() == anyShown) menuBar_->setVisible(anyShown);
}

void ScreenWindow::rebuildMenus() {
  // The old bar may be the sender of the choice being handled: it goes once control returns.
  if (menuBar_) {
    menuBar_->hide();
    menuBar_->deleteLater();
    menuBar_ = nullptr;
    layout_->setMenuBar(nullptr);
  }
  menus_.clear();
  appliedSize_ = QSize();
  if (screen_->menus().empty()) return;
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  layout_->setMenuBar(menuBar_);
  for (auto& m : screen_->menus()) addMenu(menuBar_, *m);
}

void ScreenWindow::addMenu(QWidget* into, rt::MenuItem& item) {
  rt::MenuItem* ip = &item;
  if (!item.items.empty()) {
    auto* menu = new QMenu(menuText(item), into);
    if (auto* bar = dynamic_cast<QMenuBar*>(into))
      bar->addMenu(menu);
    else
      static_cast<QMenu*>(into)->addMenu(menu);
    // Dropping the menu down is the item's own event.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, ip] { gui_.dropDown(*this, ip); });
    menus_.push_back({ip, menu->menuAction(), menu, std::nullopt});
    for (auto& sub : item.items) addMenu(menu, *sub);
    return;
  }
  auto* action = new QAction(menuText(item), into);
  into->addAction(action);
  QObject::connect(action, &QAction::triggered, this, [this, ip] { gui_.chooseMenu(*this, ip); });
  menus_.push_back({ip, action, nullptr, std::nullopt});
}

// ---- window ------------------------------------------------------------------------------------

void ScreenWindow::fitSize() {
  if (isMaximized() || isFullScreen()) return;
  ensurePolished();
  int menuH = (menuBar_ && !menuBar_->isHidden()) ? menuBar_->sizeHint().height() : 0;
  QSize size(stage_->design.width(), stage_->design.height() + menuH);
  if (size == appliedSize_) return;
  appliedSize_ = size;
  if (screen_ && screen_->style == rt::WindowStyle::FixedDialog)
    setFixedSize(size);
  else
    resize(size);
}

void ScreenWindow::present(bool place) {
  if (!screen_) return;
  rt::Screen& s = *screen_;
  fitSize();

  // A screen that floats over another stays in front of it.
  if (!s.owner.empty()) {
    if (ScreenWindow* owner = gui_.window(s.owner); owner && owner != this) {
      winId();
      owner->winId();
      if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
    }
  }
  if (!place || placed_) {
    show();
    return;
  }
  placed_ = true;
  switch (s.startPosition) {
    case rt::StartPosition::Maximized:
      // The display's place first: where no window manager acts on the request below, a window
      // left at its design size (a board's is 6 pixels shorter than the display) would show the
      // screen under it at its edge.
      if (QScreen* scr = QGuiApplication::primaryScreen()) setGeometry(scr->geometry());
      if (s.style == rt::WindowStyle::Borderless)
        showFullScreen();
      else
        showMaximized();
      return;
    case rt::StartPosition::CentreScreen:
      // Centred on the whole display, the spare pixels split evenly: a window the display's size
      // (the splash) covers it to its last column and row. (QRect::center() lies half a pixel
      // before the middle of an even width, which put such a window one pixel up and left.)
      if (QScreen* scr = QGuiApplication::primaryScreen()) {
        const QRect display = scr->geometry();
        move(display.topLeft() + QPoint((display.width() - width()) / 2, (display.height() - height()) / 2));
      }
      break;
    case rt::StartPosition::Manual:
      // The design's place is that of the client area.
      setGeometry(QRect(QPoint(px(s.windowLeft), px(s.windowTop)), size()));
      break;
  }
  show();
}

void ScreenWindow::syncFocus() {
  if (!screen_) return;
  // Qt's focus (the caret, the input method) goes where the runtime sends the keys, and only to a
  // widget the operator can see.
  const rt::Control* f = screen_->keyTarget();
  QWidget* target = nullptr;
  if (f && std::size_t(f->designIndex()) < views_.size()) target = views_[f->designIndex()]->focusTarget();
  if (target && !showsInWindow(target)) target = nullptr;
  if (focusKnown_ && target == focus_) return;
  focusKnown_ = true;
  focus_ = target;
  if (target) {
    target->setFocus(Qt::OtherFocusReason);
  } else if (QWidget* cur = focusWidget()) {
    cur->clearFocus();
  }
}

ControlView* ScreenWindow::viewOf(QWidget* w) const {
  for (; w && w != this; w = w->parentWidget())
    if (ControlView* v = byWidget_.value(w, nullptr)) return v;
  return nullptr;
}

ControlView* ScreenWindow::view(std::string_view control) const {
  for (auto& v : views_)
    if (v->control().name() == control) return v.get();
  return nullptr;
}

void ScreenWindow::closeEvent(QCloseEvent* e) {
  // The runtime decides: a screen may refuse to close, and an unloaded one loses its window.
  e->ignore();
  if (!dead()) gui_.closeRequested(*this);
}

}  // namespace gui
