#include "gui/text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "gui/caches.h"
#include "gui/look.h"

namespace gui {

namespace {

// Rows of ink of a Chinese character above and below the baseline, as drawn: a glyph's bounding
// box also counts the faint edge of its smoothing, a row more each way at small sizes.
std::pair<int, int> inkRows(const QFont& font) {
  QFontMetrics fm(font);
  const int pad = 4;
  QImage img(fm.horizontalAdvance(QStringLiteral("国")) + 2 * pad, fm.ascent() + fm.descent() + 2 * pad,
             QImage::Format_Grayscale8);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(pad, pad + fm.ascent(), QStringLiteral("国"));
  }
  int top = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y) {
    const uchar* row = img.constScanLine(y);
    for (int x = 0; x < img.width(); ++x)
      if (row[x] < 128) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  }
  if (top < 0) return {fm.ascent(), fm.descent()};
  return {pad + fm.ascent() - top, bottom + 1 - (pad + fm.ascent())};
}

LineMetrics measure(const QFont& font) {
  QFontMetrics fm(font);
  LineMetrics m{fm.ascent(), fm.ascent() + fm.descent()};
  // Only a face that draws Chinese itself is a stand-in to correct; a Latin face keeps its own
  // metrics (the metric-compatible ones match the designs' exactly).
  const QString family = QFontInfo(font).family();
  if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese)) return m;
  if (!fm.inFontUcs4(U'国')) return m;
  const int em = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  const auto [above, below] = inkRows(font);
  // The character's top on the line's top (a sliver of room at large sizes); lines one em apart,
  // as the replaced faces had them, and never so close that one line's characters touch the next.
  m.baseline = std::clamp(above + em * 3 / 100, 1, std::max(1, fm.ascent()));
  m.height = std::min(fm.ascent() + fm.descent(), std::max(em, m.baseline + below + std::max(1, em * 6 / 100)));
  return m;
}

QString layoutText(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  s.replace(QLatin1Char('\n'), QChar::LineSeparator);
  s.replace(QLatin1Char('\r'), QChar::LineSeparator);
  return s;
}

// The circled and bracketed numbers (enclosed alphanumerics) in the marker face, every other
// character in the caption's own.
void useMarkerFace(QTextLayout& layout, const QFont& font) {
  const QString& text = layout.text();
  QList<QTextLayout::FormatRange> ranges;
  for (int i = 0; i < text.size(); ++i) {
    const char16_t ch = text.at(i).unicode();
    if (ch < 0x2460 || ch > 0x24FF) continue;
    if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == i) {
      ++ranges.last().length;
      continue;
    }
    QTextLayout::FormatRange r;
    r.start = i;
    r.length = 1;
    QFont marker = font;
    marker.setFamilies(QStringList{QString::fromLatin1(kMarkerFamily)} + font.families());
    marker.setLetterSpacing(QFont::AbsoluteSpacing, 0);  // the face has a bold of its own
    r.format.setFont(marker);
    ranges.append(r);
  }
  if (!ranges.isEmpty()) layout.setFormats(ranges);
}

// Rows of a laid-out line that hold ink, from its baseline (negative: above it): the first and
// the last, whichever face each glyph comes from and however it is thickened or smoothed. A row
// counts when a pixel in it is covered by an eighth or more.
std::pair<int, int> inkRowsOf(const QTextLine& line, const QFont& font) {
  QFontMetrics fm(font);
  const int pad = std::max(4, fm.height());
  const int baseline = pad + int(std::ceil(line.ascent()));
  QImage img(int(std::ceil(line.naturalTextWidth())) + 2 * pad, baseline + int(std::ceil(line.descent())) + pad,
             QImage::Format_Alpha8);
  img.fill(0);
  {
    QPainter p(&img);
    p.setPen(Qt::black);
    // The line's baseline on the picture's row `baseline`, as it lies on whole rows when drawn.
    line.draw(&p, QPointF(pad - line.naturalTextRect().x(), baseline - line.ascent() - line.y()));
  }
  int first = 0, last = -1;
  for (int y = 0; y < img.height(); ++y) {
    const uchar* row = img.constScanLine(y);
    if (!std::any_of(row, row + img.width(), [](uchar a) { return a >= 32; })) continue;
    if (last < first) first = y;
    last = y;
  }
  if (last < first) return {0, -1};
  return {first - baseline, last - baseline};
}

// A caption's lines as laid out: how many, the widest one's natural width, and how far apart.
struct Lines {
  int count = 0;
  qreal widest = 0;
  int pitch = 0;   // from one line's top to the next one's
  int height = 0;  // from the first line's top to the last one's bottom
};

// Lays the lines out from y = 0, one line height apart; where one line's ink would come within a
// row of the next one's (a stand-in's characters reach further below their baseline than the
// one the line height is measured by, and brackets further up), every line of the caption moves
// further apart, evenly, so that a row free of ink lies between each two lines.
Lines layOut(QTextLayout& layout, const QFont& font, qreal width, bool wrap, Qt::Alignment horizontal) {
  const LineMetrics m = lineMetrics(font);
  useMarkerFace(layout, font);
  QTextOption opt(horizontal & Qt::AlignHorizontal_Mask);
  opt.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  layout.setTextOption(opt);
  layout.setCacheEnabled(true);
  Lines out;
  out.pitch = m.height;
  // The line's own ascent may be a fallback face's: the baseline is the caption font's.
  auto place = [&](QTextLine line, int n) {
    line.setPosition(QPointF(0, qreal(n) * out.pitch + m.baseline - line.ascent()));
  };
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max<qreal>(1, width));
    place(line, out.count);
    out.widest = std::max(out.widest, line.naturalTextWidth());
    ++out.count;
  }
  layout.endLayout();
  if (out.count > 1) {
    std::optional<int> lastAbove;  // the last ink row of the line above, from its baseline
    for (int n = 0; n < out.count; ++n) {
      const auto [first, last] = inkRowsOf(layout.lineAt(n), font);
      if (last < first) continue;  // an empty line: the ink above stays the one to keep clear of
      if (lastAbove) out.pitch = std::max(out.pitch, *lastAbove - first + 2);
      lastAbove = last;
    }
    if (out.pitch != m.height)
      for (int n = 0; n < out.count; ++n) place(layout.lineAt(n), n);
  }
  out.height = out.count > 0 ? (out.count - 1) * out.pitch + m.height : m.height;
  return out;
}

// A caption laid out once, drawn again on every repaint of its widget: shaping the text is most
// of what drawing a caption costs, and a widget mostly repaints with the same caption.
struct LaidOut {
  QTextLayout layout;
  Lines lines;
};

// What a caption's layout depends on. Compared and hashed as it is: a key spelled out as text
// (the font's description, the width as digits) cost more per paint than the drawing it saved.
struct LayoutKey {
  QString text;
  QFont font;
  qreal width;
  bool wrap;
  int horizontal, dpi;
  bool operator==(const LayoutKey&) const = default;
};
size_t qHash(const LayoutKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.font, k.width, k.wrap, k.horizontal, k.dpi);
}

const LaidOut& laidOut(const QString& text, const QFont& font, QPaintDevice* device, qreal width, bool wrap,
                       Qt::Alignment horizontal) {
  static caches::Table<LayoutKey, std::shared_ptr<LaidOut>, caches::kCaptionLayouts> cache;
  const int dpi = device ? device->logicalDpiY() : 0;
  const LayoutKey key{text, font, width, wrap, int(horizontal & Qt::AlignHorizontal_Mask), dpi};
  if (const std::shared_ptr<LaidOut>* kept = cache.find(key)) return **kept;
  auto made = std::make_shared<LaidOut>();
  made->layout.setText(layoutText(text));
  made->layout.setFont(device ? QFont(font, device) : font);
  made->lines = layOut(made->layout, font, width, wrap, horizontal);
  return *cache.keep(key, std::move(made));
}

}  // namespace

LineMetrics lineMetrics(const QFont& font) {
  static caches::Table<QFont, LineMetrics, caches::kLineMetrics> cache;
  if (const LineMetrics* kept = cache.find(font)) return *kept;
  return cache.keep(font, measure(font));
}

void drawCaptionText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, Qt::Alignment horizontal,
                     bool wrap, VAlign vertical) {
  if (text.isEmpty()) return;
  const LaidOut& l = laidOut(text, font, p.device(), r.width(), wrap, horizontal);
  qreal top = r.top();
  if (vertical == VAlign::Centre) top += std::floor((r.height() - l.lines.height) / 2);
  l.layout.draw(&p, QPointF(r.left(), top));
}

QSizeF captionSize(const QString& text, const QFont& font, qreal width, bool wrap) {
  if (text.isEmpty()) return QSizeF(0, lineMetrics(font).height);
  const LaidOut& l = laidOut(text, font, nullptr, wrap ? width : 1e6, wrap, Qt::AlignLeft);
  return QSizeF(l.lines.widest, l.lines.height);
}

}  // namespace gui
