// A scroll bar: the runtime's range and value; moves go back to the runtime through the Gui.
#include <QScrollBar>

#include "gui/gui.h"
#include "gui/screen_view.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"

namespace gui {

using namespace views;

namespace {

class ScrollBarView : public ControlView {
 public:
  ScrollBarView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    bar_ = new QScrollBar(Qt::Vertical, parent);
    bar_->setFocusPolicy(Qt::NoFocus);
    new TiledBarPaint(bar_);
    setWidget(bar_);
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int v) {
      if (!applying_) window_.gui().scrolled(window_, c_, v);
    });
  }
  bool routesMouse(const QWidget*) const override { return false; }

 protected:
  bool setsAside() const override { return true; }
  void updateContent() override {
    applying_ = true;
    // Each setter is applied only on a change: an inverted appearance repaints the bar even when
    // it stays as it was.
    const bool inverted = c_.min > c_.max;
    if (bar_->invertedAppearance() != inverted) bar_->setInvertedAppearance(inverted);
    if (bar_->invertedControls() != inverted) bar_->setInvertedControls(inverted);
    bar_->setRange(std::min(c_.min, c_.max), std::max(c_.min, c_.max));
    bar_->setSingleStep(c_.smallChange);
    bar_->setPageStep(c_.largeChange);
    bar_->setValue(c_.value());
    applying_ = false;
  }

 private:
  QScrollBar* bar_;
  bool applying_ = false;
};

}  // namespace

std::unique_ptr<ControlView> makeScrollBarView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<ScrollBarView>(window, c, parent);
}

}  // namespace gui
