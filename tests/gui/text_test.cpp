// Captions measure and sit as the screens were designed: stand-in faces with the designs' widths,
// Chinese characters whole in labels barely taller than their font.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "gui/look.h"
#include "harness.h"
#include "show.h"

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

// The bands of rows holding ink in r (ink: a pixel the caption's colour covers by a fifth or
// more over the background), as [first, last] rows from r's top.
std::vector<std::pair<int, int>> inkBands(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& ink) {
  std::vector<std::pair<int, int>> bands;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    bool any = false;
    for (int x = r.left(); x <= r.right() && !any; ++x) any = ink(img.pixel(x, y));
    if (!any) continue;
    if (!bands.empty() && bands.back().second == y - r.top() - 1)
      bands.back().second = y - r.top();
    else
      bands.push_back({y - r.top(), y - r.top()});
  }
  return bands;
}

TEST(Captions, TheLinesOfAWrappedLabelNeverTouch) {
  // Lines full of the characters that reach furthest up and down in each face: between one
  // line's ink and the next a row stays free, so every line is a band of its own.
  Program p;
  const char* form = R"(
Form size=9000,6000 back=&HFFFFFF
Label Hei at=0,0,4335,1575 font=黑体,10.5 fore=&H0 back=&HFFFFFF wrap caption="（2）键盘上的1、2、3、4、5、6、7、8、9、0、-、=键可以代替第1至第12组的抢答器；本系统自带的抢答器设置好后，也可以与其他厂家的抢答器配合使用。"
Label Song at=4500,0,4335,1575 font=宋体,12,bold fore=&H0 back=&HFFFFFF wrap caption="（键盘器）【题目】《答案》（键盘器）【题目】《答案》（键盘器）【题目】《答案》（键盘器）【题目】"
Label Kai at=0,1800,4335,1575 font=楷体_GB2312,14.25,bold fore=&H0 back=&HFFFFFF wrap caption="第1组（抢答器）第2组（抢答器）第3组（抢答器）第4组（抢答器）"
Label Arial at=4500,1800,4335,1575 font=Arial,12 fore=&H0 back=&HFFFFFF wrap caption="Jump quickly: the judge's gavel, bright flags and (quite) hefty prizes"
)";
  p.screen("main", form);
  p.show("main");
  const QImage img = gui::renderScreen(p.gui, "main");
  ASSERT_FALSE(img.isNull());
  // A band taller than a line and a half is two lines run together.
  const struct {
    const char* label;
    int em;  // the font's size in pixels
  } cases[] = {{"Hei", 14}, {"Song", 16}, {"Kai", 19}, {"Arial", 16}};
  for (const auto& c : cases) {
    const QRect r = p.widget("main", c.label)->geometry();
    const auto bands = inkBands(img, r, [](QRgb px) { return qGray(px) < 204; });
    EXPECT_GE(bands.size(), 2u) << c.label;
    for (const auto& [first, last] : bands) EXPECT_LE(last + 1 - first, c.em * 3 / 2) << c.label << " " << first;
  }
}

TEST(Captions, TheConsolesSecondNoteReadsAsFourSeparateLines) {
  guitest::Show show("zhujm");
  QWidget* note = show.g.widget("zhujm", "Label8");
  ASSERT_TRUE(gui::showsInWindow(note));
  const QImage img = gui::renderScreen(show.g, "zhujm");
  ASSERT_FALSE(img.isNull());
  QRect r(note->mapTo(show.g.window("zhujm"), QPoint(0, 0)), note->size());
  // The emblem's gold ring reaches into the note's left edge: only the note's own columns count.
  QWidget* emblem = show.g.widget("zhujm", "Image1");
  r.setLeft(std::max(r.left(), emblem->mapTo(show.g.window("zhujm"), QPoint(emblem->width(), 0)).x()));
  // Yellow on the panel's dark red: the green channel is the caption's alone.
  const auto bands = inkBands(img, r, [](QRgb px) { return qGreen(px) >= 51; });
  EXPECT_EQ(bands.size(), 4u);
}

}  // namespace
