// A multi-line text box: the runtime's text and caret, scrolled by the view alone. A locked box (a
// question) shows no caret but the focus mark while it takes the keys.
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "gui/views/shared.h"
#include "gui/views/views.h"
#include "runtime/screen.h"

namespace gui {

using namespace views;

namespace {

// Replaces only the part of the text that differs from what the document holds (`held`), so that
// typing or deleting a character leaves the rest of the document, and the view's scroll position,
// as they are.
void replaceDifference(QTextDocument* doc, const QString& held, const QString& now) {
  const int oldLen = int(held.size()), newLen = int(now.size());
  int pre = 0;
  while (pre < oldLen && pre < newLen && held.at(pre) == now.at(pre)) ++pre;
  if (pre > 0 && held.at(pre - 1).isHighSurrogate()) --pre;  // never split a character
  int suf = 0;
  while (suf < oldLen - pre && suf < newLen - pre && held.at(oldLen - 1 - suf) == now.at(newLen - 1 - suf)) ++suf;
  if (suf > 0 && held.at(oldLen - suf).isLowSurrogate()) --suf;
  QTextCursor cur(doc);
  cur.setPosition(pre);
  cur.setPosition(oldLen - suf, QTextCursor::KeepAnchor);
  cur.insertText(now.mid(pre, newLen - pre - suf));
}

// A multi-line box's text area. Where it scrolls to is decided when the runtime changes the box
// and carried out once the area is shown at its size: a scroll made before that would be measured
// against the wrong width.
class TextArea : public QPlainTextEdit {
 public:
  explicit TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    new TiledBarPaint(verticalScrollBar());
    new TiledBarPaint(horizontalScrollBar());
  }
  enum class Reveal { None, Top, Caret };
  Reveal pending = Reveal::None;
  bool focusMark = false;

  void reveal() {
    if (pending == Reveal::None || !isVisible()) return;
    if (pending == Reveal::Caret) {
      ensureCursorVisible();
    } else {
      verticalScrollBar()->setValue(verticalScrollBar()->minimum());
      horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    }
    pending = Reveal::None;
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QPlainTextEdit::showEvent(e);
    reveal();
  }
  void resizeEvent(QResizeEvent* e) override {
    QPlainTextEdit::resizeEvent(e);
    reveal();
  }
  // The mark stands still in the box while the text scrolls under it.
  void paintEvent(QPaintEvent* e) override {
    QPlainTextEdit::paintEvent(e);
    if (!focusMark) return;
    QPainter p(viewport());
    drawFocusMark(p, viewport()->rect());
  }
  void scrollContentsBy(int dx, int dy) override {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (focusMark) viewport()->update();
  }
};

// The runtime owns the text and the caret; the view owns only what part of the text is in sight.
// A box with a scroll bar can be scrolled with the bar and the mouse wheel without touching the
// runtime. While the box has the runtime's focus and is not locked the caret's line is kept in
// sight (where the next typed character goes); any other box shows new text from its top, as the
// start of a question or a record is what is read.
class MultiLineBoxView : public ControlView {
 public:
  MultiLineBoxView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    edit_ = new TextArea(parent);
    makeDisplayOnly(edit_);
    edit_->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    edit_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    edit_->setUndoRedoEnabled(false);
    edit_->document()->setDocumentMargin(2);
    setWidget(edit_);
  }
  QWidget* focusTarget() const override { return edit_; }

  // The scroll bars scroll the view; everything else in the box is the runtime's.
  bool routesMouse(const QWidget* part) const override {
    for (const QWidget* w = part; w && w != edit_; w = w->parentWidget())
      if (w == edit_->verticalScrollBar() || w == edit_->horizontalScrollBar()) return false;
    return true;
  }

 protected:
  void updateContent() override {
    applyFont();
    applyColours(QPalette::Text, QPalette::Base);
    // Read-only only for its look (no caret): keys reach the runtime, never the widget.
    if (edit_->isReadOnly() != c_.locked) edit_->setReadOnly(c_.locked);
    if (const bool mark = c_.locked && takesKeys(c_); mark != edit_->focusMark) {
      edit_->focusMark = mark;
      edit_->viewport()->update();
    }
    edit_->setAttribute(Qt::WA_InputMethodEnabled, !c_.imeDisabled);
    applyScrollBars();

    ShownText t = shownText(c_, true);
    const bool textChanged = t.text != held_;
    if (textChanged) {
      replaceDifference(edit_->document(), held_, t.text);
      held_ = t.text;
    }
    // The caret is followed only in a box the operator types into: a locked box (the usage notes,
    // a question) keeps its place when the focus comes to it, and new text in it reads from its top.
    const bool typing = c_.screen().focus() == &c_ && !c_.locked;
    const bool startedTyping = typing && !typing_;
    typing_ = typing;
    QTextCursor cur = edit_->textCursor();
    const int caret = std::min<int>(t.caret, edit_->document()->characterCount() - 1);
    const bool caretMoved = cur.position() != caret || cur.hasSelection();
    if (caretMoved) {
      // Qt scrolls a moved caret into sight at once; a box not typed into stays where it was.
      QScrollBar *v = edit_->verticalScrollBar(), *h = edit_->horizontalScrollBar();
      const int atV = v->value(), atH = h->value();
      cur.setPosition(caret);
      edit_->setTextCursor(cur);
      if (!typing) {
        v->setValue(atV);
        h->setValue(atH);
      }
    }
    if (typing && (textChanged || caretMoved || startedTyping))
      edit_->pending = TextArea::Reveal::Caret;
    else if (!typing && textChanged)
      edit_->pending = TextArea::Reveal::Top;

    Qt::Alignment a = horizontal(c_.align);
    QTextOption opt = edit_->document()->defaultTextOption();
    if (opt.alignment() != a) {
      opt.setAlignment(a);
      edit_->document()->setDefaultTextOption(opt);
    }
  }

  void settled() override { edit_->reveal(); }

 private:
  // Bars shown whether or not the text fills the box; a horizontal bar means lines do not wrap.
  void applyScrollBars() {
    const Qt::ScrollBarPolicy v = c_.vScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy h = c_.hScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const QPlainTextEdit::LineWrapMode wrap = c_.hScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth;
    if (edit_->verticalScrollBarPolicy() != v) edit_->setVerticalScrollBarPolicy(v);
    if (edit_->horizontalScrollBarPolicy() != h) edit_->setHorizontalScrollBarPolicy(h);
    if (edit_->lineWrapMode() != wrap) edit_->setLineWrapMode(wrap);
  }

  TextArea* edit_;
  QString held_;         // the text the document holds
  bool typing_ = false;  // the box has the focus and takes typed text
};

}  // namespace

std::unique_ptr<ControlView> makeMultiLineBoxView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<MultiLineBoxView>(window, c, parent);
}

}  // namespace gui
