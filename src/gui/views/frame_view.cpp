// A frame: a filled panel, a group box when it has a title.
#include <QPainter>

#include "gui/look.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"

namespace gui {

using namespace views;

namespace {

class FramePanel : public QWidget {
 public:
  explicit FramePanel(QWidget* parent) : QWidget(parent) {}
  QString title;
  QColor back, fore;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), back);
    if (title.isEmpty()) return;
    // A group box: an etched line round the frame, broken by the title at the top left.
    QFontMetrics fm(font());
    int y = fm.height() / 2;
    QRect box = rect().adjusted(0, y, -1, -1);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(box);
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(box.translated(1, 1).adjusted(0, 0, -1, -1));
    QRect tr(8, 0, fm.horizontalAdvance(title) + 4, fm.height());
    p.fillRect(tr, back);
    p.setFont(font());
    p.setPen(isEnabled() ? fore : QColor(0x80, 0x80, 0x80));
    p.drawText(tr, Qt::AlignCenter, title);
  }
};

class FrameView : public PanelView<FramePanel> {
 public:
  using PanelView::PanelView;

 protected:
  void updateContent() override {
    bool changed = applyFont();
    if (!caption_ || *caption_ != c_.text()) {
      caption_ = c_.text();
      QString t = displayText(c_.text());
      changed = changed || t != panel_->title;
      panel_->title = t;
    }
    QColor back = colourOf(c_.back), fore = colourOf(c_.fore);
    if (changed || back != panel_->back || fore != panel_->fore) {
      panel_->back = back;
      // A frame fills all of itself: told so, Qt paints nothing that lies behind it (the stage,
      // the controls under it) when what lies in it changes.
      panel_->setAttribute(Qt::WA_OpaquePaintEvent, back.alpha() == 255);
      panel_->fore = fore;
      panel_->update();
    }
  }

 private:
  std::optional<std::string> caption_;
};

}  // namespace

std::unique_ptr<ControlView> makeFrameView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<FrameView>(window, c, parent);
}

}  // namespace gui
