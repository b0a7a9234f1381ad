#include "gui/control_views.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <cmath>

#include "gui/after_frame.h"
#include "gui/art.h"
#include "gui/caches.h"
#include "gui/gui.h"
#include "gui/look.h"
#include "gui/movie/view.h"
#include "gui/screen_view.h"
#include "gui/set_aside.h"
#include "gui/text.h"

namespace gui {

namespace {

bool sameFont(const rt::Font& a, const rt::Font& b) {
  return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

Qt::Alignment horizontal(rt::Align a) {
  switch (a) {
    case rt::Align::Right:
      return Qt::AlignRight;
    case rt::Align::Center:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// Index into a QString of the n-th code point.
int utf16Index(const QString& s, std::size_t codePoints) {
  int i = 0;
  for (std::size_t n = 0; n < codePoints && i < s.size(); ++n)
    i += (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
  return i;
}

// What a text box shows and where its caret stands in that text.
struct ShownText {
  QString text;
  int caret = 0;
};

ShownText shownText(const rt::Control& c, bool multiLine) {
  const QString raw = qs(c.text());
  const std::size_t caret = c.caret;
  ShownText out;
  if (!c.passwordChar.empty()) {
    QString mask = qs(c.passwordChar).left(1);
    std::size_t n = raw.toUcs4().size();
    for (std::size_t i = 0; i < n; ++i) out.text += mask;
    out.caret = utf16Index(out.text, std::min(caret, n));
    return out;
  }
  if (!multiLine) {
    out.text = raw;
    out.caret = utf16Index(raw, caret);
    return out;
  }
  // CR LF is one line break on screen; the runtime's caret counts both characters.
  int cut = utf16Index(raw, caret);
  QString before = raw.left(cut), after = raw.mid(cut);
  before.remove(QLatin1Char('\r'));
  after.remove(QLatin1Char('\r'));
  out.text = before + after;
  out.caret = int(before.size());
  return out;
}

// A container holding a movie, a video or a text box is hidden rather than set aside: what it
// holds must see that it is not shown (a movie's page stops drawing, a text box gives up the
// keyboard focus).
bool holdsWhatMustBeHidden(const rt::Control& container) {
  for (const auto& c : container.screen().controls()) {
    const rt::Kind k = c->kind();
    if (k != rt::Kind::Movie && k != rt::Kind::Video && k != rt::Kind::TextBox) continue;
    for (const rt::Control* p = c->parent; p; p = p->parent)
      if (p == &container) return true;
  }
  return false;
}

void drawBorder(QPainter& p, const QRect& r) {
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The mark of the control with the keyboard focus: a dotted rectangle just inside the face, as the
// old platform drew it, its dots black on white so that it shows on a face of any colour.
void drawFocusMark(QPainter& p, const QRect& face) {
  const QRect r = face.adjusted(3, 3, -4, -4);
  if (r.width() < 2 || r.height() < 2) return;
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 1));
  p.drawRect(r);
  QPen dots(Qt::black, 1);
  dots.setDashPattern({1, 1});
  p.setPen(dots);
  p.drawRect(r);
  p.restore();
}

// ---- label -------------------------------------------------------------------------------------

int bigCaptionsDrawn_ = 0;

// A label draws its caption itself: the text at the top of the label with the line metrics of
// the designs (text.h), wrapped and aligned across as the control says.
class CaptionLabel : public QLabel {
 public:
  explicit CaptionLabel(QWidget* parent) : QLabel(parent) {}
  bool wrap = false;

  // Qt fills glyphs above 64 pixels from their outlines on every paint (small ones come from its
  // glyph cache): a round's marker and score, repainted on every buzz, are drawn once per caption,
  // font, colour and size and kept as pictures.
  bool keepsPictures() const { return font().pixelSize() > 64; }

  // The picture of `caption` as the label draws it now: kept, or drawn and kept.
  QPixmap picture(const QString& caption) {
    const qreal ratio = devicePixelRatioF();
    const QRect area = contentsRect();
    // The part of the picture's name that does not depend on the caption, spelled out again only
    // when the label's look changes (formatting it is more than a paint of a kept picture costs).
    const Look look{font(), colour().rgba(), area, size(), ratio, int(alignment()), wrap};
    if (look != look_) {
      look_ = look;
      keyPrefix_ = QStringLiteral("caption|%1|%2|%3,%4,%5x%6@%7|%8|%9|")
                       .arg(font().families().join(QLatin1Char(',')) + QLatin1Char('|') + font().toString())
                       .arg(colour().rgba())
                       .arg(area.x())
                       .arg(area.y())
                       .arg(width())
                       .arg(height())
                       .arg(ratio)
                       .arg(int(alignment()))
                       .arg(int(wrap));
    }
    const QString key = keyPrefix_ + caption;
    QPixmap kept;
    if (caches::findPicture(key, &kept)) return kept;
    kept = QPixmap(size() * ratio);
    kept.setDevicePixelRatio(ratio);
    kept.fill(Qt::transparent);
    QPainter cp(&kept);
    cp.setPen(colour());
    drawCaptionText(cp, QRectF(area), caption, font(), alignment(), wrap, VAlign::Top);
    cp.end();
    caches::keepPicture(key, kept);
    ++bigCaptionsDrawn_;
    return kept;
  }

  // Draws the pictures of captions the label may show later, one after each frame, so that
  // neither the frame in preparation nor a key arriving meanwhile waits for all of them.
  void drawAhead(QStringList captions) {
    if (captions.isEmpty()) return;
    postAfterFrame(this, [this, captions]() mutable {
      const QString next = captions.takeFirst();
      if (keepsPictures()) picture(next);
      drawAhead(std::move(captions));
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    if (keepsPictures()) {
      if (!text().isEmpty()) p.drawPixmap(0, 0, picture(text()));  // an empty caption draws nothing
      return;
    }
    p.setPen(colour());
    drawCaptionText(p, QRectF(contentsRect()), text(), font(), alignment(), wrap, VAlign::Top);
  }

 private:
  struct Look {
    QFont font;
    QRgb colour = 0;
    QRect area;
    QSize size;
    qreal ratio = 0;
    int alignment = 0;
    bool wrap = false;
    bool operator==(const Look&) const = default;
  };
  Look look_;
  QString keyPrefix_;

  QColor colour() const {
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  }
};

class LabelView : public ControlView {
 public:
  LabelView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    label_ = new CaptionLabel(parent);
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setMargin(0);
    setWidget(label_);
  }

 protected:
  bool setsAside() const override { return true; }
  void updateContent() override {
    applyFont();
    applyColours(QPalette::WindowText, QPalette::Window);
    if (label_->autoFillBackground() == c_.transparent) label_->setAutoFillBackground(!c_.transparent);
    // Every visible control is synced after every event: the caption is converted only on a change.
    if (!caption_ || *caption_ != c_.text()) {
      caption_ = c_.text();
      label_->setText(displayText(c_.text()));
    }
    const Qt::Alignment align = horizontal(c_.align) | Qt::AlignTop;
    if (label_->alignment() != align) label_->setAlignment(align);
    // Captions wrap within the label unless it sizes itself to a single line.
    const bool wrap = !c_.autoSize || c_.wordWrap;
    // QLabel repaints on every setWordWrap, changed or not: only a change is applied.
    if (label_->wrap != wrap) {
      label_->wrap = wrap;
      label_->setWordWrap(wrap);
    }
    int frame = c_.border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame;
    if (label_->frameStyle() != frame) label_->setFrameStyle(frame);
  }

  // A label that knows the captions it may be given draws their pictures ahead (once per look).
  void settled() override {
    if (c_.expectedTexts.empty() || !label_->keepsPictures()) return;
    if (ahead_ && ahead_->texts == c_.expectedTexts && ahead_->font == label_->font() &&
        ahead_->palette == label_->palette() && ahead_->size == label_->size() &&
        ahead_->enabled == label_->isEnabled())
      return;
    ahead_ = Ahead{c_.expectedTexts, label_->font(), label_->palette(), label_->size(), label_->isEnabled()};
    QStringList captions;
    for (const std::string& t : c_.expectedTexts) captions << displayText(t);
    label_->drawAhead(captions);
  }

  QSize fittedSize(const QSize& designed) const override {
    if (!c_.autoSize) return designed;
    // Measured once per caption, font, border and width: every sync asks again.
    const int width = c_.wordWrap ? designed.width() : 0;
    if (fit_ && fit_->first.text == c_.text() && fit_->first.font == label_->font() &&
        fit_->first.border == c_.border && fit_->first.wrap == c_.wordWrap && fit_->first.width == width)
      return fit_->second;
    const int extra = c_.border ? 2 : 0;
    const QString text = displayText(c_.text());
    const QFont& font = label_->font();
    QSize fitted;
    if (c_.wordWrap) {
      QSizeF need = captionSize(text, font, std::max(1, designed.width() - extra), true);
      fitted = QSize(designed.width(), int(std::ceil(need.height())) + extra);
    } else {
      QSizeF need = captionSize(text, font, 0, false);
      fitted = QSize(int(std::ceil(need.width())) + extra, int(std::ceil(need.height())) + extra);
    }
    fit_ = {Fit{c_.text(), font, c_.border, c_.wordWrap, width}, fitted};
    return fitted;
  }

 private:
  struct Fit {
    std::string text;
    QFont font;
    bool border, wrap;
    int width;
  };
  mutable std::optional<std::pair<Fit, QSize>> fit_;
  struct Ahead {
    std::vector<std::string> texts;
    QFont font;
    QPalette palette;
    QSize size;
    bool enabled;
  };
  CaptionLabel* label_;
  std::optional<std::string> caption_;
  std::optional<Ahead> ahead_;
};

// ---- text box ----------------------------------------------------------------------------------

// The widgets never edit: every key goes to the runtime, which owns the text and the caret.
void makeDisplayOnly(QWidget* w) {
  w->setFocusPolicy(Qt::NoFocus);  // focus is given by code only, when the runtime moves it
  w->setContextMenuPolicy(Qt::NoContextMenu);
  w->setAcceptDrops(false);
}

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
    edit_ = new QLineEdit(parent);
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
  QLineEdit* edit_;
  std::optional<Shown> shown_;
  bool textPosted_ = false;
  QObject guard_;  // ends a posted text with the view
  PlainKeysTaken keysTaken_;
};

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

// A scroll bar's look as Qt's own paint takes it (the option is filled by a protected member).
struct BarOption : QScrollBar {
  static QStyleOptionSlider of(const QScrollBar& bar) {
    QStyleOptionSlider opt;
    (bar.*(&BarOption::initStyleOption))(&opt);
    return opt;
  }
};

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
  explicit TiledBarPaint(QScrollBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != bar_ || e->type() != QEvent::Paint) return false;
    if (bar_->underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton) return false;
    QStyleOptionSlider opt = BarOption::of(*bar_);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const qreal ratio = bar_->devicePixelRatioF();
    const int side = std::max(1, int(kTilePixels / ratio));
    QPainter p(bar_);
    for (const QRect& part : static_cast<QPaintEvent*>(e)->region())
      for (int top = part.top(); top <= part.bottom(); top += side)
        for (int left = part.left(); left <= part.right(); left += side) {
          const QRect tile(left, top, std::min(side, part.right() + 1 - left), std::min(side, part.bottom() + 1 - top));
          QImage picture(tile.size() * ratio, QImage::Format_ARGB32_Premultiplied);
          picture.setDevicePixelRatio(ratio);
          picture.fill(Qt::transparent);
          QPainter tp(&picture);
          tp.translate(-tile.topLeft());
          bar_->style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &tp, bar_);
          tp.end();
          // Clipped to the tile alone, the copy is a plain blit whatever the exposed region.
          p.setClipRect(tile);
          p.drawImage(tile.topLeft(), picture);
        }
    return true;
  }

 private:
  static constexpr int kTilePixels = 32;
  QScrollBar* bar_;
};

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
};

// The runtime owns the text and the caret; the view owns only what part of the text is in sight.
// A box with a scroll bar can be scrolled with the bar and the mouse wheel without touching the
// runtime. While the box has the runtime's focus the caret's line is kept in sight (where the
// next typed character goes); a box without the focus shows new text from its top, as the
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
    edit_->setAttribute(Qt::WA_InputMethodEnabled, !c_.imeDisabled);
    applyScrollBars();

    ShownText t = shownText(c_, true);
    const bool textChanged = t.text != held_;
    if (textChanged) {
      replaceDifference(edit_->document(), held_, t.text);
      held_ = t.text;
    }
    QTextCursor cur = edit_->textCursor();
    const int caret = std::min<int>(t.caret, edit_->document()->characterCount() - 1);
    const bool caretMoved = cur.position() != caret || cur.hasSelection();
    if (caretMoved) {
      cur.setPosition(caret);
      edit_->setTextCursor(cur);
    }
    const bool focused = c_.screen().focus() == &c_;
    const bool gainedFocus = focused && !focused_;
    focused_ = focused;
    if (focused && (textChanged || caretMoved || gainedFocus))
      edit_->pending = TextArea::Reveal::Caret;
    else if (!focused && textChanged)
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
  QString held_;  // the text the document holds
  bool focused_ = false;
};

// ---- button ------------------------------------------------------------------------------------

class FaceButton : public QPushButton {
 public:
  explicit FaceButton(QWidget* parent) : QPushButton(parent) {}
  std::string art;  // built-in face, or empty
  QPixmap picture;  // picture of a graphical button
  QPixmap greyed;   // the picture as a disabled button shows it, made when first needed
  bool graphical = false;
  QColor back;
  bool held = false;
  bool focusMark = false;  // the button has the keyboard focus: Enter and Space press it

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    paintFace(p, e);
    if (focusMark) drawFocusMark(p, rect());
  }

 private:
  void paintFace(QPainter& p, QPaintEvent* e) {
    if (!art.empty()) {
      ArtState st = !isEnabled() ? ArtState::Disabled : held ? ArtState::Pressed : ArtState::Normal;
      drawArt(p, QRectF(rect()), art, text(), font(), st, e->region());
      return;
    }
    // The style's bevel (in the button's own colour when graphical), then the face drawn here.
    QStyleOptionButton opt;
    initStyleOption(&opt);
    if (graphical) opt.palette.setColor(QPalette::Button, back);
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    // The caption may use all of the face inside the bevel, as on the old platform.
    QRect inner = rect().adjusted(2, 2, -2, -2);
    if (held) inner.translate(1, 1);
    const bool hasText = !text().isEmpty();
    QRect textRect = inner;
    if (graphical && !picture.isNull()) {
      // A disabled picture button shows its picture greyed (a used tile, for one).
      if (!isEnabled() && greyed.isNull()) greyed = greyedPicture(picture);
      const QPixmap& shown = isEnabled() ? picture : greyed;
      if (!hasText) {
        // A picture face: centred at its own size inside the border, cut to the face where it is
        // larger, as the tiles' pictures were made to be shown.
        const QRect face = rect().adjusted(2, 2, -2, -2);
        QRect pr(QPoint(0, 0), picture.size());
        pr.moveCenter(face.center());
        if (held) pr.translate(1, 1);
        p.save();
        p.setClipRect(face);
        p.drawPixmap(pr.topLeft(), shown);
        p.restore();
      } else {
        // The picture centred above the caption, shrunk to the room left.
        const int lineH = lineMetrics(font()).height;
        QRect picArea = inner.adjusted(0, 0, 0, -lineH);
        QSize s = picture.size();
        if (s.width() > picArea.width() || s.height() > picArea.height()) s.scale(picArea.size(), Qt::KeepAspectRatio);
        QRect pr(QPoint(0, 0), s);
        pr.moveCenter(picArea.center());
        p.drawPixmap(pr, shown);
        textRect = QRect(inner.left(), inner.bottom() + 1 - lineH, inner.width(), lineH);
      }
    }
    if (hasText) {
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      drawCaptionText(p, QRectF(textRect), text(), font(), Qt::AlignHCenter, true, VAlign::Centre);
    }
  }
};

class ButtonView : public ControlView {
 public:
  ButtonView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    button_ = new FaceButton(parent);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoDefault(false);
    setWidget(button_);
  }
  bool doubleClickIsClick() const override { return true; }
  void setPressed(bool on) override {
    button_->held = on;
    button_->setDown(on);
    button_->update();
  }

 protected:
  bool setsAside() const override { return true; }
  void updateContent() override {
    applyFont();
    applyColours(QPalette::ButtonText, QPalette::Button);
    if (!caption_ || *caption_ != c_.text()) {
      caption_ = c_.text();
      QString caption = displayText(c_.text());
      if (button_->text() != caption) button_->setText(caption);
    }
    const bool art = c_.graphical && isArt(c_.picture);
    std::string artFace = art ? std::string(artName(c_.picture)) : std::string();
    QColor back = colourOf(c_.back);
    // The focus mark follows the keys: only a button that takes them now shows it.
    const bool focusMark = c_.screen().focus() == &c_ && c_.screen().keyTarget() == &c_;
    bool repaint = artFace != button_->art || c_.graphical != button_->graphical || back != button_->back ||
                   focusMark != button_->focusMark;
    button_->focusMark = focusMark;
    button_->art = artFace;
    button_->graphical = c_.graphical;
    button_->back = back;
    if (takePicture()) repaint = true;
    if (repaint) button_->update();
  }
  // A picture given while the button is set aside (a round gives its answer tiles theirs once the
  // screen is up) is read now rather than inside the click that shows the button.
  void hidden() override { takePicture(); }

 private:
  // Reads the control's picture file when another one, or the same one again, was loaded into
  // the control since the last read; true if it was.
  bool takePicture() {
    if (!c_.graphical || isArt(c_.picture) || (picturePath_ == c_.picture && pictureLoads_ == c_.pictureLoads))
      return false;
    picturePath_ = c_.picture;
    pictureLoads_ = c_.pictureLoads;
    button_->picture = filePicture(c_.picture);
    button_->greyed = QPixmap();
    // The greyed look a disabled button shows (a used tile) is made after the frame, not in the
    // paint of the click that uses the tile.
    postAfterFrame(button_, [b = button_] {
      if (b->greyed.isNull() && !b->picture.isNull()) b->greyed = greyedPicture(b->picture);
    });
    return true;
  }

  FaceButton* button_;
  std::optional<std::string> caption_;
  std::string picturePath_;
  int pictureLoads_ = 0;
};

// ---- frame -------------------------------------------------------------------------------------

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

class FrameView : public ControlView {
 public:
  FrameView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    panel_ = new FramePanel(parent);
    panel_->setFocusPolicy(Qt::NoFocus);
    setWidget(panel_);
  }

 protected:
  bool setsAside() const override { return !holdsWhatMustBeHidden(c_); }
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
  FramePanel* panel_;
  std::optional<std::string> caption_;
};

// ---- image and picture box ---------------------------------------------------------------------

class PicturePanel : public QWidget {
 public:
  explicit PicturePanel(QWidget* parent) : QWidget(parent) {}
  QPixmap picture;
  std::string art;
  QString caption;
  bool stretch = false, opaque = false, border = false;
  QColor back;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (opaque) p.fillRect(rect(), back);
    if (!art.empty()) {
      drawArt(p, QRectF(rect()), art, caption, font(), isEnabled() ? ArtState::Normal : ArtState::Disabled,
              e->region());
    } else if (!picture.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      if (stretch)
        p.drawPixmap(rect(), picture);
      else
        p.drawPixmap(0, 0, picture);
    }
    if (border) drawBorder(p, rect());
  }
};

class PictureView : public ControlView {
 public:
  PictureView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    panel_ = new PicturePanel(parent);
    panel_->setFocusPolicy(Qt::NoFocus);
    setWidget(panel_);
  }

 protected:
  bool setsAside() const override { return !holdsWhatMustBeHidden(c_); }
  void updateContent() override {
    bool changed = applyFont();
    // Read again at every load of a picture into the control, the same file included.
    if (picturePath_ != c_.picture || pictureLoads_ != c_.pictureLoads) {
      picturePath_ = c_.picture;
      pictureLoads_ = c_.pictureLoads;
      panel_->art = isArt(c_.picture) ? std::string(artName(c_.picture)) : std::string();
      panel_->picture = panel_->art.empty() ? filePicture(c_.picture) : QPixmap();
      changed = true;
    }
    const bool opaque = c_.kind() == rt::Kind::Picture;
    QColor back = colourOf(c_.back);
    QString caption = displayText(c_.text());
    if (changed || panel_->stretch != c_.stretch || panel_->opaque != opaque || panel_->border != c_.border ||
        panel_->back != back || panel_->caption != caption) {
      panel_->stretch = c_.stretch;
      panel_->opaque = opaque;
      panel_->border = c_.border;
      panel_->back = back;
      panel_->caption = caption;
      panel_->update();
    }
  }

  // An image that does not stretch takes the size of its picture.
  QSize fittedSize(const QSize& designed) const override {
    if (c_.kind() == rt::Kind::Image && !c_.stretch && !panel_->picture.isNull()) return panel_->picture.size();
    return designed;
  }

 private:
  PicturePanel* panel_;
  std::string picturePath_ = "\x01";  // nothing applied yet
  int pictureLoads_ = 0;
};

// ---- scroll bar --------------------------------------------------------------------------------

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

// ---- video -------------------------------------------------------------------------------------

// Qt's GStreamer media backend crashes on making a player when GStreamer's base plugins are
// missing; the FFmpeg backend carries its own decoders. Chosen once, before the first player,
// unless QT_MEDIA_BACKEND says otherwise.
void chooseMediaBackend() {
  static const bool chosen = [] {
    if (!qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) return false;
    QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia"));
    if (plugins.entryList({QStringLiteral("*ffmpegmediaplugin*")}, QDir::Files).isEmpty()) return false;
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return true;
  }();
  (void)chosen;
}

class VideoView : public ControlView {
 public:
  VideoView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    box_ = new QWidget(parent);
    box_->setFocusPolicy(Qt::NoFocus);
    box_->setAutoFillBackground(true);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    box_->setPalette(pal);
    auto* lay = new QVBoxLayout(box_);
    lay->setContentsMargins(0, 0, 0, 0);
    setWidget(box_);
  }
  ~VideoView() override {
    if (player_) player_->stop();
  }

 protected:
  void updateContent() override {
    const std::string& url = c_.url();
    const bool want = c_.playing() && !url.empty() && QFileInfo(qs(url)).isFile();
    if (!want) {
      if (player_ && player_->playbackState() != QMediaPlayer::StoppedState) player_->stop();
      return;
    }
    if (!player_) start();
    if (url != source_ || c_.playCount() != playCount_) {
      source_ = url;
      playCount_ = c_.playCount();
      player_->setSource(QUrl::fromLocalFile(qs(url)));
      player_->play();
    } else if (player_->playbackState() == QMediaPlayer::StoppedState && !ended_) {
      player_->play();
    }
  }

 private:
  // The player is made on first use: screens with an idle video cost nothing.
  void start() {
    chooseMediaBackend();
    video_ = new QVideoWidget(box_);
    box_->layout()->addWidget(video_);
    player_ = new QMediaPlayer(box_);
    // No sound device is no reason not to show the picture.
    if (!QMediaDevices::audioOutputs().isEmpty()) player_->setAudioOutput(new QAudioOutput(player_));
    player_->setVideoOutput(video_);
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, box_, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia) ended_ = true;
      if (s == QMediaPlayer::LoadingMedia) ended_ = false;
    });
  }

  QWidget* box_;
  QVideoWidget* video_ = nullptr;
  QMediaPlayer* player_ = nullptr;
  std::string source_;
  int playCount_ = -1;
  bool ended_ = false;
};

// ---- option and check --------------------------------------------------------------------------

// An option or check box that shows the focus mark while it has the keyboard focus.
template <class Box>
class MarkedToggle : public Box {
 public:
  using Box::Box;
  bool focusMark = false;

 protected:
  void paintEvent(QPaintEvent* e) override {
    Box::paintEvent(e);
    if (!focusMark) return;
    QPainter p(this);
    drawFocusMark(p, this->rect());
  }
};

template <class Box>
class ToggleView : public ControlView {
 public:
  ToggleView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    box_ = new MarkedToggle<Box>(parent);
    box_->setFocusPolicy(Qt::NoFocus);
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
    const bool focusMark = c_.screen().focus() == &c_ && c_.screen().keyTarget() == &c_;
    if (focusMark != box_->focusMark) {
      box_->focusMark = focusMark;
      box_->update();
    }
  }

 private:
  MarkedToggle<Box>* box_;
};

}  // namespace

// ---- common ------------------------------------------------------------------------------------

void ControlView::setWidget(QWidget* w) {
  w_ = w;
  w_->setObjectName(qs(c_.name()));
  w_->hide();
}

void ControlView::invalidate() {
  geometry_.reset();
  visible_.reset();
  enabled_.reset();
  colours_.reset();
  font_.reset();
}

int bigCaptionsDrawn() { return bigCaptionsDrawn_; }

bool showsInWindow(const QWidget* w) {
  if (!w || !w->isVisible()) return false;
  QRect r = w->rect();
  for (; !w->isWindow(); w = w->parentWidget()) {
    r.translate(w->pos());
    r &= w->parentWidget()->rect();
    if (r.isEmpty()) return false;
  }
  return true;
}

void ControlView::update() {
  const bool shown = c_.visible || runsHidden();
  if (!shown) {
    if (!visible_ || *visible_) {
      visible_ = false;
      if (setsAside()) {
        // Shown once (free while the window itself is not yet shown), it never needs showing again.
        const QRect r = setAsidePlace(w_->size());
        geometry_ = r;
        w_->setGeometry(r);
        if (w_->isHidden()) w_->setVisible(true);
        // Its font, colours and text applied out of sight: showing it later (a group's buttons on
        // its first buzz) is then only a move into place.
        updateContent();
      } else {
        w_->setVisible(false);
      }
    }
    return hidden();
  }
  if (!enabled_ || *enabled_ != c_.enabled) {
    enabled_ = c_.enabled;
    w_->setEnabled(c_.enabled);
  }
  // A widget is shown only once it is in place (and filled): shown first and moved after, it
  // would also repaint where it stood while hidden. A movie's box is placed and shown before its
  // content step, where its player is taken and started; its size never depends on the content.
  const bool boxFirst = c_.kind() == rt::Kind::Movie;
  if (!boxFirst) updateContent();
  QRect r = pixelRect(c_.left, c_.top, c_.width, c_.height);
  r.setSize(fittedSize(r.size()));
  // Running hidden: set aside at its own size (a movie resized redraws).
  if (!c_.visible) r = setAsidePlace(r.size());
  if (!geometry_ || *geometry_ != r) {
    geometry_ = r;
    w_->setGeometry(r);
  }
  if (!visible_ || !*visible_) {
    visible_ = true;
    if (w_->isHidden()) w_->setVisible(true);
  }
  if (boxFirst) updateContent();
  settled();
}

bool ControlView::updateAhead() {
  if (firstLook_ && firstLook_->text == c_.text() && firstLook_->fore == c_.fore && firstLook_->back == c_.back &&
      firstLook_->visible == c_.visible && firstLook_->enabled == c_.enabled)
    return false;
  firstLook_ = Look{c_.text(), c_.fore, c_.back, c_.visible, c_.enabled};
  update();
  return showsInWindow(w_);
}

void ControlView::applyColours(QPalette::ColorRole foreRole, QPalette::ColorRole backRole) {
  std::pair<rt::Colour, rt::Colour> now{c_.fore, c_.back};
  if (colours_ && *colours_ == now) return;
  colours_ = now;
  QPalette pal = w_->palette();
  QColor fore = colourOf(c_.fore), back = colourOf(c_.back);
  // A disabled control keeps its background and greys its text (the style's disabled text).
  for (auto group : {QPalette::Active, QPalette::Inactive}) pal.setColor(group, foreRole, fore);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, backRole, back);
  w_->setPalette(pal);
}

bool ControlView::applyFont() {
  if (font_ && sameFont(*font_, c_.font)) return false;
  font_ = c_.font;
  w_->setFont(fontOf(c_.font));
  return true;
}

std::unique_ptr<ControlView> makeView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  switch (c.kind()) {
    case rt::Kind::Label:
      return std::make_unique<LabelView>(window, c, parent);
    case rt::Kind::TextBox:
      if (c.multiLine) return std::make_unique<MultiLineBoxView>(window, c, parent);
      return std::make_unique<LineBoxView>(window, c, parent);
    case rt::Kind::Button:
      return std::make_unique<ButtonView>(window, c, parent);
    case rt::Kind::Frame:
      return std::make_unique<FrameView>(window, c, parent);
    case rt::Kind::Image:
    case rt::Kind::Picture:
      return std::make_unique<PictureView>(window, c, parent);
    case rt::Kind::ScrollBar:
      return std::make_unique<ScrollBarView>(window, c, parent);
    case rt::Kind::Movie:
      return makeMovieView(window, c, parent);
    case rt::Kind::Video:
      return std::make_unique<VideoView>(window, c, parent);
    case rt::Kind::Option:
      return std::make_unique<ToggleView<QRadioButton>>(window, c, parent);
    case rt::Kind::Check:
      return std::make_unique<ToggleView<QCheckBox>>(window, c, parent);
  }
  return std::make_unique<LabelView>(window, c, parent);
}

}  // namespace gui
