// Input through real widgets reaches the runtime, and the windows follow the screens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "gui/control_views.h"
#include "harness.h"

using guitest::Program;

namespace {

// Positions and sizes are in units of 15 to a pixel, so B1 at 300,300 with size 1500,600 starts at
// pixel 20,20 and is 100 by 40 pixels. Several tests lean on details here: maxlen=4 on T1, the
// label standing between P1 and O1 in the Tab order, and m4 being a top-level item without a
// submenu.
const char* kConsole = R"(
Form caption="控制台" size=6000,4500 back=&HFFFFFF style=sizable
Button B1 at=300,300,1500,600 caption="确定" graphical picture=art:correct
Button Off at=300,1200,1500,600 caption="停用" disabled
TextBox T1 at=2100,300,2400,450 maxlen=4
TextBox P1 at=2100,900,2400,450 pw=*
Label Name at=2100,1500,2400,450 caption="组名"
Option O1 at=300,2100,1500,300 caption="甲"
Option O2 at=300,2400,1500,300 caption="乙"
ScrollBar S1 at=5400,300,255,3000 min=0 max=100 small=1 large=10
Menu m1 caption="顺序"
Menu m2 in=m1 caption="确定"
Menu m3 in=m1 caption="取消"
Menu m4 caption="结束"
)";

struct Console : Program {
  std::vector<std::string> log;
  // The table and handlers have to be registered before show(), because the wiring lambda runs
  // from the screen's load(). It runs again on each load, so a reloaded screen gets its handlers
  // back.
  Console() {
    screen("console", kConsole, [this](rt::Screen& s) {
      // Off gets a handler as well, so an empty log after clicking it means the disabled state
      // held the click back, not that nobody was listening. The pointer n is captured by value and
      // points at a string literal, so it stays valid after the loop.
      for (const char* n : {"B1", "Off", "Name", "O1"})
        s.ctl(n).onClick = [this, n] { log.push_back(std::string("click ") + n); };
      s.ctl("Name").onDblClick = [this] { log.push_back("dbl Name"); };
      // The value is read when the handler runs, so the logged number also shows that the runtime
      // had the new value before it reported the change.
      s.ctl("S1").onChange = [this, &s] { log.push_back("scroll " + std::to_string(s.ctl("S1").value())); };
      s.menuNamed("m1").onClick = [this] { log.push_back("drop 顺序"); };
      s.menuNamed("m2").onClick = [this] { log.push_back("menu 确定"); };
      s.menuNamed("m4").onClick = [this] { log.push_back("menu 结束"); };
    });
    show("console");
  }
  // Looks the screen up afresh on each call and dereferences the result, so it may be called only
  // while "console" is loaded.
  rt::Screen& s() { return *app.find("console"); }
  QWidget* w(const char* c) { return widget("console", c); }
  QWidget* stage() { return window("console")->stage(); }
  // Gives the centre in stage coordinates, the system clickAt() expects.
  QPoint at(const char* c) { return centreOf(w(c), stage()); }
  QAction* action(const char* menu) { return window("console")->menuAction(s().menuNamed(menu)); }
};

TEST(Clicks, PressAndReleaseOnAControlIsItsClick) {
  struct Case {
    const char* name;
    const char* control;
    // Counted in pixels from the control's centre. The 300 of the third case is well past B1,
    // which is only 100 pixels wide.
    QPoint releaseOffset;
    std::vector<std::string> log;
  } cases[] = {
      {"button", "B1", QPoint(0, 0), {"click B1"}},
      {"label", "Name", QPoint(0, 0), {"click Name"}},
      {"released elsewhere", "B1", QPoint(300, 0), {}},
      {"disabled button", "Off", QPoint(0, 0), {}},
  };
  for (const Case& c : cases) {
    // A fresh program for each case keeps one case's clicks out of the next one's log.
    Console p;
    QPoint at = p.at(c.control);
    // clickAt() sends the release to the widget that took the press, with the point mapped into
    // that widget. The "released elsewhere" case therefore gives B1 a release outside its own
    // bounds, as Qt's mouse grab would.
    p.clickAt("console", at, at + c.releaseOffset);
    EXPECT_EQ(p.log, c.log) << c.name;
  }
}

TEST(Clicks, DoubleClickOnALabelIsItsDoubleClickAndOnAButtonASecondClick) {
  Console p;
  for (const char* c : {"Name", "B1"}) {
    QWidget* target = p.w(c);
    // These events go straight to the widget, so the point is in its own coordinates and not the
    // stage's.
    QPoint mid = target->rect().center();
    Program::mouse(target, QEvent::MouseButtonPress, mid);
    Program::mouse(target, QEvent::MouseButtonRelease, mid);
    // Qt delivers the second press of a double click as MouseButtonDblClick, not as another press.
    // The label reports it as its double click and its last release adds nothing, while the button
    // takes it as a press that the last release completes, hence two clicks.
    Program::mouse(target, QEvent::MouseButtonDblClick, mid);
    Program::mouse(target, QEvent::MouseButtonRelease, mid);
  }
  EXPECT_EQ(p.log, (std::vector<std::string>{"click Name", "dbl Name", "click B1", "click B1"}));
}

TEST(Clicks, OptionButtonsShowTheRuntimesChoice) {
  Console p;
  // O2 is chosen first so that clicking O1 has to take the choice away from it. Both the runtime's
  // state and the widgets' are checked below, since either could lag behind the other.
  p.clickAt("console", p.at("O2"));
  p.clickAt("console", p.at("O1"));
  EXPECT_TRUE(p.s().ctl("O1").checked());
  EXPECT_FALSE(p.s().ctl("O2").checked());
  EXPECT_TRUE(static_cast<QAbstractButton*>(p.w("O1"))->isChecked());
  EXPECT_FALSE(static_cast<QAbstractButton*>(p.w("O2"))->isChecked());
}

TEST(Keys, TypedKeysGoToTheRuntimesFocusedBox) {
  Console p;
  p.clickAt("console", p.at("T1"));
  ASSERT_EQ(p.s().focus(), &p.s().ctl("T1"));
  EXPECT_EQ(p.window("console")->focusWidget(), p.w("T1"));  // the caret shows there
  // Keys sent to any widget of the window reach the runtime, not that widget.
  Program::type(p.w("B1"), QStringLiteral("ab"));
  // With "ab" already in the box, c and 甲 fill it and d and e are dropped. The limit counts
  // characters, not bytes: "abc甲" is six bytes in UTF-8.
  Program::type(p.w("T1"), QStringLiteral("c甲de"));  // the box holds four characters
  EXPECT_EQ(p.s().ctl("T1").text(), "abc甲");
  // One Backspace has to remove all three bytes of 甲.
  Program::key(p.w("T1"), Qt::Key_Backspace);
  EXPECT_EQ(p.s().ctl("T1").text(), "abc");
  auto* edit = static_cast<QLineEdit*>(p.w("T1"));
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_EQ(edit->cursorPosition(), 3);

  p.clickAt("console", p.at("P1"));
  // The keys go to the window itself this time. They must land in P1, where the runtime keeps the
  // real text and the widget holds only the mask, and T1 must stay as it was.
  Program::type(p.window("console"), QStringLiteral("pw1"));
  EXPECT_EQ(p.s().ctl("P1").text(), "pw1");
  EXPECT_EQ(static_cast<QLineEdit*>(p.w("P1"))->text(), QStringLiteral("***"));
  EXPECT_EQ(p.s().ctl("T1").text(), "abc");
}

TEST(Keys, SpecialKeysArriveAsTheirCharacters) {
  struct Case {
    int key;
    char32_t expected;
  } cases[] = {{Qt::Key_Backspace, U'\b'},
               {Qt::Key_Delete, 0x7f},
               {Qt::Key_Return, U'\r'},
               {Qt::Key_Enter, U'\r'},
               {Qt::Key_Escape, 0x1b}};
  for (const Case& c : cases) {
    Console p;
    std::vector<char32_t> seen;
    // The preview gets the character by reference; it records it and then sets it to zero.
    p.s().onKeyPreview = [&](char32_t& ch) { seen.push_back(ch), ch = 0; };
    // The key event carries no text, so the expected character can come only from the key code. It
    // is sent to a label, which takes no typing of its own.
    Program::key(p.w("Name"), c.key);
    Program::key(p.w("Name"), Qt::Key_Shift);  // a key that types nothing
    // Comparing the whole vector also proves that Shift added no entry.
    EXPECT_EQ(seen, std::vector<char32_t>{c.expected}) << c.key;
  }
}

TEST(Keys, TabMovesTheRuntimesFocusAndCaretKeysItsCaret) {
  Console p;
  p.clickAt("console", p.at("T1"));
  Program::type(p.w("T1"), QStringLiteral("abc"));
  // Tab skips the label; Shift+Tab comes in either as Backtab or as Tab with Shift.
  struct Step {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;
  } steps[] = {{Qt::Key_Tab, Qt::NoModifier, "P1"},
               {Qt::Key_Tab, Qt::NoModifier, "O1"},
               {Qt::Key_Backtab, Qt::ShiftModifier, "P1"},
               {Qt::Key_Tab, Qt::ShiftModifier, "T1"}};
  // The focus goes T1, P1, O1, then back to P1 and T1. Each event carries a tab character as its
  // text, so a box that took it for typing would show it in the check after the loop.
  for (const Step& st : steps) {
    Program::key(p.window("console"), st.key, QStringLiteral("\t"), st.modifiers);
    EXPECT_EQ(p.s().focus(), &p.s().ctl(st.focus)) << st.focus;
  }
  EXPECT_EQ(p.window("console")->focusWidget(), p.w("T1"));  // the caret shows there
  EXPECT_EQ(p.s().ctl("T1").text(), "abc");                  // no tab character typed anywhere
  // Home and x make "xabc", which just fits the four characters allowed. End and Left put the
  // caret before c, Backspace removes b, and Right moves the caret past c to position 3 of "xac".
  Program::key(p.w("T1"), Qt::Key_Home);
  Program::type(p.w("T1"), QStringLiteral("x"));
  Program::key(p.w("T1"), Qt::Key_End);
  Program::key(p.w("T1"), Qt::Key_Left);
  Program::key(p.w("T1"), Qt::Key_Backspace);
  Program::key(p.w("T1"), Qt::Key_Right);
  EXPECT_EQ(p.s().ctl("T1").text(), "xac");
  EXPECT_EQ(static_cast<QLineEdit*>(p.w("T1"))->cursorPosition(), 3);
}

// A text with bytes that are no UTF-8 (a file written in another encoding): each such byte is one
// character to the caret as it is to the editing, so the caret keys reach the text's end and
// what is typed there goes after the last character.
TEST(Keys, TheCaretCountsTheCharactersOfATextWithStrayBytes) {
  // U+FFFD, the replacement character, is what a stray byte is expected to show as. In the last
  // case E5 8F is the start of a three-byte character, and the two bytes together count as one.
  const char32_t bad = 0xFFFD;
  struct Case {
    const char* what;
    std::string text;
    std::u32string shown;
  } cases[] = {
      {"a stray continuation byte", "\x80pq", {bad, 'p', 'q'}},
      {"continuation bytes after a whole character", "\xC3\xA9\xA9", {0xE9, bad}},
      {"a character cut short", "a\xE5\x8F", {'a', bad}},
  };
  for (const Case& c : cases) {
    Console p;
    // Set inside run() so that the widgets are synced with the new text before the click places
    // the caret.
    p.run([&] {
      rt::Control& box = p.s().ctl("T1");
      // The first case ends with five characters, one more than the table's maxlen=4 would let in.
      box.maxLength = 0;  // room for what is typed below
      box.setText(c.text);
    });
    p.clickAt("console", p.at("T1"));
    Program::type(p.w("T1"), QStringLiteral("z"));  // the caret at the end, where the click left it
    Program::key(p.w("T1"), Qt::Key_Home);
    Program::key(p.w("T1"), Qt::Key_End);
    Program::key(p.w("T1"), Qt::Key_Left);
    Program::type(p.w("T1"), QStringLiteral("y"));  // before the "z"
    const std::u32string expected = c.shown + U"yz";
    // The text is compared as UTF-8 with U+FFFD encoded in full, so after the typing the stray
    // bytes themselves are no longer in the box.
    EXPECT_EQ(p.s().ctl("T1").text(), QString::fromStdU32String(expected).toStdString()) << c.what;
    auto* edit = static_cast<QLineEdit*>(p.w("T1"));
    // The caret stands between y and z, one short of the end: position 4 of 5 in the first case.
    // QLineEdit counts UTF-16 units, which equals the character count here because no character
    // needs a surrogate pair.
    EXPECT_EQ(edit->cursorPosition(), int(expected.size()) - 1) << c.what;
  }
}

TEST(Menus, ChoosingAnItemRunsItsHandler) {
  Console p;
  QMenuBar* bar = p.window("console")->menuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisibleTo(p.window("console")));
  QAction* drop = p.action("m1");
  ASSERT_NE(drop->menu(), nullptr);
  EXPECT_EQ(drop->text(), QStringLiteral("顺序"));
  // No menu is really opened; emitting the signal by hand stands for the drop-down, and that is
  // what runs m1's handler.
  emit drop->menu()->aboutToShow();
  p.action("m2")->trigger();
  p.action("m4")->trigger();  // a top-level item acts at once
  EXPECT_EQ(p.log, (std::vector<std::string>{"drop 顺序", "menu 确定", "menu 结束"}));
}

TEST(Menus, ItemsFollowTheirCaptionsAndFlags) {
  Console p;
  // All four changes are made in one event, and the sync at the end of run() carries them to the
  // actions read below.
  p.run([&] {
    p.s().menuNamed("m2").caption = "本场竞赛结束";
    p.s().menuNamed("m2").enabled = false;
    p.s().menuNamed("m3").visible = false;
    p.s().menuNamed("m4").checked = true;
  });
  EXPECT_EQ(p.action("m2")->text(), QStringLiteral("本场竞赛结束"));
  EXPECT_FALSE(p.action("m2")->isEnabled());
  EXPECT_FALSE(p.action("m3")->isVisible());
  EXPECT_TRUE(p.action("m4")->isChecked());
  p.action("m2")->trigger();  // disabled: nothing happens
  EXPECT_TRUE(p.log.empty());
  // An item added by code appears in its menu and can be chosen.
  p.run([&] { p.s().addMenu("m5", "再来", &p.s().menuNamed("m1")).onClick = [&] { p.log.push_back("menu 再来"); }; });
  // The action can be looked up only now, after run() has synced the windows with the new item.
  ASSERT_NE(p.action("m5"), nullptr);
  p.action("m5")->trigger();
  EXPECT_EQ(p.log, std::vector<std::string>{"menu 再来"});
}

TEST(ScrollBars, UserMovesChangeTheValue) {
  Console p;
  auto* bar = static_cast<QScrollBar*>(p.w("S1"));
  // Acts as a user's page step would, not as a value set by code. The step comes from large=10 in
  // the table, so the value goes from 0 to 10.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(p.s().ctl("S1").value(), 10);
  EXPECT_EQ(p.log, std::vector<std::string>{"scroll 10"});
}

TEST(Windows, TitleBarCloseAsksTheScreen) {
  for (bool closable : {true, false}) {
    Console p;
    // The cast holds because Program::screen() builds each screen as a TableScreen, whose
    // closeRequested() returns this flag.
    static_cast<guitest::TableScreen&>(p.s()).closable = closable;
    QCloseEvent e;
    QApplication::sendEvent(p.window("console"), &e);
    // A QCloseEvent starts out accepted, so this shows that the window refused it even when the
    // screen agrees to close. The window goes because its screen is unloaded, not through Qt's own
    // closing.
    EXPECT_FALSE(e.isAccepted());
    EXPECT_EQ(p.app.isLoaded("console"), !closable);
    EXPECT_EQ(p.window("console") != nullptr, !closable);
  }
}

TEST(Windows, ScreensThatGoLoseTheirWindows) {
  Program p;
  p.screen("a", "Form size=3000,3000\nButton Go at=0,0,1500,600 caption=go\nButton Hide at=0,900,1500,600 caption=hide",
           [&](rt::Screen& s) {
             s.ctl("Go").onClick = [&] {
               // The next screen is shown before this one goes, both within a single click event.
               p.app.show("b");
               p.app.unload("a");
             };
             s.ctl("Hide").onClick = [&] {
               p.app.show("b");
               p.app.hide("a");
             };
           });
  p.screen("b", "Form size=3000,3000\nLabel L at=0,0,1500,600 caption=b");
  p.show("a");
  // The window may be deleted while the test waits, and QPointer then turns null instead of
  // dangling. The Gui forgets the window at once, but the widget itself can stay on the display a
  // little longer.
  QPointer<QWidget> aw = p.window("a");
  // Pixel 10,10 lies in Go, which covers 100 by 40 pixels from the corner. Hide starts at 900
  // units, which is pixel row 60, so the later click at 10,70 lands in it.
  p.clickAt("a", QPoint(10, 10));
  EXPECT_EQ(p.window("a"), nullptr);
  ASSERT_NE(p.window("b"), nullptr);
  EXPECT_TRUE(p.window("b")->isVisible());
  // The last window goes once the next one is on the display.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !aw || !aw->isVisible(); }, 10000));

  p.show("a");
  p.clickAt("a", QPoint(10, 70));  // hidden, not unloaded: the window stays for its return
  ASSERT_NE(p.window("a"), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !p.window("a")->isVisible(); }, 10000));
  p.show("a");
  EXPECT_TRUE(p.window("a")->isVisible());
}

// A screen unloaded and loaded afresh, in one event or in two ticks in a row, gets a new window
// showing the fresh screen's state.
TEST(Windows, AScreenLoadedAfreshGetsAFreshWindow) {
  for (int reloadTick : {1, 2}) {
    Program p;
    int ticks = 0;
    p.screen("clock", "Form size=1500,1500\nTimer T interval=100 on", [&](rt::Screen& s) {
      s.timer("T").onTick = [&] {
        ++ticks;
        // The unload has to come before the show: with reloadTick 1 both happen in the same tick,
        // and the board must be gone before it is loaded again.
        if (ticks == 1) p.app.unload("board");
        if (ticks == reloadTick) p.app.show("board");
      };
    });
    p.screen("board", "Form size=3000,1500\nLabel Score at=0,0,1500,600 caption=0");
    p.show("clock");
    rt::Screen& board = p.show("board");
    // Differs from the table's caption of 0, so a stale window or leftover state would show as 25
    // at the end. The board reference must not be used once the first tick has unloaded that
    // screen.
    p.run([&] { board.ctl("Score").setText("25"); });
    // Kept only to compare addresses; it is never dereferenced after the clock advances.
    QWidget* before = p.window("board");
    EXPECT_EQ(static_cast<QLabel*>(p.widget("board", "Score"))->text(), QStringLiteral("25"));
    // At an interval of 100 the timer fires at 100 and 200, and the third tick at 300 is not
    // reached.
    p.gui.advance(250);
    ASSERT_EQ(ticks, 2);
    ASSERT_NE(p.window("board"), nullptr) << reloadTick;
    EXPECT_NE(p.window("board"), before) << reloadTick;
    EXPECT_EQ(static_cast<QLabel*>(p.widget("board", "Score"))->text(), QStringLiteral("0")) << reloadTick;
  }
}

TEST(Windows, StackingFollowsTheRuntimesOrderAndEndingHidesAll) {
  Program p;
  p.screen("a", "Form size=1500,1500");
  p.screen("b", "Form size=1500,1500");
  p.show("a");
  p.show("b");
  EXPECT_TRUE(p.window("a")->isVisible());
  EXPECT_TRUE(p.window("b")->isVisible());
  p.run([&] { p.app.endProgram(); });
  // Ending the program hides the windows but keeps them: both lookups must still return a window
  // here.
  EXPECT_FALSE(p.window("a")->isVisible());
  EXPECT_FALSE(p.window("b")->isVisible());
}

// A borderless screen centred on the display and as big as it (the splash) covers it to its last
// column and row; a smaller one stands in the middle, its spare pixels split evenly.
TEST(Windows, ACentredScreenTheDisplaysSizeCoversIt) {
  // The application must exist before the display can be asked for its size, and no Program has
  // been built yet to create it.
  guitest::qapp();
  const QRect display = QGuiApplication::primaryScreen()->geometry();
  struct Case {
    int width, height;
  } cases[] = {{display.width(), display.height()}, {display.width() - 100, display.height() - 51}};
  for (const Case& c : cases) {
    gui::Options options;
    options.placeWindows = true;  // as the program places its windows
    Program p("/nonexistent-program-dir", options);
    // Multiplied by 15 to turn pixels into the table's units, so the window should come out at
    // exactly c.width by c.height.
    p.screen("splash", "Form style=borderless pos=centre size=" + std::to_string(c.width * 15) + "," +
                           std::to_string(c.height * 15) + " back=&H0");
    p.show("splash");
    const QRect expected(display.left() + (display.width() - c.width) / 2,
                         display.top() + (display.height() - c.height) / 2, c.width, c.height);
    const QRect placed = p.window("splash")->geometry();
    EXPECT_EQ(placed, expected) << c.width << "x" << c.height << " placed at " << placed.x() << "," << placed.y();
  }
}

}  // namespace
