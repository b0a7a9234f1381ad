#include "gui/art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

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

QColor grey(const QColor& c) {
  int g = qGray(c.rgb());
  g = 140 + (g * 70) / 255;  // a light, flat grey whatever the face
  return QColor(g, g, g);
}

// Caption centred in bold, shrunk until it fits the face (wrapped over lines if it must).
void drawCaption(QPainter& p, const QRectF& r, const QString& caption, QFont font, const Face& f, ArtState st) {
  if (caption.isEmpty()) return;
  font.setBold(true);
  QRectF box = r.adjusted(r.width() * 0.06, r.height() * 0.08, -r.width() * 0.06, -r.height() * 0.08);
  if (st == ArtState::Pressed) box.translate(1, 1);
  int size = font.pixelSize() > 0 ? font.pixelSize() : 16;
  for (; size > 8; --size) {
    font.setPixelSize(size);
    QSizeF need = captionSize(caption, font, box.width(), true);
    if (need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5) break;
  }
  font.setPixelSize(size);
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

}  // namespace

void paintArt(QPainter& p, const QRectF& r, std::string_view name, const QString& caption, const QFont& font,
              ArtState state) {
  if (r.width() < 1 || r.height() < 1) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  if (name == "logo" || name == "backdrop") {
    if (name == "logo")
      paintLogo(p, r);
    else
      paintBackdrop(p, r);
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
