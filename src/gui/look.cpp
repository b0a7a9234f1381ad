#include "gui/look.h"

#include <sys/stat.h>

#include <array>
#include <cmath>

#include "gui/caches.h"

namespace gui {

namespace {

// The system colours by their index (the low byte of &H800000NN), as the designs were made with
// them: window and button faces, texts, captions, menus, highlights and 3-D edges.
constexpr std::array<QRgb, 31> kSystemColours{
    0xC8C8C8,  // 0x00 scroll bars
    0x3A6EA5,  // 0x01 desktop
    0x0054E3,  // 0x02 active caption
    0x7A96DF,  // 0x03 inactive caption
    0xF0F0F0,  // 0x04 menu
    0xFFFFFF,  // 0x05 window background
    0x646464,  // 0x06 window frame
    0x000000,  // 0x07 menu text
    0x000000,  // 0x08 window text
    0xFFFFFF,  // 0x09 caption text
    0xB4B4B4,  // 0x0A active border
    0xF4F7FC,  // 0x0B inactive border
    0xABABAB,  // 0x0C application workspace
    0x316AC5,  // 0x0D highlight
    0xFFFFFF,  // 0x0E highlight text
    0xF0F0F0,  // 0x0F button face
    0xA0A0A0,  // 0x10 button shadow
    0x6D6D6D,  // 0x11 grey text
    0x000000,  // 0x12 button text
    0xD8E4F8,  // 0x13 inactive caption text
    0xFFFFFF,  // 0x14 button highlight
    0x696969,  // 0x15 3-D dark shadow
    0xE3E3E3,  // 0x16 3-D light
    0x000000,  // 0x17 tooltip text
    0xFFFFE1,  // 0x18 tooltip background
    0x808080,  // 0x19 (no such colour)
    0x0066CC,  // 0x1A hot-tracked item
    0xB9D1EA,  // 0x1B active caption gradient
    0xD7E4F2,  // 0x1C inactive caption gradient
    0x3399FF,  // 0x1D menu highlight
    0xF0F0F0,  // 0x1E menu bar
};

}  // namespace

QColor colourOf(rt::Colour c) {
  if (c & 0x80000000u) {
    const uint32_t index = c & 0x7FFFFFFFu;
    return QColor::fromRgb(index < kSystemColours.size() ? kSystemColours[index] : 0x808080u);
  }
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {

bool hasCjk(const QString& s) {
  for (char32_t cp : s.toUcs4())
    if (cp >= 0x2E80) return true;
  return false;
}

// Romanised names of the Chinese system faces.
bool isChineseFaceName(const QString& name) {
  static const char* const names[] = {
      "simsun",  "nsimsun", "simhei", "kaiti",   "kaiti_gb2312", "fangsong",        "fangsong_gb2312", "lisu",
      "youyuan", "stkaiti", "stsong", "stheiti", "stfangsong",   "microsoft yahei", "mingliu",         "pmingliu"};
  QString n = name.trimmed().toLower();
  if (n.startsWith('@')) n.remove(0, 1);
  for (const char* x : names)
    if (n == QLatin1String(x)) return true;
  return false;
}

}  // namespace

int pixelSizeOf(double points) { return std::max(1, int(std::lround(points * 96.0 / 72.0))); }

namespace {

// Metric-compatible stand-ins for the Latin faces of the old platform: the same advance widths
// and line heights, so captions measured against them still fit.
QString metricAlike(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("arial")) return QStringLiteral("Liberation Sans");
  if (n == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
  if (n == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
  return {};
}

}  // namespace

QFont fontOf(const rt::Font& f) {
  QFont q;
  QString name = qs(f.name).trimmed();
  QStringList families;
  if (!name.isEmpty()) families << name;
  const bool chinese = name.isEmpty() || hasCjk(name) || isChineseFaceName(name);
  if (chinese) {
    // The Chinese system faces draw Latin letters and digits at half the width of a Chinese
    // character, and the designs' captions are measured by that; the monospaced variant keeps it.
    families << QString::fromLatin1(kCjkFixedFamily) << QString::fromLatin1(kCjkFamily);
  } else {
    // Latin faces: a metric-alike where there is one, a plain sans, then the CJK face for
    // Chinese text.
    if (QString alike = metricAlike(name); !alike.isEmpty()) families << alike;
    families << QStringLiteral("DejaVu Sans") << QString::fromLatin1(kCjkFamily);
  }
  q.setFamilies(families);
  q.setPixelSize(pixelSizeOf(f.size > 0 ? f.size : 9));
  q.setBold(f.bold);
  // The old platform had no bold Chinese faces: it thickened the regular ones and every character
  // took one pixel more across. The designs' captions (and where they wrap) are measured by that.
  if (f.bold && chinese) q.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  return q;
}

int px(double twips) { return int(std::lround(twips / 15.0)); }

QRect pixelRect(double left, double top, double width, double height) {
  int l = px(left), t = px(top);
  int r = px(left + std::max(0.0, width)), b = px(top + std::max(0.0, height));
  return QRect(l, t, r - l, b - t);
}

bool isArt(std::string_view path) { return path.size() >= 4 && path.substr(0, 4) == "art:"; }

std::string_view artName(std::string_view path) { return isArt(path) ? path.substr(4) : std::string_view(); }

QString fileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return QStringLiteral("%1:%2|%3|%4.%5|%6.%7")
      .arg(quint64(st.st_dev))
      .arg(quint64(st.st_ino))
      .arg(qint64(st.st_size))
      .arg(qint64(st.st_mtim.tv_sec))
      .arg(qint64(st.st_mtim.tv_nsec))
      .arg(qint64(st.st_ctim.tv_sec))
      .arg(qint64(st.st_ctim.tv_nsec));
}

QPixmap filePicture(const std::string& path) {
  if (path.empty() || isArt(path)) return {};
  // The file as it is now (fileIdentity).
  const QString identity = fileIdentity(path);
  if (identity.isEmpty()) return {};
  const QString key = QStringLiteral("file|") + identity;
  QPixmap pm;
  if (caches::findPicture(key, &pm)) return pm;
  // Read through QImage: QPixmap::load keeps what it read in Qt's pixmap cache under the file's
  // path, size and modification time in whole seconds, and would give a file replaced within the
  // same second (same size) as it was before.
  const QImage read(qs(path));
  if (read.isNull()) return {};
  pm = QPixmap::fromImage(read);
  caches::keepPicture(key, pm);
  return pm;
}

QString displayText(const std::string& utf8) {
  QString s = qs(utf8);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace gui
