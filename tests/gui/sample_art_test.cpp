// A new content folder gets tile pictures the operator can tell apart; the show's own pictures
// are never touched.
#include "gui/sample_art.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "data/paths.h"
#include "harness.h"
#include "support/temp_dir.h"

namespace {

std::string tile(const std::string& dir, int set, int k) {
  return data::programPath(
      dir, "\\动画录像图片存放处\\片头背景动画\\按钮" + std::to_string(set) + "\\" + std::to_string(k) + ".jpg");
}

QImage load(const std::string& path) { return QImage(QString::fromStdString(path)); }

TEST(SampleArt, AFreshFolderGetsNumberedTilesOfFourColoursAnAnswerTileAndTheZoomBackground) {
  guitest::qapp();
  TempDir dir;
  gui::SampleArtReport r = gui::writeSampleArt(dir.path());
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.written.size(), 4u * 12u + 2u);

  // The tiles' size, and each set in its own colour at the face's edge (left of the number).
  QColor edge[5];
  for (int set = 1; set <= 4; ++set) {
    QImage img = load(tile(dir.path(), set, 7));
    ASSERT_EQ(img.size(), QSize(93, 45)) << set;
    edge[set] = QColor(img.pixel(12, 30));
  }
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) EXPECT_GT(std::abs(edge[a].hue() - edge[b].hue()), 30) << a << " " << b;
  // Within a set the number tells the tiles apart.
  EXPECT_NE(load(tile(dir.path(), 2, 3)), load(tile(dir.path(), 2, 8)));

  QImage answer = load(data::programPath(dir.path(), "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg"));
  EXPECT_EQ(answer.size(), QSize(93, 45));
  QImage zoom = load(data::programPath(dir.path(), "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg"));
  EXPECT_EQ(zoom.size(), QSize(1024, 768));
  EXPECT_LT(QColor(zoom.pixel(512, 384)).lightness(), 100);  // a dark stage for light text
}

TEST(SampleArt, ExistingFilesAreLeftAsTheyAre) {
  guitest::qapp();
  TempDir dir;
  const std::string own = tile(dir.path(), 3, 7);
  std::filesystem::create_directories(std::filesystem::path(own).parent_path());
  const std::string bytes = "the show's own tile, not even a picture";
  TempDir::writeBytes(own, bytes);

  gui::SampleArtReport first = gui::writeSampleArt(dir.path());
  EXPECT_EQ(TempDir::readBytes(own), bytes);
  EXPECT_EQ(first.written.size(), 4u * 12u + 1u);
  EXPECT_EQ(std::count(first.written.begin(), first.written.end(), own), 0);

  // A second start writes nothing and changes nothing.
  const std::string written = TempDir::readBytes(tile(dir.path(), 1, 1));
  gui::SampleArtReport second = gui::writeSampleArt(dir.path());
  EXPECT_TRUE(second.written.empty());
  EXPECT_TRUE(second.problems.empty());
  EXPECT_EQ(TempDir::readBytes(tile(dir.path(), 1, 1)), written);
  EXPECT_EQ(TempDir::readBytes(own), bytes);
}

}  // namespace
