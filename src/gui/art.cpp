#include "gui/art.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "gui/caches.h"
#include "gui/look.h"
#include "gui/text.h"

namespace gui {

namespace {

struct Face {
  QColor top, bottom, border, text;
  bool shadow = true;
};

Face faceFor(std::string_view name) {
  if (name == "correct")
    return {QColor(0x4C, 0xC2, 0x5E), QColor(0x1E, 0x7A, 0x30), QColor(0xB8, 0xF0, 0xC0), Qt::white};
  if (name == "wrong") return {QColor(0xE8, 0x55, 0x4E), QColor(0x9A, 0x1C, 0x1C), QColor(0xF8, 0xC0, 0xBC), Qt::white};
  if (name == "start") return {QColor(0x4A, 0x8C, 0xF0), QColor(0x1A, 0x48, 0xA8), QColor(0xC0, 0xD8, 0xFF), Qt::white};
  if (name == "back") return {QColor(0xA8, 0xAE, 0xB6), QColor(0x5C, 0x63, 0x6C), QColor(0xE2, 0xE6, 0xEA), Qt::white};
  if (name == "panel") return {QColor(0x24, 0x38, 0x78), QColor(0x0A, 0x14, 0x38), QColor(0x6A, 0x86, 0xD0), Qt::white};
  if (name == "banner")
    return {QColor(0xFF, 0xE2, 0x8A), QColor(0xC8, 0x8C, 0x14), QColor(0xFF, 0xF6, 0xD0), QColor(0x4A, 0x2A, 0x00),
            false};
  // The sample tile pictures of a new content folder: four sets and the answer tile.
  if (name == "tile1") return {QColor(0x5A, 0x9C, 0xFF), QColor(0x12, 0x3C, 0xA0), QColor(0xD0, 0xE4, 0xFF), Qt::white};
  if (name == "tile2") return {QColor(0x56, 0xD0, 0x6C), QColor(0x14, 0x70, 0x2C), QColor(0xC8, 0xF4, 0xD0), Qt::white};
  if (name == "tile3") return {QColor(0xFF, 0xB0, 0x40), QColor(0xC0, 0x5A, 0x08), QColor(0xFF, 0xE4, 0xB8), Qt::white};
  if (name == "tile4") return {QColor(0xB0, 0x78, 0xF0), QColor(0x56, 0x24, 0x9C), QColor(0xE6, 0xD4, 0xFF), Qt::white};
  if (name == "answer")
    return {QColor(0xF0, 0x50, 0x50), QColor(0x98, 0x10, 0x18), QColor(0xFF, 0xD8, 0x70), QColor(0xFF, 0xF0, 0x90)};
  // close, page and any other name: a quiet slate face.
  return {QColor(0x6E, 0x80, 0xA4), QColor(0x34, 0x40, 0x5C), QColor(0xC8, 0xD2, 0xE6), Qt::white};
}

// A light, flat grey whatever the colour, keeping only its brightness: how disabled faces and
// pictures look.
int greyLevel(QRgb c) { return 140 + (qGray(c) * 70) / 255; }

QColor grey(const QColor& c) {
  const int g = greyLevel(c.rgb());
  return QColor(g, g, g);
}

// The font in bold at its own size, or smaller until the caption fits the box (wrapped over lines
// if it must).
QFont fitted(const QString& caption, QFont font, const QRectF& box) {
  font.setBold(true);
  int size = font.pixelSize() > 0 ? font.pixelSize() : 16;
  for (; size > 8; --size) {
    font.setPixelSize(size);
    QSizeF need = captionSize(caption, font, box.width(), true);
    if (need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5) break;
  }
  font.setPixelSize(size);
  return font;
}

// Caption centred in bold, shrunk until it fits the face.
void drawCaption(QPainter& p, const QRectF& r, const QString& caption, QFont font, const Face& f, ArtState st) {
  if (caption.isEmpty()) return;
  QRectF box = r.adjusted(r.width() * 0.06, r.height() * 0.08, -r.width() * 0.06, -r.height() * 0.08);
  if (st == ArtState::Pressed) box.translate(1, 1);
  font = fitted(caption, font, box);
  auto draw = [&](const QRectF& at) { drawCaptionText(p, at, caption, font, Qt::AlignHCenter, true, VAlign::Centre); };
  if (st == ArtState::Disabled) {
    p.setPen(QColor(0xF4, 0xF4, 0xF4));
    draw(box);
    return;
  }
  if (f.shadow) {
    p.setPen(QColor(0, 0, 0, 130));
    draw(box.translated(1.5, 1.5));
  }
  p.setPen(f.text);
  draw(box);
}

// The boards' stage: deep blue into purple, a few soft beams of light falling from above the
// top centre and a glow on the floor. Quiet enough for the captions laid over it.
void paintBackdrop(QPainter& p, const QRectF& r) {
  // The beams reach beyond the stage's corners: cut to it, as a wider stage shows its own colour.
  p.setClipRect(r, Qt::IntersectClip);
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, QColor(0x08, 0x0C, 0x2E));
  sky.setColorAt(0.55, QColor(0x1E, 0x12, 0x52));
  sky.setColorAt(1, QColor(0x0C, 0x06, 0x22));
  p.fillRect(r, sky);

  const QPointF source(r.center().x(), r.top() - r.height() * 0.25);
  const qreal reach = r.height() * 1.4;
  p.setPen(Qt::NoPen);
  static const struct {
    qreal angle, spread;  // degrees from straight down
    int alpha;
  } beams[] = {{-38, 5, 18}, {-22, 4, 24}, {-8, 6, 20}, {7, 4, 26}, {21, 5, 20}, {36, 4, 16}};
  for (const auto& b : beams) {
    auto at = [&](qreal deg) {
      const qreal rad = deg * std::numbers::pi / 180.0;
      return QPointF(source.x() + std::sin(rad) * reach, source.y() + std::cos(rad) * reach);
    };
    QPainterPath beam;
    beam.moveTo(source);
    beam.lineTo(at(b.angle - b.spread / 2));
    beam.lineTo(at(b.angle + b.spread / 2));
    beam.closeSubpath();
    QLinearGradient fade(source, QPointF(source.x(), r.bottom()));
    fade.setColorAt(0, QColor(0xC8, 0xD8, 0xFF, b.alpha * 2));
    fade.setColorAt(0.7, QColor(0xB0, 0xA0, 0xFF, b.alpha / 2));
    fade.setColorAt(1, QColor(0xB0, 0xA0, 0xFF, 0));
    p.setBrush(fade);
    p.drawPath(beam);
  }

  QRadialGradient glow(QPointF(r.center().x(), r.bottom()), r.width() * 0.55);
  glow.setColorAt(0, QColor(0x90, 0x60, 0xFF, 70));
  glow.setColorAt(1, QColor(0x90, 0x60, 0xFF, 0));
  p.setBrush(glow);
  p.drawRect(r);
}

void paintLogo(QPainter& p, const QRectF& r) {
  qreal d = std::min(r.width(), r.height());
  QRectF c(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
  QRectF disc = c.adjusted(d * 0.03, d * 0.03, -d * 0.03, -d * 0.03);
  QRadialGradient g(disc.center() - QPointF(d * 0.15, d * 0.15), d * 0.6);
  g.setColorAt(0, QColor(0x3C, 0x6C, 0xE0));
  g.setColorAt(1, QColor(0x10, 0x1E, 0x5A));
  p.setPen(QPen(QColor(0xFF, 0xD2, 0x4A), std::max<qreal>(1.0, d * 0.05)));
  p.setBrush(g);
  p.drawEllipse(disc);

  // The question mark: a hook (three quarters of a circle turning into a stem) and a dot.
  QPen pen(QColor(0xFF, 0xE0, 0x70), d * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPointF o = disc.center();
  qreal rad = d * 0.16;
  QRectF arc(o.x() - rad, o.y() - d * 0.19 - rad, 2 * rad, 2 * rad);
  QPainterPath hook;
  hook.arcMoveTo(arc, 160);
  hook.arcTo(arc, 160, -250);
  hook.lineTo(o.x(), o.y() + d * 0.1);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xE0, 0x70));
  qreal dot = d * 0.075;
  p.drawEllipse(QPointF(o.x(), o.y() + d * 0.26), dot, dot);
}

// "lights0" .. "lights4": the start lights with that many lamps green from the top.
std::optional<int> startLightsLit(std::string_view name) {
  if (name.size() == 7 && name.substr(0, 6) == "lights" && name[6] >= '0' && name[6] <= '4') return name[6] - '0';
  return std::nullopt;
}

// A lamp of the start lights: a dark rim round a lit glass, red or green, with a gloss on its upper
// part; the round lamp sits in a silver bezel.
void paintLamp(QPainter& p, const QRectF& r, bool green, bool round, qreal unit) {
  const QColor light = green ? QColor(0xA8, 0xFF, 0xA8) : QColor(0xFF, 0x9A, 0x88);
  const QColor mid = green ? QColor(0x1C, 0xC0, 0x38) : QColor(0xD8, 0x18, 0x14);
  const QColor deep = green ? QColor(0x06, 0x5A, 0x16) : QColor(0x70, 0x02, 0x02);
  p.setPen(QPen(QColor(0x2A, 0x22, 0x3C), std::max<qreal>(1.0, unit)));
  if (round) {
    QRectF bezel = r.adjusted(-2.5 * unit, -2.5 * unit, 2.5 * unit, 2.5 * unit);
    QLinearGradient metal(bezel.topLeft(), bezel.bottomRight());
    metal.setColorAt(0, QColor(0xF4, 0xF4, 0xFA));
    metal.setColorAt(1, QColor(0x70, 0x76, 0x90));
    p.setBrush(metal);
    p.drawEllipse(bezel);
    QRadialGradient glass(r.center() - QPointF(r.width() * 0.18, r.height() * 0.22),
                          std::max(r.width(), r.height()) * 0.62);
    glass.setColorAt(0, light);
    glass.setColorAt(0.45, mid);
    glass.setColorAt(1, deep);
    p.setBrush(glass);
    p.drawEllipse(r);
  } else {
    QLinearGradient glass(r.topLeft(), r.bottomLeft());
    glass.setColorAt(0, light);
    glass.setColorAt(0.45, mid);
    glass.setColorAt(1, deep);
    p.setBrush(glass);
    const qreal radius = r.height() / 2;
    p.drawRoundedRect(r, radius, radius);
  }
  // The gloss: a pale band across the upper part of the glass.
  QRectF gloss(r.left() + r.width() * 0.18, r.top() + r.height() * 0.1, r.width() * 0.64, r.height() * 0.32);
  QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
  shine.setColorAt(0, QColor(255, 255, 255, 150));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawEllipse(gloss);
}

// The host's start lights: a picture of 101 by 112 pixels, stretched to r as the picture box
// stretches its picture. Three bars above a round lamp that carries the caption, on a light
// blue-violet ground; the first `lit` lamps from the top (the bars, then the round lamp) are green,
// the others red. The caption is drawn upright at the stretched lamp's size, white and bold.
void paintStartLights(QPainter& p, const QRectF& r, int lit, const QString& caption, const QFont& font) {
  constexpr qreal kW = 101, kH = 112;
  const qreal sx = r.width() / kW, sy = r.height() / kH, unit = std::min(sx, sy);
  auto at = [&](qreal x, qreal y, qreal w, qreal h) {
    return QRectF(r.left() + x * sx, r.top() + y * sy, w * sx, h * sy);
  };
  const QRectF ground = at(0.5, 0.5, kW - 1, kH - 1);
  QLinearGradient violet(ground.topLeft(), ground.bottomLeft());
  violet.setColorAt(0, QColor(0xDC, 0xD8, 0xFC));
  violet.setColorAt(1, QColor(0xA6, 0xA0, 0xEA));
  p.setPen(QPen(QColor(0x6E, 0x66, 0xC0), unit));
  p.setBrush(violet);
  p.drawRoundedRect(ground, 6 * sx, 6 * sy);

  for (int i = 0; i < 3; ++i) paintLamp(p, at(12, 6 + i * 17, 77, 13), lit > i, false, unit);
  const QRectF disc = at(25.5, 59, 50, 47);
  paintLamp(p, disc, lit > 3, true, unit);

  if (caption.isEmpty()) return;
  const QRectF box =
      disc.adjusted(disc.width() * 0.12, disc.height() * 0.15, -disc.width() * 0.12, -disc.height() * 0.15);
  const QFont f = fitted(caption, font, box);
  auto draw = [&](const QRectF& where) {
    drawCaptionText(p, where, caption, f, Qt::AlignHCenter, true, VAlign::Centre);
  };
  p.setPen(QColor(0, 0, 0, 150));
  draw(box.translated(unit, unit));
  p.setPen(Qt::white);
  draw(box);
}

// The settings summary grid: a picture of 6255 by 4185 twips, stretched to r. Yellow rules and white
// headings on dark red. Its cells stand where the summary's entry labels lie, so the places below
// are the page's own twips (the picture lies at 120, 240 on the page).
void paintSummaryGrid(QPainter& p, const QRectF& r) {
  constexpr qreal kLeft = 120, kTop = 240, kW = 6255, kH = 4185;
  const qreal sx = r.width() / kW, sy = r.height() / kH;
  auto x = [&](qreal page) { return r.left() + (page - kLeft) * sx; };
  auto y = [&](qreal page) { return r.top() + (page - kTop) * sy; };
  auto cell = [&](qreal l, qreal t, qreal right, qreal b) {
    return QRectF(QPointF(x(l), y(t)), QPointF(x(right), y(b)));
  };

  p.fillRect(r, QColor(0x80, 0x00, 0x00));

  // Columns: row headings, tile count, answer time, background, tile pictures; the right edge is the
  // picture's. Rows: the headings, then the nine kinds of round; the last three are the risk rows.
  static constexpr qreal cols[] = {1260, 2280, 3240, 4260, 5340, 6375};
  static constexpr qreal rows[] = {240, 660, 1100, 1515, 1920, 2330, 2765, 3185, 3545, 3965, 4425};
  constexpr int kSpeedRow = 6, kFirstRiskRow = 7;
  // Left of the row headings: the programme box beside the speed row and the group-count box
  // beside the 20-point risk row, each a heading above its value.
  constexpr qreal boxLeft = 240, boxRight = 1200;

  const qreal lineW = std::max<qreal>(1.0, std::round(2 * std::min(sx, sy) * 15));
  const QColor yellow(0xFF, 0xFF, 0x00);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(yellow, lineW, Qt::SolidLine, Qt::SquareCap));
  p.setBrush(Qt::NoBrush);
  // Inside the picture, so the outer rules are not cut off at its right and bottom edges.
  auto inX = [&](qreal page) { return std::min(x(page), r.right() - lineW / 2); };
  auto inY = [&](qreal page) { return std::min(y(page), r.bottom() - lineW / 2); };
  for (qreal c : cols) p.drawLine(QLineF(inX(c), y(rows[0]), inX(c), inY(rows[10])));
  for (int i = 0; i <= 10; ++i) {
    const bool insideRisk = i > kFirstRiskRow && i < 10;
    if (!insideRisk) {
      p.drawLine(QLineF(x(cols[0]), inY(rows[i]), inX(cols[5]), inY(rows[i])));
      continue;
    }
    // Between the risk rows only the headings and the answer times are ruled: the other three
    // columns hold one merged cell.
    p.drawLine(QLineF(x(cols[0]), y(rows[i]), x(cols[1]), y(rows[i])));
    p.drawLine(QLineF(x(cols[2]), y(rows[i]), x(cols[3]), y(rows[i])));
  }
  p.drawRect(cell(boxLeft, rows[kSpeedRow], boxRight, rows[kFirstRiskRow + 1]));
  p.drawLine(QLineF(x(boxLeft), y(rows[kSpeedRow + 1]), x(boxRight), y(rows[kSpeedRow + 1])));
  p.drawRect(cell(boxLeft, rows[kFirstRiskRow + 1], boxRight, rows[10]).adjusted(0, 0, 0, -lineW / 2));
  p.drawLine(QLineF(x(boxLeft), y(rows[kFirstRiskRow + 2]), x(boxRight), y(rows[kFirstRiskRow + 2])));

  // Crossed out: the top-left cell and the speed row's cells other than its answer time.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(yellow, std::max<qreal>(1.0, lineW * 0.6)));
  auto cross = [&](const QRectF& c) {
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
  };
  cross(cell(cols[0], rows[0], cols[1], rows[1]));
  for (int c : {1, 3, 4}) cross(cell(cols[c], rows[kSpeedRow], cols[c + 1], rows[kSpeedRow + 1]));

  QFont font = fontOf(rt::Font{"宋体", 10.5, true});
  font.setPixelSize(std::max(8, int(std::lround(font.pixelSize() * std::min(sx, sy) * 15))));
  p.setPen(Qt::white);
  // A heading a little smaller where its cell is narrower than the heading.
  auto heading = [&](const QRectF& c, const char* text) {
    const QString t = QString::fromUtf8(text);
    QFont f = font;
    while (f.pixelSize() > 8 && captionSize(t, f, c.width(), false).width() > c.width() - 2 * lineW)
      f.setPixelSize(f.pixelSize() - 1);
    drawCaptionText(p, c, t, f, Qt::AlignHCenter, false, VAlign::Centre);
  };
  static constexpr const char* columnHeadings[] = {"题目数", "答题时间", "小背景选择", "按钮选择"};
  for (int c = 0; c < 4; ++c) heading(cell(cols[c + 1], rows[0], cols[c + 2], rows[1]), columnHeadings[c]);
  static constexpr const char* rowHeadings[] = {"必答题", "抢答加赛", "小组题",   "情景题",  "论述题",
                                                "速答题", "风险10分", "风险20分", "风险30分"};
  for (int i = 0; i < 9; ++i) heading(cell(cols[0], rows[i + 1], cols[1], rows[i + 2]), rowHeadings[i]);
  heading(cell(boxLeft, rows[kSpeedRow], boxRight, rows[kSpeedRow + 1]), "程序选择");
  heading(cell(boxLeft, rows[kFirstRiskRow + 1], boxRight, rows[kFirstRiskRow + 2]), "小组数目");
}

}  // namespace

void paintArt(QPainter& p, const QRectF& r, std::string_view name, const QString& caption, const QFont& font,
              ArtState state) {
  if (r.width() < 1 || r.height() < 1) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Pictures that are not button faces.
  bool picture = true;
  if (name == "logo")
    paintLogo(p, r);
  else if (name == "backdrop")
    paintBackdrop(p, r);
  else if (name == "summarygrid")
    paintSummaryGrid(p, r);
  else if (std::optional<int> lit = startLightsLit(name))
    paintStartLights(p, r, *lit, caption, font);
  else
    picture = false;
  if (picture) {
    p.restore();
    return;
  }
  Face f = faceFor(name);
  QColor top = f.top, bottom = f.bottom, border = f.border;
  if (state == ArtState::Disabled) {
    top = grey(top);
    bottom = grey(bottom).darker(115);
    border = QColor(0xDC, 0xDC, 0xDC);
  } else if (state == ArtState::Pressed) {
    // A pressed face greys and darkens, so the operator sees the press from across the stage.
    auto dim = [](const QColor& c) {
      int g = qGray(c.rgb()) * 80 / 100;
      return QColor(g, g, g);
    };
    top = dim(top);
    bottom = dim(bottom);
    border = dim(border);
  }
  const bool panel = name == "panel";
  qreal radius = std::min<qreal>(panel ? 8 : 16, std::min(r.width(), r.height()) * 0.18);
  qreal bw = std::clamp<qreal>(std::min(r.width(), r.height()) / 40.0, 1.0, 3.0);
  QRectF face = r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);

  QLinearGradient g(face.topLeft(), face.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(border, bw));
  p.setBrush(g);
  p.drawRoundedRect(face, radius, radius);

  // A soft gloss over the upper half: the face reads as lit from above.
  if (state != ArtState::Disabled) {
    QRectF gloss = face.adjusted(bw * 2, bw * 2, -bw * 2, -face.height() / 2);
    QLinearGradient gg(gloss.topLeft(), gloss.bottomLeft());
    gg.setColorAt(0, QColor(255, 255, 255, state == ArtState::Pressed ? 30 : 70));
    gg.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gg);
    p.drawRoundedRect(gloss, std::max<qreal>(0, radius - bw * 2), std::max<qreal>(0, radius - bw * 2));
  }
  drawCaption(p, face, caption, font, f, state);
  p.restore();
}

namespace {

// What a face's kept picture depends on.
struct FaceLook {
  QByteArray name;
  int state;
  QFont font;
  QSize size;
  qreal ratio;
  QString caption;
  bool operator==(const FaceLook&) const = default;
};
size_t qHash(const FaceLook& k, size_t seed = 0) {
  return qHashMulti(seed, k.name, k.state, k.font, k.size.width(), k.size.height(), k.ratio, k.caption);
}

// The name a face's picture is kept under, spelled out once per look: formatting it (the font's
// description, the sizes as digits) on every paint cost more than copying the kept picture.
QString keptName(const FaceLook& look) {
  static caches::Table<FaceLook, QString, caches::kFaceNames> names;
  if (const QString* kept = names.find(look)) return *kept;
  const QString name = QStringLiteral("art|%1|%2|%3|%4x%5@%6|")
                           .arg(QString::fromUtf8(look.name))
                           .arg(look.state)
                           .arg(look.font.families().join(QLatin1Char(',')) + QLatin1Char('|') + look.font.toString())
                           .arg(look.size.width())
                           .arg(look.size.height())
                           .arg(look.ratio) +
                       look.caption;
  return names.keep(look, name);
}

}  // namespace

void drawArt(QPainter& p, const QRectF& r, std::string_view name, const QString& caption, const QFont& font,
             ArtState state, const QRegion& exposed) {
  const QRect whole = r.toRect();
  const bool plain = p.deviceTransform().type() <= QTransform::TxTranslate && QRectF(whole) == r;
  if (!plain || whole.isEmpty()) return paintArt(p, r, name, caption, font, state);
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QString key = keptName(
      FaceLook{QByteArray(name.data(), qsizetype(name.size())), int(state), font, whole.size(), ratio, caption});
  QPixmap face;
  if (!caches::findPicture(key, &face)) {
    face = QPixmap(whole.size() * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    QPainter fp(&face);
    paintArt(fp, QRectF(QPointF(0, 0), QSizeF(whole.size())), name, caption, font, state);
    fp.end();
    caches::keepPicture(key, face);
  }
  // A tall panel under two small changed labels: copying all of it costs more than their paint.
  const QRegion parts = exposed.isEmpty() ? QRegion(whole) : exposed & whole;
  // Under a clip of several rectangles (a paint event's region) Qt copies a picture line by line
  // through its generic span path, handing tall copies to its thread pool (a wake-up of worker
  // threads for a few kilobytes); clipped to one rectangle of that region, it is a plain blit.
  const bool oneByOne = parts.rectCount() > 1;
  for (const QRect& part : parts) {
    const QRectF source(QPointF(part.topLeft() - whole.topLeft()) * ratio, QSizeF(part.size()) * ratio);
    if (oneByOne) {
      p.save();
      p.setClipRect(part, Qt::IntersectClip);
    }
    p.drawPixmap(QRectF(part), face, source);
    if (oneByOne) p.restore();
  }
}

QPixmap greyedPicture(const QPixmap& picture) {
  if (picture.isNull()) return picture;
  QImage img = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int g = greyLevel(line[x]);
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(img);
}

QIcon programIcon() {
  QIcon icon;
  for (int s : {16, 32, 48, 64, 128, 256}) {
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintArt(p, QRectF(0, 0, s, s), "logo", QString(), QFont());
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace gui
