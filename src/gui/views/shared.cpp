#include "gui/views/shared.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "gui/look.h"
#include "runtime/screen.h"

namespace gui::views {

namespace {

// Index into a QString of the n-th code point.
int utf16Index(const QString& s, std::size_t codePoints) {
  int i = 0;
  for (std::size_t n = 0; n < codePoints && i < s.size(); ++n)
    i += (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
  return i;
}

// A scroll bar's look as Qt's own paint takes it (the option is filled by a protected member).
struct BarOption : QScrollBar {
  static QStyleOptionSlider of(const QScrollBar& bar) {
    QStyleOptionSlider opt;
    (bar.*(&BarOption::initStyleOption))(&opt);
    return opt;
  }
};

}  // namespace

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

bool holdsWhatMustBeHidden(const rt::Control& container) {
  for (const auto& c : container.screen().controls()) {
    const rt::Kind k = c->kind();
    if (k != rt::Kind::Movie && k != rt::Kind::Video && k != rt::Kind::TextBox) continue;
    for (const rt::Control* p = c->parent; p; p = p->parent)
      if (p == &container) return true;
  }
  return false;
}

bool takesKeys(const rt::Control& c) { return c.screen().focus() == &c && c.screen().keyTarget() == &c; }

void drawFocusMark(QPainter& p, const QRect& face) {
  // Inside a picture tile's light edge and bevel; the pen's two pixels lie on either side of r's edges.
  const QRect r = face.adjusted(5, 5, -5, -5);
  if (r.width() < 4 || r.height() < 4) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawRect(r);
  QPen dots(Qt::black, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  dots.setDashPattern({1, 1});
  p.setPen(dots);
  p.drawRect(r);
  p.restore();
}

void makeDisplayOnly(QWidget* w) {
  w->setFocusPolicy(Qt::NoFocus);  // focus is given by code only, when the runtime moves it
  w->setContextMenuPolicy(Qt::NoContextMenu);
  w->setAcceptDrops(false);
}

TiledBarPaint::TiledBarPaint(QScrollBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

bool TiledBarPaint::eventFilter(QObject* o, QEvent* e) {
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

}  // namespace gui::views
