// Faces and captions are kept once drawn or laid out; what is drawn from them must be what drawing
// afresh gives, for every caption, size, state and width asked for in turn.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <string>

#include "gui/art.h"
#include "gui/caches.h"
#include "gui/look.h"
#include "gui/text.h"
#include "harness.h"

namespace {

QImage drawn(QSize size, const std::function<void(QPainter&)>& draw) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(0x20, 0x30, 0x40));
  QPainter p(&img);
  draw(p);
  p.end();
  return img;
}

TEST(PaintCache, AKeptFaceIsTheFaceAskedFor) {
  guitest::qapp();
  const QFont font = gui::fontOf(rt::Font{"宋体", 12});
  struct Case {
    const char* name;
    const char* caption;
    QSize size;
    gui::ArtState state;
  } cases[] = {
      {"correct", "正确", {90, 40}, gui::ArtState::Normal},  {"correct", "错误", {90, 40}, gui::ArtState::Normal},
      {"correct", "正确", {90, 40}, gui::ArtState::Pressed}, {"correct", "正确", {90, 40}, gui::ArtState::Disabled},
      {"correct", "正确", {120, 40}, gui::ArtState::Normal}, {"wrong", "正确", {90, 40}, gui::ArtState::Normal},
      {"lights2", "3", {101, 112}, gui::ArtState::Normal},   {"backdrop", "", {200, 150}, gui::ArtState::Normal},
  };
  for (int round = 0; round < 2; ++round)  // the second round draws every face from what was kept
    for (const Case& c : cases) {
      const QString caption = QString::fromUtf8(c.caption);
      const QRectF at(QPointF(7, 5), QSizeF(c.size));
      const QSize canvas = c.size + QSize(14, 10);
      const QImage fresh = drawn(canvas, [&](QPainter& p) { gui::paintArt(p, at, c.name, caption, font, c.state); });
      const QImage kept = drawn(canvas, [&](QPainter& p) { gui::drawArt(p, at, c.name, caption, font, c.state); });
      EXPECT_LE(guitest::pictureDifference(fresh, kept), 2)
          << c.name << " " << c.caption << " " << int(c.state) << " round " << round;
    }
}

// A paint event's region of several rectangles: each part is copied from the kept face, clipped
// as the painter is, and what lies outside the region is left as it was.
TEST(PaintCache, AFaceCopiedInPartsIsTheFaceWithinThem) {
  guitest::qapp();
  const QFont font = gui::fontOf(rt::Font{"宋体", 12});
  const QRectF at(8, 6, 161, 601);
  const QSize canvas(180, 620);
  QRegion exposed;
  for (int i = 0; i < 4; ++i) exposed += QRect(10 + 20 * i, 300 + 70 * i, 150 - 20 * i, 60 + 5 * i);
  const QImage whole = drawn(canvas, [&](QPainter& p) { gui::paintArt(p, at, "panel", QString(), font); });
  const QImage untouched = drawn(canvas, [](QPainter&) {});
  for (bool clipped : {false, true}) {
    const QImage parts = drawn(canvas, [&](QPainter& p) {
      if (clipped) p.setClipRegion(exposed);
      gui::drawArt(p, at, "panel", QString(), font, gui::ArtState::Normal, exposed);
    });
    int worstIn = 0, worstOut = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const QRgb got = parts.pixel(x, y),
                   want = exposed.contains(QPoint(x, y)) ? whole.pixel(x, y) : untouched.pixel(x, y);
        int& worst = exposed.contains(QPoint(x, y)) ? worstIn : worstOut;
        worst = std::max({worst, std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                          std::abs(qBlue(got) - qBlue(want))});
      }
    EXPECT_LE(worstIn, 2) << "clipped " << clipped;
    EXPECT_EQ(worstOut, 0) << "clipped " << clipped;
  }
}

TEST(PaintCache, AKeptCaptionFollowsItsTextWidthAndWrap) {
  guitest::qapp();
  const QFont font = gui::fontOf(rt::Font{"宋体", 12});
  const QString a = QStringLiteral("第一组 抢答成功"), b = QStringLiteral("第二组 抢答成功");
  auto caption = [&](const QString& text, int width, bool wrap) {
    return drawn(QSize(160, 60), [&](QPainter& p) {
      p.setPen(Qt::white);
      gui::drawCaptionText(p, QRectF(0, 0, width, 60), text, font, Qt::AlignLeft, wrap, gui::VAlign::Top);
    });
  };
  const QImage wide = caption(a, 160, true), narrow = caption(a, 60, true), other = caption(b, 160, true);
  EXPECT_NE(wide, narrow) << "a narrower label wraps its caption";
  EXPECT_NE(wide, other) << "a new text is drawn";
  EXPECT_EQ(caption(a, 160, true), wide);
  EXPECT_EQ(caption(a, 60, true), narrow);
  EXPECT_EQ(caption(a, 60, false), wide) << "unwrapped, the width does not matter";
  EXPECT_GT(gui::captionSize(a, font, 60, true).height(), gui::captionSize(a, font, 160, true).height());
  EXPECT_EQ(gui::captionSize(a, font, 0, false), gui::captionSize(a, font, 160, true));
}

}  // namespace

namespace {

// A screen with one label in a large font (its captions kept as pictures).
constexpr const char* kBigLabel = R"(
Form caption="大字" size=6000,4000 back=&HFFFFFF style=sizable
Label Big at=300,300,2295,2055 font=宋体,105,bold fore=&HFF transparent align=center caption="①"
)";

// A caption in a large font is kept as a picture: what the label shows follows its text and colour.
TEST(PaintCache, ALargeCaptionFollowsItsTextAndColour) {
  guitest::Program p;
  p.screen("big", kBigLabel);
  rt::Screen& s = p.show("big");
  QWidget* label = p.widget("big", "Big");
  auto look = [&] { return label->grab().toImage(); };
  const QImage one = look();
  p.run([&] { s.ctl("Big").setText("②"); });
  const QImage two = look();
  p.run([&] { s.ctl("Big").fore = 0xFF0000; });
  const QImage blue = look();
  p.run([&] {
    s.ctl("Big").setText("①");
    s.ctl("Big").fore = 0xFF;
  });
  EXPECT_NE(one, two);
  EXPECT_NE(two, blue);
  EXPECT_EQ(look(), one);
}

// A score shown in a large font is a picture kept per caption. Through a long show whose scores
// never repeat (a new caption at every judgement) the pictures kept fill the captions' budget and
// stay within it: the memory they hold stops growing there.
TEST(PaintCache, LargeCaptionsKeptStayWithinTheirBudget) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's allocator keeps no figures for mallinfo2";
#endif
  guitest::Program p;
  p.screen("big", kBigLabel);
  rt::Screen& s = p.show("big");
  QWidget* label = p.widget("big", "Big");
  label->grab();
  const qreal ratio = label->devicePixelRatioF();
  const qint64 picture = qint64(label->width() * ratio) * qint64(label->height() * ratio) * 4;
  const qint64 budget = qint64(gui::caches::kCaptionPicturesKiB) * 1024;
  // Twice as many captions as the budget holds.
  const int captions = int(2 * budget / picture) + 1;
  auto held = [] {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
  };
  const qint64 before = held();
  qint64 most = 0;
  for (int i = 1; i <= captions; ++i) {
    p.run([&] { s.ctl("Big").setText(std::to_string(i)); });
    label->grab();  // paints the label, as the window does
    most = std::max(most, held() - before);
  }
  // Kept: the budget filled...
  EXPECT_GE(most, budget * 3 / 4);
  // ...and no more than it, with some slack for the heap and the picture being drawn.
  EXPECT_LE(most, budget + 16 * picture + 4 * 1024 * 1024);
}

}  // namespace
