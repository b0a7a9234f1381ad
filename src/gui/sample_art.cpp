#include "gui/sample_art.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>
#include <filesystem>
#include <functional>
#include <set>

#include "data/paths.h"
#include "gui/art.h"
#include "gui/look.h"

namespace gui {

namespace {

// The tiles' design size: 1396 * 680 twips at 15 twips a pixel.
constexpr int kTileWidth = 93, kTileHeight = 45;
// What lies behind the tiles: the dark upper play area.
const QColor kStage(0x14, 0x18, 0x2C);

QImage tileFace(std::string_view face, const QString& caption, const rt::Font& font) {
  QImage img(kTileWidth, kTileHeight, QImage::Format_RGB32);
  img.fill(kStage);
  QPainter p(&img);
  paintArt(p, QRectF(0, 0, kTileWidth, kTileHeight), face, caption, fontOf(font));
  return img;
}

// Whether anything at all stands at the path (a dangling link counts: it is the user's).
bool present(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path), ec));
}

// Draws and writes a picture where no file is; an existing file is left as it is. A folder that
// refuses one picture is reported once and not tried again.
void writeIfMissing(const std::string& path, const std::function<QImage()>& draw, SampleArtReport& r,
                    std::set<QString>& refused) {
  if (present(path)) return;
  const QString file = qs(path);
  const QString folder = QFileInfo(file).absolutePath();
  if (refused.count(folder)) return;
  QDir().mkpath(folder);
  // Written whole or not at all: a show started again finds no half-written picture.
  QSaveFile out(file);
  if (out.open(QIODevice::WriteOnly) && draw().save(&out, "JPG", 92) && out.commit()) {
    r.written.push_back(path);
  } else {
    refused.insert(folder);
    r.problems.push_back(path + ": cannot write the sample picture");
  }
}

}  // namespace

QImage sampleTile(int set, int number) {
  rt::Font f;
  f.name = "Arial";
  f.size = 24;
  f.bold = true;
  return tileFace("tile" + std::to_string(set), QString::number(number), f);
}

QImage sampleAnswerTile() {
  rt::Font f;
  f.name = "楷体_GB2312";
  f.size = 20;
  f.bold = true;
  return tileFace("answer", QStringLiteral("答案"), f);
}

QImage sampleZoomBackground() {
  QImage img(1024, 768, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0, 0, img.width(), img.height());
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0x06, 0x0A, 0x24));
  g.setColorAt(0.6, QColor(0x12, 0x1A, 0x4A));
  g.setColorAt(1, QColor(0x04, 0x06, 0x16));
  p.fillRect(r, g);
  // A spotlight on the middle of the stage, where the question stands.
  QRadialGradient spot(QPointF(r.center().x(), r.height() * 0.42), r.width() * 0.6);
  spot.setColorAt(0, QColor(0x46, 0x5A, 0xC8, 110));
  spot.setColorAt(1, QColor(0x46, 0x5A, 0xC8, 0));
  p.fillRect(r, spot);
  return img;
}

SampleArtReport writeSampleArt(const std::string& programDir) {
  SampleArtReport r;
  std::set<QString> refused;
  for (int set = 1; set <= 4; ++set)
    for (int k = 1; k <= 12; ++k) {
      const std::string fixed =
          "\\动画录像图片存放处\\片头背景动画\\按钮" + std::to_string(set) + "\\" + std::to_string(k) + ".jpg";
      writeIfMissing(
          data::programPath(programDir, fixed), [=] { return sampleTile(set, k); }, r, refused);
    }
  writeIfMissing(data::programPath(programDir, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg"), sampleAnswerTile,
                 r, refused);
  writeIfMissing(data::programPath(programDir, "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg"),
                 sampleZoomBackground, r, refused);
  return r;
}

}  // namespace gui
