// A single-line text box: shows the runtime's text and caret, never edits. A locked box shows no
// caret (nothing can be typed into it) but the focus mark while it takes the keys.
#include <QKeyEvent>
#include <QLineEdit>

#include "gui/after_frame.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"

namespace gui {

using namespace views;

namespace {

// Before a key reaches the focused line box, Qt asks it whether it takes the key (so that no
// shortcut has it): the box matches the key against every standard key sequence first, a good part
// of what a buzz's key costs Qt. A plain character is answered here as the box would answer it.
class PlainKeysTaken : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers m = k->modifiers();
    if ((m != Qt::NoModifier && m != Qt::ShiftModifier && m != Qt::KeypadModifier) || k->key() >= Qt::Key_Escape)
      return false;
    k->accept();
    return true;
  }
};

class LineBoxView : public ControlView {
 public:
  LineBoxView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    edit_ = new Marked<QLineEdit>(parent);
    makeDisplayOnly(edit_);
    edit_->installEventFilter(&keysTaken_);
    edit_->setDragEnabled(false);
    setWidget(edit_);
  }
  QWidget* focusTarget() const override { return edit_; }

 protected:
  void updateContent() override {
    applyFont();
    applyColours(QPalette::Text, QPalette::Base);
    // Read-only only for its look (no caret): keys reach the runtime, never the widget.
    if (edit_->isReadOnly() != c_.locked) edit_->setReadOnly(c_.locked);
    if (const bool mark = c_.locked && takesKeys(c_); mark != edit_->focusMark) {
      edit_->focusMark = mark;
      edit_->update();
    }
    if (edit_->testAttribute(Qt::WA_InputMethodEnabled) == c_.imeDisabled)
      edit_->setAttribute(Qt::WA_InputMethodEnabled, !c_.imeDisabled);
    // The box shows only what the runtime gave it (it never edits): a text, caret and mask as
    // last applied need nothing done.
    Shown now{c_.text(), c_.caret, c_.passwordChar};
    if (!shown_ || *shown_ != now) {
      shown_ = std::move(now);
      // A box wholly covered by what lies in front of it (a buzzer screen's capture boxes behind
      // its score frame, whose text changes with every key) takes its text after the frame:
      // laying out a text nobody sees would only delay what the hall does see.
      if (edit_->isVisible() && edit_->visibleRegion().isEmpty()) {
        if (!textPosted_) postAfterFrame(&guard_, [this] { showText(); });
        textPosted_ = true;
      } else {
        showText();
      }
    }
    Qt::Alignment a = horizontal(c_.align) | Qt::AlignVCenter;
    if (edit_->alignment() != a) edit_->setAlignment(a);
  }

 private:
  void showText() {
    textPosted_ = false;
    ShownText t = shownText(c_, false);
    if (edit_->text() != t.text) edit_->setText(t.text);
    if (edit_->cursorPosition() != t.caret) edit_->setCursorPosition(t.caret);
  }
  struct Shown {
    std::string text;
    std::size_t caret;
    std::string mask;
    bool operator==(const Shown&) const = default;
  };
  Marked<QLineEdit>* edit_;
  std::optional<Shown> shown_;
  bool textPosted_ = false;
  QObject guard_;  // ends a posted text with the view
  PlainKeysTaken keysTaken_;
};

}  // namespace

std::unique_ptr<ControlView> makeLineBoxView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<LineBoxView>(window, c, parent);
}

}  // namespace gui
