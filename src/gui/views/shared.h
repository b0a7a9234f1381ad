// What several control views share: alignment across, a text box's shown text and caret, the
// focus mark, display-only widgets, the view of a painted panel and the tiled paint of scroll bars.
#pragma once

#include <QObject>
#include <QPainter>
#include <QString>
#include <QWidget>

#include "gui/control_views.h"
#include "runtime/control.h"

class QRect;
class QScrollBar;
class QWidget;

namespace gui::views {

Qt::Alignment horizontal(rt::Align a);

// What a text box shows and where its caret stands in that text.
struct ShownText {
  QString text;
  int caret = 0;
};

ShownText shownText(const rt::Control& c, bool multiLine);

// A container holding a movie, a video or a text box is hidden rather than set aside: what it
// holds must see that it is not shown (a movie's page stops drawing, a text box gives up the
// keyboard focus).
bool holdsWhatMustBeHidden(const rt::Control& container);

// The view of a control drawn on a panel of its own (a frame, an image or a picture box): the
// panel never takes the keyboard focus, and a hidden one is set aside unless what it holds must
// see that it is not shown.
template <class Panel>
class PanelView : public ControlView {
 public:
  PanelView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c), panel_(new Panel(parent)) {
    panel_->setFocusPolicy(Qt::NoFocus);
    setWidget(panel_);
  }

 protected:
  bool setsAside() const override { return !holdsWhatMustBeHidden(c_); }

  Panel* const panel_;
};

// Whether the control takes the runtime's keys now (Screen::keyTarget): it shows the focus mark
// (a button, option or check box, and a locked text box, which shows no caret).
bool takesKeys(const rt::Control& c);

// The mark of the control with the keyboard focus: a dotted rectangle just inside the face, as the
// old platform drew it, its dots black on white and two pixels wide, so that it shows plainly on a
// face of any colour (a blue picture tile with a light edge included).
void drawFocusMark(QPainter& p, const QRect& face);

// A widget that shows the focus mark over its own painting while `focusMark` is set.
template <class Widget>
class Marked : public Widget {
 public:
  using Widget::Widget;
  bool focusMark = false;

 protected:
  void paintEvent(QPaintEvent* e) override {
    Widget::paintEvent(e);
    if (!focusMark) return;
    QPainter p(this);
    drawFocusMark(p, this->rect());
  }
};

// The widgets never edit: every key goes to the runtime, which owns the text and the caret.
void makeDisplayOnly(QWidget* w);

// Qt's raster engine hands a fill or a line of 96 spans or more (a line of a translucent pen is a
// span per pixel) to its thread pool in parts and waits for them. The style fills a scroll bar's
// groove with a gradient and draws translucent edge lines along the whole bar, so a box shown with
// a bar (a question on every tile click) held its frame until pool threads woke, or until a busy
// pool (movie files being checked) had room. Drawn in tiles of at most 32 by 32 pixels, each into
// a picture of its own (the style sets clips of its own, so a clip would not hold it to the tile)
// and copied into place, every fill and line stays on the GUI thread. While the mouse is over the
// bar or a button is held, the bar's hovered or pressed part (which Qt keeps to itself) shows: Qt
// draws it then.
class TiledBarPaint : public QObject {
 public:
  explicit TiledBarPaint(QScrollBar* bar);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  static constexpr int kTilePixels = 32;
  QScrollBar* bar_;
};

}  // namespace gui::views
