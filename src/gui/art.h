// Built-in art: the stage-style faces of buttons and panels and the program's emblem, drawn
// instead of loaded, so the program ships no picture files of its own ("art:NAME").
#pragma once

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <string_view>

namespace gui {

enum class ArtState { Normal, Pressed, Disabled };

// Draws the face "NAME" (of "art:NAME") filling r, with the caption centred in bold. Known faces:
// correct (green), wrong (red), start (blue), back (grey), panel (dark blue stage panel),
// banner (gold), logo (emblem), backdrop (a stage background filling r), tile1..tile4 (blue,
// green, orange, purple tiles), answer (red and gold), lights0..lights4 (the host's start lights:
// three bars above a round lamp carrying the caption, that many lamps green from the top, the rest
// red), summarygrid (the settings summary's grid); any other name (close, page...) is a quiet
// slate face.
void paintArt(QPainter& p, const QRectF& r, std::string_view name, const QString& caption, const QFont& font,
              ArtState state = ArtState::Normal);

// As paintArt, drawn from a picture of the face kept for its name, caption, font, state and size
// (r whole pixels, the painter not scaled): a widget repaints its face without drawing it again.
// Only the parts within `exposed` are copied when given (a paint event's region).
void drawArt(QPainter& p, const QRectF& r, std::string_view name, const QString& caption, const QFont& font,
             ArtState state = ArtState::Normal, const QRegion& exposed = QRegion());

// A picture as a disabled picture button shows it: every pixel the light grey of the disabled art
// faces, by its brightness; transparency kept.
QPixmap greyedPicture(const QPixmap& picture);

// The program's icon (the "logo" emblem at a few sizes).
QIcon programIcon();

}  // namespace gui
