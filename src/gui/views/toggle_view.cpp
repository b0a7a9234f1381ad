// An option or a check box, with the focus mark while it has the keyboard focus.
#include <QCheckBox>
#include <QRadioButton>

#include "gui/look.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"
#include "runtime/screen.h"

namespace gui {

using namespace views;

namespace {

// One template serves both kinds: Box is QRadioButton or QCheckBox. State goes one way, from the
// control into the widget, at each updateContent.
template <class Box>
class ToggleView : public ControlView {
 public:
  ToggleView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    box_ = new Marked<Box>(parent);
    box_->setFocusPolicy(Qt::NoFocus);
    // Qt would otherwise let only one radio button under a parent be checked and refuse to uncheck
    // that one; here the control's own checked() decides.
    box_->setAutoExclusive(false);
    box_->setAutoFillBackground(true);
    setWidget(box_);
  }

 protected:
  bool setsAside() const override { return true; }
  void updateContent() override {
    applyFont();
    applyColours(QPalette::WindowText, QPalette::Window);
    QString caption = displayText(c_.text());
    if (box_->text() != caption) box_->setText(caption);
    if (box_->isChecked() != c_.checked()) box_->setChecked(c_.checked());
    const bool focusMark = takesKeys(c_);
    // focusMark is a plain field, so setting it repaints nothing by itself: update() is needed,
    // and only when the mark comes or goes.
    if (focusMark != box_->focusMark) {
      box_->focusMark = focusMark;
      box_->update();
    }
  }

 private:
  Marked<Box>* box_;
};

}  // namespace

std::unique_ptr<ControlView> makeOptionView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<ToggleView<QRadioButton>>(window, c, parent);
}

std::unique_ptr<ControlView> makeCheckView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<ToggleView<QCheckBox>>(window, c, parent);
}

}  // namespace gui
