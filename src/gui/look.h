// How runtime values look on screen: colours, fonts, twips and pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "runtime/control.h"

namespace gui {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// &HBBGGRR (red in the low byte) or a system colour 0x800000NN.
QColor colourOf(rt::Colour c);

// The family Chinese text falls back to (fonts-wqy-zenhei), and its variant with half-width
// Latin letters and digits that stands in for the Chinese system faces.
inline constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";
inline constexpr const char* kCjkFixedFamily = "WenQuanYi Zen Hei Mono";
// The design's font: its own name first, then an installed family that has the glyphs (Arial,
// Times New Roman and Courier New: their metric-compatible Liberation faces); the size in points
// at 96 dpi, as a pixel size so every render measures the same.
QFont fontOf(const rt::Font& f);
// The face the circled and bracketed numbers (①..⑩, ⑾, ⑿: the group markers) of captions are
// drawn in (fonts-noto-cjk): the stand-in's own put the digits of ⑩ across its circle.
inline constexpr const char* kMarkerFamily = "Noto Sans CJK SC";
int pixelSizeOf(double points);

// Twips to pixels (15 twips a pixel), rounded to the nearest pixel.
int px(double twips);
// A control's rectangle in pixels; the edges are rounded, so adjacent controls stay adjacent.
QRect pixelRect(double left, double top, double width, double height);

// Built-in art ("art:NAME") is drawn, not loaded from a file.
bool isArt(std::string_view path);
std::string_view artName(std::string_view path);

// A file as it is now, as a key (device and inode, size, modification and change times to the
// nanosecond; one stat): what is kept of a file is kept under it, so that a file written over or
// replaced (even by a copy of the same size keeping the old time) is read again, and one unchanged
// is not. Empty when the path names no regular file.
QString fileIdentity(const std::string& path);

// A picture file as it is now (kept while the file is unchanged: caches.h, look.cpp); a null
// pixmap when the path is empty, the file is missing or it does not decode.
QPixmap filePicture(const std::string& path);

// Text of a runtime string for display: CR LF becomes one line break.
QString displayText(const std::string& utf8);

}  // namespace gui
