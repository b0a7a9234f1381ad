// Captions of labels and buttons as the show's screens were designed: a line's glyphs sit at the
// top of the line, lines one line height apart.
//
// The Chinese faces the designs name are drawn with an installed stand-in (look.h). Stand-ins
// carry more room above their glyphs than the faces they replace; drawn as Qt would, the body of
// a Chinese character slides down and is cut off in the many labels that are barely taller than
// their font. Here that extra room is dropped: a Chinese character's ink starts on the line's top
// row, and lines follow one em apart (as in the replaced faces) or as far as the characters need.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace gui {

struct LineMetrics {
  int baseline = 0;  // from the top of the line, whole pixels
  int height = 0;    // from one line's top to the next one's
};
LineMetrics lineMetrics(const QFont& font);

enum class VAlign { Top, Centre };

// Lays the caption out in r: aligned across as `horizontal` (left, centre, right), broken at word
// boundaries when `wrap` (a word wider than the line stays whole), a line break in the text starts
// a new line; the lines start at the top of r or are centred in it. Drawn in the painter's pen.
void drawCaptionText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, Qt::Alignment horizontal,
                     bool wrap, VAlign vertical);

// The size the caption takes: wrapped within `width` when `wrap`; as wide as its widest line (wider
// than `width` when a word does not fit).
QSizeF captionSize(const QString& text, const QFont& font, qreal width, bool wrap);

}  // namespace gui
