// How a screen looks: places, colours, fonts, stacking, pictures, window styles and renders.
#include "gui/look.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include "gui/art.h"
#include "gui/control_views.h"
#include "gui/text.h"
#include "harness.h"

using guitest::Program;

namespace {

// Places are twips, fifteen to a pixel, given as left, top, width, height and counted from the
// container named by in=. Colours are written blue, green, red, so &HC0 is a dark red. The lower
// controls overlap on purpose: in pixels Over covers 320..419 by 180..219, Under 360..459 by
// 200..239 and Behind 280..339 by 170..199. The click and colour points in the tests below are
// picked from these numbers, so moving a control here means recomputing them.
const char* kMain = R"(
Form caption="测试" size=7335,4275 back=&HC0 style=borderless
Frame Frame1 at=120,120,7080,2400 back=&HC0
Label L1 in=Frame1 at=1080,960,4815,720 font=楷体_GB2312,36,bold fore=&HFFFF back=&HC0 caption="标题"
Label Over at=4800,2700,1500,600 back=&HFF caption="前"
Label Under at=5400,3000,1500,600 back=&HFF00 caption="后"
Picture Behind at=4200,2550,900,450 back=&HFF0000
Label Frac at=1000.5,22.4,300,300 caption="x"
Label Grow at=150,3600,300,300 autosize caption="a caption much wider than its label"
TextBox Memo at=150,2700,1500,1000 multiline
Image Missing at=3000,2700,600,600 picture=/nonexistent/tile.bmp stretch
Check C1 at=3000,3400,1500,300 caption="选中"
ScrollBar S1 at=6900,2700,255,1200 min=0 max=100 small=1 large=10
Video V1 at=3700,2700,600,600
Timer Timer1 interval=150 on
)";

// QColor built from a QRgb drops the alpha, so the result compares equal to the opaque colours the
// tests expect.
QColor pixel(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

TEST(ScreenLook, ControlsLieAtTheirPlaceInPixels) {
  Program p;
  p.screen("main", kMain);
  p.show("main");
  struct Case {
    const char* control;
    QRect expected;  // in its container
  } cases[] = {
      {"Frame1", QRect(8, 8, 472, 160)},
      {"L1", QRect(72, 64, 321, 48)},  // inside the frame
      {"Over", QRect(320, 180, 100, 40)},
      {"Frac", QRect(67, 1, 20, 20)},  // fractional twips round to the nearest pixel edge
  };
  // Edges are rounded, not sizes. Frac starts at 1000.5 / 15 = 66.7, so 67, and ends at 1300.5 /
  // 15 = 86.7, so 87, which leaves a width of 20; its top, 22.4 / 15 = 1.49, becomes 1.
  for (const Case& c : cases) EXPECT_EQ(p.widget("main", c.control)->geometry(), c.expected) << c.control;
  // L1's expected 72,64 counts from the frame's corner, which holds only while its widget is a
  // child of the frame's widget.
  EXPECT_EQ(p.widget("main", "L1")->parentWidget(), p.widget("main", "Frame1"));
  // The form's size is its client area: 7335 / 15 = 489 and 4275 / 15 = 285.
  EXPECT_EQ(p.window("main")->stage()->size(), QSize(489, 285));
}

// A plain value holds red in its low byte, so 0x336699 is red 0x99, green 0x66, blue 0x33. With
// the top bit set the low byte is a system colour index instead, looked up in a fixed palette that
// does not depend on the desktop's theme. Index 0x33 lies past those Windows defines and is
// expected as mid grey.
TEST(ScreenLook, ColoursMapFromBgrAndSystemColours) {
  struct Case {
    rt::Colour colour;
    QColor expected;
  } cases[] = {
      {0xFF, QColor(255, 0, 0)},
      {0xFF00, QColor(0, 255, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0x336699, QColor(0x99, 0x66, 0x33)},
      {0x8000000F, QColor(0xF0, 0xF0, 0xF0)},
      {0x80000005, QColor(255, 255, 255)},
      {0x80000012, QColor(0, 0, 0)},
      {0x80000000, QColor(0xC8, 0xC8, 0xC8)},
      {0x8000000A, QColor(0xB4, 0xB4, 0xB4)},
      {0x80000007, QColor(0, 0, 0)},        // menu text: the extra round's question panel
      {0x80000009, QColor(255, 255, 255)},  // caption text
      {0x80000033, QColor(0x80, 0x80, 0x80)},
  };
  // Hex output makes a failure name the colour as the table writes it.
  for (const Case& c : cases) EXPECT_EQ(gui::colourOf(c.colour), c.expected) << std::hex << c.colour;
}

TEST(ScreenLook, ChineseFacesKeepTheirNameAndFallBackToAnInstalledCjkFace) {
  // This test makes no Program, and Qt needs its application object before fonts can be resolved.
  guitest::qapp();
  rt::Font f;
  f.name = "楷体_GB2312";
  f.size = 36;
  f.bold = true;
  // Point sizes become pixels at 96 to the inch: 36 * 96 / 72 = 48, and 10.5 gives exactly 14. The
  // asked name must stay first in the family list, with the installed face after it to supply
  // glyphs when the first is absent.
  QFont q = gui::fontOf(f);
  ASSERT_GE(q.families().size(), 2);
  EXPECT_EQ(q.families().front(), QStringLiteral("楷体_GB2312"));
  EXPECT_TRUE(q.families().contains(QStringLiteral("WenQuanYi Zen Hei")));
  EXPECT_EQ(q.pixelSize(), 48);
  EXPECT_TRUE(q.bold());
  f.size = 10.5;
  EXPECT_EQ(gui::fontOf(f).pixelSize(), 14);
  // The face really draws Chinese: the resolved family has the glyphs.
  EXPECT_TRUE(QFontMetrics(q).inFontUcs4(U'标'));
}

// Labels lie behind the windows of their container, and within each layer earlier in the design
// lies in front: seen in the render and in where a click lands.
TEST(ScreenLook, EarlierControlsLieInFrontWithinEachLayer) {
  Program p;
  std::vector<std::string> clicked;
  // The handlers are attached while the screen is set up. Each captures n by value, since the loop
  // variable is gone by the time a click arrives.
  p.screen("main", kMain, [&](rt::Screen& s) {
    for (const char* n : {"Over", "Under", "Frame1", "L1", "Behind"})
      s.ctl(n).onClick = [&clicked, n] { clicked.push_back(n); };
  });
  p.show("main");
  // The colours are read from this one render, taken before the first click, while the receivers
  // come from live clicks at the same points; the two must agree on which control is in front.
  QImage img = gui::renderScreen(p.gui, "main");
  ASSERT_FALSE(img.isNull());
  struct Case {
    QPoint at;
    QColor colour;
    const char* receiver;
  } cases[] = {
      {QPoint(380, 210), QColor(255, 0, 0), "Over"},    // where both lie
      {QPoint(410, 185), QColor(255, 0, 0), "Over"},    // only the earlier
      {QPoint(440, 232), QColor(0, 255, 0), "Under"},   // only the later
      {QPoint(330, 190), QColor(0, 0, 255), "Behind"},  // a picture box designed after the label
      {QPoint(20, 20), QColor(0xC0, 0, 0), "Frame1"},   // the frame's own area
      {QPoint(360, 90), QColor(0xC0, 0, 0), "L1"},      // a label inside the frame, past its text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel(img, c.at.x(), c.at.y()), c.colour) << c.receiver;
    // Cleared before each click and not after it, so the list still holds the last row's receiver
    // when the loop ends.
    clicked.clear();
    p.clickAt("main", c.at);
    EXPECT_EQ(clicked, std::vector<std::string>{c.receiver});
  }
  // The point is left of and above Frame1, which starts at 8,8. No handler may run, so the list
  // must still be the single L1 left by the last row.
  p.clickAt("main", QPoint(2, 2));  // the bare screen is nobody's
  EXPECT_EQ(clicked, std::vector<std::string>{"L1"});
}

// Pieces of ink in a picture (dark pixels joined side by side).
int inkPieces(const QImage& img) {
  // A flood fill: each unseen ink pixel starts a new piece, and the inner loop marks everything
  // reachable from it through the four side neighbours. Pixels that meet only at a corner count as
  // separate pieces.
  const int w = img.width(), h = img.height();
  std::vector<char> seen(std::size_t(w) * h, 0);
  auto ink = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
  int pieces = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      // A pixel already marked belongs to a piece counted earlier; skipping it is what keeps a
      // piece from being counted again.
      if (seen[std::size_t(y0) * w + x0] || !ink(x0, y0)) continue;
      ++pieces;
      // An explicit stack, so a piece of many thousand pixels does not turn into calls nested as
      // deep.
      std::vector<QPoint> todo{QPoint(x0, y0)};
      seen[std::size_t(y0) * w + x0] = 1;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + d;
          // The bounds come before the lookup below, which would otherwise index outside the
          // vector or wrap into a neighbouring row.
          if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
          char& s = seen[std::size_t(q.y()) * w + q.x()];
          if (s || !ink(q.x(), q.y())) continue;
          // Marked when pushed, not when popped, so a pixel next to several others enters the
          // stack only once.
          s = 1;
          todo.push_back(q);
        }
      }
    }
  return pieces;
}

// A group marker's digits sit inside its circle without touching it: the circle and each digit
// are pieces of ink of their own.
TEST(ScreenLook, GroupMarkersKeepTheirDigitsInsideTheCircle) {
  guitest::qapp();
  struct Case {
    const char* marker;
    int pieces;
  } cases[] = {{"①", 2}, {"⑦", 2}, {"⑩", 3}};
  rt::Font f;
  f.name = "宋体";
  f.size = 105;  // the round screens' current-group marker
  f.bold = true;
  // ① gives the circle and one digit, two pieces; ⑩ gives the circle, the 1 and the 0, three. A
  // digit touching the circle merges with it and lowers the count.
  for (const Case& c : cases) {
    QImage img(260, 260, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished with the image before the
      // pixels are read.
      QPainter p(&img);
      p.setPen(Qt::black);
      gui::drawCaptionText(p, QRectF(10, 10, 240, 240), QString::fromUtf8(c.marker), gui::fontOf(f), Qt::AlignLeft,
                           false, gui::VAlign::Top);
    }
    EXPECT_EQ(inkPieces(img), c.pieces) << c.marker;
  }
}

TEST(ScreenLook, HiddenControlsAndTheirContentsAreNotShown) {
  Program p;
  p.screen("main", kMain);
  rt::Screen& s = p.show("main");
  EXPECT_TRUE(gui::showsInWindow(p.widget("main", "Over")));
  // Changes go through run, after which the widgets are brought in line with their controls. L1's
  // own visible flag is left alone here; it vanishes only because its frame does.
  p.run([&] {
    s.ctl("Over").visible = false;
    s.ctl("Frame1").visible = false;
  });
  EXPECT_FALSE(gui::showsInWindow(p.widget("main", "Over")));
  EXPECT_FALSE(gui::showsInWindow(p.widget("main", "L1")));  // lies in the hidden frame
  p.run([&] { s.ctl("Over").visible = true; });
  EXPECT_TRUE(gui::showsInWindow(p.widget("main", "Over")));
}

// A hidden button takes no click where it stood; a text box in a hidden frame is hidden outright
// (it must give up the keyboard), and every control comes back where it was.
TEST(ScreenLook, HiddenControlsTakeNoClicksAndComeBackInPlace) {
  Program p;
  int clicks = 0;
  p.screen("main", R"(
Form caption="主" size=6000,4000 back=&HFFFFFF style=sizable
Button B1 at=300,300,1500,600 caption="按钮"
Frame F1 at=300,1200,2400,1500 caption="框"
TextBox T1 in=F1 at=200,400,1500,450 text="甲"
Frame F2 at=3000,1200,2400,1500 caption="框二"
Label L2 in=F2 at=200,400,1500,300 caption="乙"
)",
           [&](rt::Screen& s) { s.ctl("B1").onClick = [&] { ++clicks; }; });
  rt::Screen& s = p.show("main");
  gui::ScreenWindow* w = p.window("main");
  // Taken while the button shows, so that both clicks, hidden and shown again, land on the same
  // point.
  const QPoint b1 = Program::centreOf(p.widget("main", "B1"), w->stage());
  const QRect placed = p.widget("main", "L2")->geometry();
  p.run([&] {
    for (const char* c : {"B1", "F1", "F2"}) s.ctl(c).visible = false;
  });
  p.clickAt("main", b1);
  EXPECT_EQ(clicks, 0);
  // The text box is held to Qt's own isVisible, the stricter question, because a widget that Qt
  // still counts as visible could keep the focus. For the label it is enough that it does not show
  // in the window.
  EXPECT_FALSE(p.widget("main", "T1")->isVisible());
  EXPECT_FALSE(gui::showsInWindow(p.widget("main", "L2")));
  p.run([&] {
    for (const char* c : {"B1", "F1", "F2"}) s.ctl(c).visible = true;
  });
  p.clickAt("main", b1);
  // Exactly one: the click made while the button was hidden must not be delivered late either.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(gui::showsInWindow(p.widget("main", "T1")));
  EXPECT_TRUE(gui::showsInWindow(p.widget("main", "L2")));
  EXPECT_EQ(p.widget("main", "L2")->geometry(), placed);
}

TEST(ScreenLook, WidgetsFollowTheirControlsAfterEachEvent) {
  Program p;
  p.screen("main", kMain);
  rt::Screen& s = p.show("main");
  p.run([&] {
    s.ctl("L1").setText("第二题");
    s.ctl("L1").fore = 0xFF0000;
    s.place(s.ctl("Over"), 150, 150, 300, 300);
    s.ctl("C1").setChecked(true);
    s.ctl("Memo").setText("ab\r\ncd");
    // The control counts the line break as two characters, \r and \n, so 4 is the start of the
    // second line. Qt's document holds the break as one, which is why the cursor is expected at 3.
    s.ctl("Memo").caret = 4;  // after the line break
    s.ctl("S1").setValue(40);
  });
  // The static casts here check nothing at run time; they rely on the widget class behind each
  // kind of control and must change along with it.
  auto* l1 = static_cast<QLabel*>(p.widget("main", "L1"));
  EXPECT_EQ(l1->text(), QStringLiteral("第二题"));
  EXPECT_EQ(l1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  // 150 twips are 10 pixels and 300 are 20.
  EXPECT_EQ(p.widget("main", "Over")->geometry(), QRect(10, 10, 20, 20));
  EXPECT_TRUE(static_cast<QCheckBox*>(p.widget("main", "C1"))->isChecked());
  auto* memo = static_cast<QPlainTextEdit*>(p.widget("main", "Memo"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab\ncd"));
  EXPECT_EQ(memo->textCursor().position(), 3);
  EXPECT_EQ(static_cast<QScrollBar*>(p.widget("main", "S1"))->value(), 40);
}

TEST(ScreenLook, AutoSizeLabelsTakeTheWidthOfTheirText) {
  Program p;
  p.screen("main", kMain);
  p.show("main");
  // Designed 300 twips wide, which is 20 pixels. The text is measured with the widget's own font,
  // so the check holds whichever face was resolved.
  QWidget* grow = p.widget("main", "Grow");
  QFontMetrics fm(grow->font());
  EXPECT_GE(grow->width(), fm.horizontalAdvance(QStringLiteral("a caption much wider than its label")));
  EXPECT_GT(grow->width(), 20);
}

TEST(ScreenLook, MissingPicturesAndVideosLeaveTheirControlsEmpty) {
  Program p;
  p.screen("main", kMain);
  rt::Screen& s = p.show("main");
  p.run([&] { s.ctl("V1").setUrl("/nonexistent/case1.mpg"); });
  QImage img = gui::renderScreen(p.gui, "main");
  ASSERT_FALSE(img.isNull());
  // The missing picture draws nothing over the frame's colour beneath it.
  QRect r = p.widget("main", "Missing")->geometry();
  // The picture covers 200..239 by 180..219, below the frame's bottom edge at 168. The form and
  // the frame share the same back colour, so dark red here means nothing was painted.
  EXPECT_EQ(pixel(img, r.center().x(), r.center().y()), QColor(0xC0, 0, 0));
}

TEST(ScreenLook, AVideoFileThatDoesNotDecodeIsNoHarm) {
  Program p;
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("case1.mpg"));
  {
    // The file closes at the end of this block, which flushes the bytes to disk before the control
    // is given the path.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a video at all");
  }
  p.screen("v", "Form size=3000,3000 back=&HFFFFFF\nVideo V1 at=0,0,1500,1500");
  rt::Screen& s = p.show("v");
  p.run([&] { s.ctl("V1").setUrl(file.toStdString()); });
  // Gives work queued by setting the url a turn in the event loop before the video is stopped.
  QCoreApplication::processEvents();
  p.run([&] { s.ctl("V1").stop(); });
  EXPECT_TRUE(p.widget("v", "V1")->isVisible());
  EXPECT_FALSE(gui::renderScreen(p.gui, "v").isNull());
}

TEST(ScreenLook, ScreenRendersToAPngOfItsSize) {
  Program p;
  p.screen("main", kMain);
  p.screen("menus", R"(
Form caption="菜单" size=4500,3000 back=&HFFFFFF style=fixed
Button B1 at=600,600,2400,900 caption="开始" graphical picture=art:start
Menu m1 caption="顺序"
Menu m2 in=m1 caption="确定"
)");
  p.show("main");
  p.show("menus");
  QTemporaryDir dir;
  struct Case {
    const char* screen;
    QSize client;
    bool menuBar;
  } cases[] = {{"main", QSize(489, 285), false}, {"menus", QSize(300, 200), true}};
  for (const Case& c : cases) {
    std::string file = dir.filePath(QString::fromLatin1(c.screen) + ".png").toStdString();
    ASSERT_TRUE(gui::renderScreenToPng(p.gui, c.screen, file)) << c.screen;
    // Read back from disk, so the checks below judge the file written and not a picture in memory.
    QImage img(QString::fromStdString(file));
    ASSERT_FALSE(img.isNull());
    // The form's size leaves the menu bar out: the image of menus is 300 wide and 200 plus the
    // bar's height tall.
    int menuH = c.menuBar ? p.window(c.screen)->menuBar()->height() : 0;
    if (c.menuBar) {
      // A bar of no height would let the size check below pass without any menu in the picture.
      EXPECT_GT(menuH, 10);
    }
    EXPECT_EQ(img.size(), QSize(c.client.width(), c.client.height() + menuH)) << c.screen;
    // Not a blank image: more than one colour.
    QRgb first = img.pixel(0, img.height() - 1);
    // Every third pixel in both directions is compared with the bottom left one, and the search
    // stops at the first that differs.
    bool varied = false;
    for (int y = 0; y < img.height() && !varied; y += 3)
      for (int x = 0; x < img.width() && !varied; x += 3) varied = img.pixel(x, y) != first;
    EXPECT_TRUE(varied) << c.screen;
  }
  EXPECT_FALSE(gui::renderScreenToPng(p.gui, "nosuch", dir.filePath("x.png").toStdString()));
}

TEST(ScreenLook, WindowStylesSetTheWindowKind) {
  Program p;
  struct Case {
    const char* style;
    Qt::WindowType type;
    bool frameless;
    bool fixed;
  } cases[] = {
      {"borderless", Qt::Window, true, false},
      {"sizable", Qt::Window, false, false},
      {"fixed", Qt::Dialog, false, true},
      {"tool", Qt::Tool, false, false},
  };
  for (const Case& c : cases) {
    // Each style gets a screen name of its own, since the windows of earlier rows stay open.
    std::string name = std::string("s_") + c.style;
    p.screen(name, std::string("Form caption=\"") + c.style + "\" size=3000,1500 style=" + c.style);
    p.show(name);
    QWidget* w = p.window(name);
    EXPECT_EQ(w->windowType(), c.type) << c.style;
    EXPECT_EQ(bool(w->windowFlags() & Qt::FramelessWindowHint), c.frameless) << c.style;
    // A fixed window is recognised by its minimum and maximum size being the same.
    EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed) << c.style;
    EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.style));
  }
}

// The built-in faces: each variant in its own colour, greyed when disabled, darker when pressed.
TEST(BuiltInArt, FacesHaveTheirColoursAndStates) {
  guitest::qapp();
  // Paints one face without a caption on a transparent image and samples it at 60,40, a little
  // below the middle. The painter is ended before the pixel is read.
  auto centre = [](std::string_view name, gui::ArtState st) {
    QImage img(120, 60, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    gui::paintArt(painter, QRectF(0, 0, 120, 60), name, QString(), QFont(), st);
    painter.end();
    return QColor(img.pixel(60, 40));
  };
  struct Case {
    const char* name;
    // A plain function pointer, so the conditions in the table must be lambdas that capture
    // nothing.
    bool (*looks)(const QColor&);
  } cases[] = {
      {"correct", [](const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; }},
      {"wrong", [](const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }},
      {"start", [](const QColor& c) { return c.blue() > c.red() + 60; }},
      {"panel", [](const QColor& c) { return c.blue() > c.red() && c.lightness() < 90; }},
      {"banner", [](const QColor& c) { return c.red() > c.blue() + 80 && c.green() > c.blue() + 40; }},
      {"back", [](const QColor& c) { return std::abs(c.red() - c.blue()) < 30 && c.alpha() == 255; }},
      {"anything", [](const QColor& c) { return c.alpha() == 255; }},
  };
  for (const Case& c : cases) {
    QColor normal = centre(c.name, gui::ArtState::Normal);
    EXPECT_TRUE(c.looks(normal)) << c.name << " " << normal.name().toStdString();
    QColor pressed = centre(c.name, gui::ArtState::Pressed);
    EXPECT_LT(pressed.lightness(), normal.lightness()) << c.name;
    // The spread between the strongest and weakest channel measures greyness: 100, 108, 96 has a
    // spread of 12 and still passes.
    EXPECT_LE(std::max({pressed.red(), pressed.green(), pressed.blue()}) -
                  std::min({pressed.red(), pressed.green(), pressed.blue()}),
              12)
        << c.name;  // pressed faces are grey
    // Disabled faces need only be grey; unlike pressed ones, they are not compared with the normal
    // face for lightness.
    QColor off = centre(c.name, gui::ArtState::Disabled);
    EXPECT_LE(std::max({off.red(), off.green(), off.blue()}) - std::min({off.red(), off.green(), off.blue()}), 12)
        << c.name;
  }
  EXPECT_FALSE(gui::programIcon().isNull());
}

}  // namespace
