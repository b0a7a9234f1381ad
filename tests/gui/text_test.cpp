// Captions measure and sit as the screens were designed: stand-in faces with the designs' widths,
// Chinese characters whole in labels barely taller than their font.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "gui/look.h"
#include "harness.h"

using guitest::Program;

namespace {

QFont font(const char* name, double size, bool bold = false) {
  rt::Font f;
  f.name = name;
  f.size = size;
  f.bold = bold;
  return gui::fontOf(f);
}

TEST(Fonts, StandInsKeepTheWidthsTheDesignsWereMeasuredBy) {
  guitest::qapp();
  // Chinese faces: digits and letters half a character wide, a bold character one pixel wider.
  for (const char* face : {"宋体", "楷体_GB2312", "黑体"}) {
    QFontMetrics plain(font(face, 12)), bold(font(face, 12, true));
    EXPECT_EQ(plain.horizontalAdvance(QStringLiteral("国")), 16) << face;
    EXPECT_EQ(2 * plain.horizontalAdvance(QStringLiteral("1")), plain.horizontalAdvance(QStringLiteral("国"))) << face;
    EXPECT_EQ(plain.horizontalAdvance(QStringLiteral("=")), plain.horizontalAdvance(QStringLiteral("1"))) << face;
    EXPECT_EQ(bold.horizontalAdvance(QStringLiteral("国")), 17) << face;
  }
  // Arial's figures: the round clock's "00:59" (Arial 36) fits its 121-pixel label.
  EXPECT_LE(QFontMetrics(font("Arial", 36)).horizontalAdvance(QStringLiteral("00:59")), 121);
  EXPECT_NEAR(QFontMetrics(font("Arial", 36)).horizontalAdvance(QStringLiteral("0")), 27, 1);  // 0.556 em
}

// The rows of a label's rectangle that hold ink of the caption's colour.
std::vector<int> inkRows(const QImage& img, const QRect& r) {
  std::vector<int> rows;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 100) {
        rows.push_back(y - r.top());
        break;
      }
  return rows;
}

TEST(Captions, ChineseCharactersSitAtTheTopOfTheirLabel) {
  Program p;
  // A group label of the round screens (255 twips for a 19-pixel font) and the same one taller.
  p.screen("main", R"(
Form size=4000,1500 back=&HFFFFFF
Label Short at=0,0,1095,255 font=宋体,14.25,bold fore=&H0 back=&HFFFFFF caption="第 1 组"
Label Tall at=1500,0,1095,900 font=宋体,14.25,bold fore=&H0 back=&HFFFFFF caption="第 1 组"
)");
  p.show("main");
  QImage img = gui::renderScreen(p.gui, "main");
  ASSERT_FALSE(img.isNull());
  std::vector<int> tall = inkRows(img, p.widget("main", "Tall")->geometry());
  std::vector<int> cut = inkRows(img, p.widget("main", "Short")->geometry());
  ASSERT_FALSE(tall.empty());
  EXPECT_LE(tall.front(), 1);  // no room above the characters
  // The short label loses at most the foot of the characters, not their body.
  EXPECT_GE(cut.size() + 2, tall.size());
}

TEST(Captions, LinesWrapAtTheDesignsBreaksAndFollowEachOtherClosely) {
  Program p;
  // A programme description: its words fill one line each at the designs' widths.
  p.screen("main", R"(
Form size=7000,3000 back=&HFFFFFF
Label L at=0,0,5175,1215 font=宋体,12,bold fore=&H0 back=&HFFFFFF wrap caption="第1轮：必答题===抢答题============    第2轮：必答题===抢答题============    第3轮：风险题"
)");
  p.show("main");
  QImage img = gui::renderScreen(p.gui, "main");
  QRect r = p.widget("main", "L")->geometry();
  std::vector<int> rows = inkRows(img, r);
  ASSERT_FALSE(rows.empty());
  // Three lines of a 16-pixel font about one em apart: the ink ends inside the third em.
  EXPECT_GT(rows.back(), 2 * 16);
  EXPECT_LT(rows.back(), 3 * 18);
  // The first line ends with its own "=" (297 pixels in), not with the next line's "第2" on it.
  int right = -1;
  for (int y = r.top(); y < r.top() + 14; ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 100) right = std::max(right, x - r.left());
  EXPECT_GT(right, 280);
  EXPECT_LT(right, 310);
}

}  // namespace
