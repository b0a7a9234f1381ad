// What the hall and the operator see of the program's pictures: the host's start lights as they
// count down, the tiles of the questions already used, an answer tile's picture replaced during
// the show, the settings summary's grid.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>

#include "data/schema.h"
#include "gui/gui.h"
#include "gui/look.h"
#include "gui/sample_art.h"
#include "gui/screen_view.h"
#include "harness.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "show.h"
#include "support/temp_dir.h"

using guitest::Program;
using guitest::Show;

namespace {

// The lamps of the start lights from the top, the three bars and then the round lamp (read beside
// its text): 'g' green, 'r' red, '?' neither. Places are fractions of the picture, which the image
// box stretches to its own size.
std::string lamps(const QImage& img) {
  auto colour = [&](double fx, double fy) {
    QRgb c = img.pixel(int(fx * img.width()), int(fy * img.height()));
    return qGreen(c) > qRed(c) + 60 ? 'g' : qRed(c) > qGreen(c) + 60 ? 'r' : '?';
  };
  return {colour(0.5, 12.5 / 112), colour(0.5, 29.5 / 112), colour(0.5, 46.5 / 112), colour(31.0 / 101, 82.0 / 112)};
}

TEST(StartLights, TheHostsCountdownLightsTheLampsFromTheTop) {
  for (const char* screen : {"qida1", "jst"}) {
    SCOPED_TRACE(screen);
    Show show(screen);
    Program::type(show.g.window(screen), QStringLiteral("h"));  // the host's buzzer
    show.g.sync();
    // The first countdown after the screen opens starts from 04: ready, then 03, 02, 01, start.
    const char* expected[] = {"rrrr", "grrr", "ggrr", "gggr", "gggg"};
    for (int second = 0; second < 5; ++second) {
      if (second > 0) show.g.advance(1000);
      QImage img = show.look(screen, "djs0");
      ASSERT_FALSE(img.isNull()) << second;
      EXPECT_EQ(lamps(img), expected[second]) << second;
    }
  }
}

TEST(StartLights, ThePictureFillsItsImageBox) {
  Show show("qida1");
  Program::type(show.g.window("qida1"), QStringLiteral("h"));
  show.g.sync();
  QImage img = show.look("qida1", "djs0");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(177, 109));  // 2655 x 1635 twips
  // The light ground reaches every edge of the box, the picture stretched to it.
  auto ground = [](QRgb c) { return qBlue(c) > 180 && qRed(c) > 130 && qGreen(c) > 130; };
  for (QPoint p : {QPoint(img.width() / 2, 2), QPoint(img.width() / 2, img.height() - 3), QPoint(2, img.height() / 2),
                   QPoint(img.width() - 3, img.height() / 2)})
    EXPECT_TRUE(ground(img.pixel(p))) << p.x() << "," << p.y();
}

// Colour left in a picture: the largest difference between two channels of any pixel.
int colourfulness(const QImage& img) {
  int most = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb c = img.pixel(x, y);
      most =
          std::max({most, std::abs(qRed(c) - qGreen(c)), std::abs(qGreen(c) - qBlue(c)), std::abs(qRed(c) - qBlue(c))});
    }
  return most;
}

TEST(UsedTiles, AnAnsweredQuestionsTileIsGreyed) {
  for (const char* screen : {"bida1", "qida1"}) {
    SCOPED_TRACE(screen);
    Show show(screen);
    ASSERT_TRUE(show.clickOn(screen, "Command1"));   // the question
    ASSERT_TRUE(show.clickOn(screen, "Command13"));  // its answer
    show.g.sync();
    QImage used = show.look(screen, "Command1"), unused = show.look(screen, "Command2");
    ASSERT_FALSE(used.isNull());
    ASSERT_FALSE(unused.isNull());
    EXPECT_FALSE(show.g.widget(screen, "Command1")->isEnabled());
    EXPECT_GT(colourfulness(unused), 80);  // the tile picture, in colour
    EXPECT_LT(colourfulness(used), 16);    // the same picture, grey
  }
}

TEST(UsedTiles, AnAnswerTilesPictureIsReadBeforeTheClickThatShowsIt) {
  // The round gives the answer tiles their picture once the screen is up, while they are set
  // aside. Reading it then keeps the file read out of the click; a picture file gone by the time
  // of the click shows which of the two read it.
  auto answerLook = [](bool removeFile) {
    Show show("bida1");
    const std::string file = show.dir.path() + "/动画录像图片存放处/片头背景动画/答案按钮/1.jpg";
    EXPECT_TRUE(platform::fileExists(file));
    if (removeFile) std::remove(file.c_str());
    EXPECT_TRUE(show.clickOn("bida1", "Command1"));
    show.g.sync();
    return show.look("bida1", "Command13");
  };
  QImage withFile = answerLook(false), fileGone = answerLook(true);
  ASSERT_FALSE(withFile.isNull());
  EXPECT_TRUE(fileGone == withFile);
}

// A tile picture of the sample's size in one colour, as the bytes of a JPEG file; padded after its
// end (where readers stop) to `bytes` when that is more.
QByteArray flatTile(QColor colour, qsizetype bytes = 0) {
  QImage img(93, 45, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray data;
  QBuffer out(&data);
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(img.save(&out, "JPG", 92));
  if (data.size() < bytes) data.append(bytes - data.size(), '\0');
  return data;
}

void writeFile(const std::string& path, const QByteArray& data) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(data), data.size());
}

TEST(AnswerTiles, AReplacedPictureShowsAfterTheNextStylePass) {
  // The operator replaces the answer tiles' picture during the show and chooses a tile style:
  // every answer tile shown after that shows the new picture, however the file was replaced.
  enum class Replaced { WrittenOver, SameSizeAndTimeMovedOver };
  const struct {
    const char* screen;
    Replaced how;
  } cases[] = {{"bida1", Replaced::WrittenOver}, {"qida1", Replaced::SameSizeAndTimeMovedOver}};
  const std::string answerPicture = "/动画录像图片存放处/片头背景动画/答案按钮/1.jpg";
  const QColor green(0x10, 0xC0, 0x30);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    // What the answer tile looks like after a question's click, with the show as it is.
    auto answerTile = [&](Show& show) {
      EXPECT_TRUE(show.clickOn(c.screen, "Command1"));
      show.g.sync();
      return show.look(c.screen, "Command13");
    };
    // The look expected: a show that started with the new picture.
    QByteArray newPicture;
    Show fresh(c.screen, [&](Show& s) {
      const std::string file = s.dir.path() + answerPicture;
      newPicture = flatTile(green, QFileInfo(QString::fromStdString(file)).size());
      writeFile(file, newPicture);
    });
    const QImage expected = answerTile(fresh);
    ASSERT_FALSE(expected.isNull());

    Show show(c.screen);
    const std::string file = show.dir.path() + answerPicture;
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_EQ(newPicture.size(), before.st_size);
    if (c.how == Replaced::WrittenOver) {
      writeFile(file, newPicture);
    } else {
      // A copy that keeps the old file's time (as cp -p does), renamed over it.
      const std::string copy = file + ".new";
      writeFile(copy, newPicture);
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
      ASSERT_EQ(std::rename(copy.c_str(), file.c_str()), 0);
    }
    rt::Screen& s = *show.app.find(c.screen);
    show.g.window(c.screen)->menuAction(s.menuNamed("按钮风格2"))->trigger();  // 管理 > 按钮风格选择
    show.g.advance(200);                                                       // the style pass
    const QImage shown = answerTile(show);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(guitest::pictureDifference(shown, expected), 0);
    const QRgb middle = shown.pixel(shown.rect().center());  // green, where the sample is red and gold
    EXPECT_GT(qGreen(middle), qRed(middle) + 100);
  }
}

TEST(SummaryGrid, EveryEntryStandsInsideACellOfTheGrid) {
  Show show("shezhi1");
  rt::Screen& s = *show.app.find("shezhi1");
  show.g.window("shezhi1")->menuAction(s.menuNamed("查看设置"))->trigger();
  show.g.sync();
  QImage grid = show.look("shezhi1", "imgLogo");
  ASSERT_FALSE(grid.isNull());
  EXPECT_EQ(grid.size(), QSize(417, 279));  // 6255 x 4185 twips
  auto rule = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 100; };
  auto heading = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; };
  int rules = 0, headings = 0;
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) rules += rule(grid.pixel(x, y)), headings += heading(grid.pixel(x, y));
  EXPECT_GT(rules, 2000);
  EXPECT_GT(headings, 300);

  // No rule crosses an entry: each label's rectangle on the picture holds no yellow.
  const rt::Control& logo = *s.find("imgLogo");
  int entries = 0;
  for (const auto& c : s.controls()) {
    if (c->kind() != rt::Kind::Label || !c->parent || c->parent->name() != "Frame8" || !c->boundTo) continue;
    ++entries;
    const QRect r = gui::pixelRect(c->left - logo.left, c->top - logo.top, c->width, c->height);
    int crossing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) crossing += rule(grid.pixel(x, y));
    EXPECT_EQ(crossing, 0) << c->name();
  }
  EXPECT_EQ(entries, 29);
}

}  // namespace
