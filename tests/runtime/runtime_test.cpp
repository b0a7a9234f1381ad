// The screen runtime's contract: change handlers, keys, timers, screen life, stacking, menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "runtime/app.h"
#include "support/memory_store.h"

using namespace rt;

namespace {

struct RuntimeFixture : ::testing::Test {
  testsupport::MemoryStores stores;
  std::unique_ptr<App> app;
  void SetUp() override {
    stores.tables["db"]["t"] = {{{"a", "1"}, {"b", "x"}}, {{"a", "2"}, {"b", "y"}}};
    Services s;
    s.stores = &stores;
    s.fileExists = [](const std::string& p) { return p.find("missing") == std::string::npos; };
    app = std::make_unique<App>(s, "/prog");
  }
};

class TestScreen : public Screen {
 public:
  TestScreen(App& a, const std::string& n) : Screen(a, n) {
    design(R"(
Form caption="t" size=6000,4000
Data D1 table=t
Frame F1 at=1000,1000,3000,2000
TextBox A in=F1 at=0,0,1000,300 bind=D1.a maxlen=3
TextBox B at=0,0,1000,300 bind=D1.b
Label L at=500,100,1000,300 caption="front"
Button K at=0,500,900,300 caption="ok"
Timer T1 interval=100 on
Menu m caption="顺序"
Menu m1 in=m caption="确定"
Menu m2 in=m caption="关闭" disabled
)");
  }
  void load() override {
    ++loads;
    data("D1").databaseName = "db";
  }
  void showingAgain() override { ++showsAgain; }
  int loads = 0;
  int showsAgain = 0;
};

}  // namespace

// The program started with a folder relative to where it was started: every path made below it is
// absolute (a movie's file is checked to lie below the program directory, which a relative
// directory never matched: every movie of the show stayed a quiet panel).
TEST(ProgramDir, ARelativeFolderIsTakenAbsolute) {
  App app(Services{}, "shows/./final/");
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(app.programDir(), (here / "shows/final").string());
  EXPECT_EQ(app.path("x.swf"), (here / "shows/final/x.swf").string());
}

TEST(Values, Conversions) {
  struct Case {
    const char* text;
    double val;
    std::optional<double> strict;
  } cases[] = {
      {"", 0, std::nullopt},     {"abc", 0, std::nullopt}, {"06", 6, 6},      {" 12 ", 12, 12},
      {"-5x", -5, std::nullopt}, {"9e4", 90000, 90000},    {"1.5", 1.5, 1.5}, {"+3", 3, 3},
      {"1e", 1, std::nullopt},   {"-", 0, std::nullopt},   {".5", 0.5, 0.5},  {"100", 100, 100},
  };
  for (auto& c : cases) {
    EXPECT_DOUBLE_EQ(valueOfText(c.text), c.val) << c.text;
    EXPECT_EQ(strictNumber(c.text), c.strict) << c.text;
  }
}

TEST(Values, RoundingRangeAndText) {
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(judgedScore("32760", 10), 32767);
  EXPECT_EQ(judgedScore("-32765", -10), -32768);
  EXPECT_EQ(judgedScore("9e4", 10), 32767);
  EXPECT_EQ(judgedScore("abc", 10), 10);
  EXPECT_EQ(judgedScore("12.5", 0), 12);
  EXPECT_EQ(numberToText(-5), "-5");
  EXPECT_EQ(numberToText(110), "110");
  EXPECT_EQ(rankingText(0), " 0");
  EXPECT_EQ(rankingText(-3), "-3");
  EXPECT_EQ(charCount("口令ab"), 4u);
}

TEST(Values, Utf8Decoding) {
  const char32_t bad = 0xFFFD;
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string points;
  } cases[] = {
      {"ASCII", "ab", U"ab"},
      {"two bytes", "\xC3\xA9", U"\u00E9"},
      {"three bytes", "\xE5\x8F\xA3\xE4\xBB\xA4", U"口令"},
      {"four bytes", "\xF0\x9F\x98\x80!", U"\U0001F600!"},
      {"a stray continuation byte swallows nothing", "\x80pq", {bad, 'p', 'q'}},
      {"continuation bytes after a whole character", "\xC3\xA9\xA9x", {0xE9, bad, 'x'}},
      {"cut short by the end", "a\xE5\x8F", {'a', bad}},
      {"cut short by a new character", "\xE5\x8Fp\xC3", {bad, 'p', bad}},
      {"overlong two-byte form", "\xC0\xAF", {bad, bad}},
      {"overlong three-byte form", "\xE0\x80\xAF", {bad, bad, bad}},
      {"a surrogate", "\xED\xA0\x80", {bad, bad, bad}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
      {"a byte that starts nothing", "\xFFz", {bad, 'z'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codePointsOf(c.bytes), c.points) << c.what;
    EXPECT_EQ(charCount(c.bytes), c.points.size()) << c.what;  // the caret's count
    if (c.points.find(bad) == std::u32string::npos) {
      std::string again;
      for (char32_t cp : c.points) again += utf8Of(cp);
      EXPECT_EQ(again, c.bytes) << c.what;
    }
  }
}

// A long value is shown by its start: never half a character.
TEST(Values, StartCutBeforeAHalfCharacter) {
  const std::string text = "ab口令";  // 2 + 3 + 3 bytes
  const std::pair<std::size_t, std::string> cases[] = {
      {0, ""}, {2, "ab"}, {4, "ab"}, {5, "ab口"}, {7, "ab口"}, {8, text}, {20, text},
  };
  for (const auto& [bytes, start] : cases) EXPECT_EQ(wholeCharsStart(text, bytes), start) << bytes;
}

// The one field splitter of the design tables (commas) and the journal (tabs): every field kept,
// the empty ones too, so that a field's place never shifts.
TEST(Values, SplitKeepsEveryField) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a,", {"", "a", ""}},
      {"宋体, 12 ,bold", {"宋体", " 12 ", "bold"}},
  };
  for (const auto& [text, fields] : cases) EXPECT_EQ(splitAt(text, ','), fields) << text;
  EXPECT_EQ(splitAt("2\tcj.mdb\t\t3", '\t'), (std::vector<std::string>{"2", "cj.mdb", "", "3"}));
}

// A design table that says something the reader cannot take stops the screen being built, and
// the message names the screen, the line, the item and the key: a mistyped number is no 0.
TEST_F(RuntimeFixture, AMistypedDesignLineIsRefusedWhereItStands) {
  struct Case {
    const char* line;
    const char* where;  // item and key
    const char* why;
  } cases[] = {
      {"TextBox T at=0,0,10O0,300", "T at: ", "\"10O0\" is not a number"},
      {"TextBox T at=0,0,,300", "T at: ", "\"\" is not a number"},
      {"TextBox T at=0,0,300", "T at: ", "needs l,t,w,h"},
      {"TextBox T maxlen=3x", "T maxlen: ", "\"3x\" is not a number"},
      {"Label T font=宋体,1O,bold", "T font: ", "\"1O\" is not a number"},
      {"Label T font=宋体,10,heavy", "T font: ", "\"heavy\" is not one of bold, italic, underline"},
      {"Label T fore=&HFFGG00", "T fore: ", "\"&HFFGG00\" is not a colour"},
      {"ScrollBar T value=abc", "T value: ", "\"abc\" is not a number"},
      {"Label T align=middle", "T align: ", "\"middle\" is not one of left, right, center"},
      {"Label T colour=&HFF", "T colour: ", "unknown key"},
      {"Timer T interval=1OO on", "T interval: ", "\"1OO\" is not a number"},
      {"Form size=6000,4OOO", "Form size: ", "\"4OOO\" is not a number"},
      {"Form style=round", "Form style: ", "\"round\" is not one of borderless, fixed, tool, sizable"},
      {"Sprite T at=0,0,1,1", "T ", "unknown kind Sprite"},
  };
  for (const Case& c : cases) {
    Screen s(*app, "typo");
    try {
      s.design(std::string("Label Above at=0,0,100,100\n") + c.line);
      ADD_FAILURE() << c.line << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::string("typo design line 2: ") + c.where + c.why);
    }
  }
  // The same keys written well are taken.
  Screen s(*app, "fine");
  s.design(
      "Form size=6000,4000 style=fixed\nTextBox T at=0,0,1000.5,300 maxlen=3 fore=&HFF font=宋体,10.5,bold\n"
      "Timer T1 interval=100 on");
  EXPECT_DOUBLE_EQ(s.ctl("T").width, 1000.5);
  EXPECT_EQ(s.ctl("T").maxLength, 3);
  EXPECT_EQ(s.ctl("T").fore, 0xFFu);
  EXPECT_DOUBLE_EQ(s.ctl("T").font.size, 10.5);
  EXPECT_TRUE(s.ctl("T").font.bold);
  EXPECT_EQ(s.timer("T1").interval(), 100);
  EXPECT_EQ(s.style, WindowStyle::FixedDialog);
}

TEST_F(RuntimeFixture, ChangeHandlersRunOnlyOnRealChangeAndReenter) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  int changesA = 0;
  Control& a = s.ctl("A");
  Control& b = s.ctl("B");
  a.onChange = [&] {
    ++changesA;
    b.setText("from " + a.text());  // re-enters B's handler at once
  };
  std::string seenInB;
  b.onChange = [&] { seenInB = b.text(); };
  a.setText("7");
  a.setText("7");
  EXPECT_EQ(changesA, 1);
  EXPECT_EQ(seenInB, "from 7");
}

TEST_F(RuntimeFixture, TypedKeysGoThroughPreviewFilterAndMaxLength) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  Control& a = s.ctl("A");
  a.setText("");
  std::string preview;
  s.onKeyPreview = [&](char32_t& c) {
    preview += static_cast<char>(c);
    if (c == 'z') c = 0;  // swallowed before the box sees it
  };
  a.onKeyPress = [](char32_t& c) {
    if (c == 'q') c = 0;
    if (c >= 'a' && c <= 'y') c = c - 'a' + 'A';
  };
  ASSERT_TRUE(app->click(a));  // a click moves the focus
  app->typeText("azqbcd");
  EXPECT_EQ(a.text(), "ABC");  // max length 3 refuses "d" silently
  EXPECT_EQ(preview, "azqbcd");
  app->typeChar('\b');
  EXPECT_EQ(a.text(), "AB");
  a.locked = true;
  app->typeChar('x');
  EXPECT_EQ(a.text(), "AB");
  // A byte that starts no character is typed as U+FFFD; what follows it is typed as it is.
  Control& b = s.ctl("B");
  b.setText("");
  ASSERT_TRUE(app->click(b));
  app->typeText("\x80pq");
  EXPECT_EQ(b.text(), "\uFFFDpq");
}

TEST_F(RuntimeFixture, EnterClicksTheDefaultButton) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  int clicks = 0;
  s.ctl("K").onClick = [&] { ++clicks; };
  ASSERT_TRUE(app->click(s.ctl("B")));
  app->typeChar('\r');
  EXPECT_EQ(clicks, 0);  // no default button
  s.defaultButton = "K";
  app->typeChar('\r');
  EXPECT_EQ(clicks, 1);
}

TEST_F(RuntimeFixture, TabMovesTheFocusAndCaretKeysTheCaretTypingNothing) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  int clicks = 0;
  s.ctl("K").onClick = [&] { ++clicks; };
  std::u32string previewed;
  s.onKeyPreview = [&](char32_t& c) { previewed += c; };
  auto after = [&](char32_t k) {
    app->typeChar(k);
    return s.focus() ? s.focus()->name() : std::string();
  };
  // Design order; the label and the frame take no focus; the ends come round.
  EXPECT_EQ(after(key::Tab), "A");
  EXPECT_EQ(after(key::Tab), "B");
  EXPECT_EQ(after(key::Tab), "K");
  app->typeChar(key::Enter);  // a button reached by Tab takes Enter
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after(key::Tab), "A");
  EXPECT_EQ(after(key::BackTab), "K");
  EXPECT_EQ(after(key::BackTab), "B");
  // The caret keys move the caret of the focused box.
  Control& b = s.ctl("B");
  EXPECT_EQ(b.caret, 1u);  // "x", the caret at the end
  app->typeChar(key::Home);
  app->typeText("w");
  app->typeChar(key::End);
  app->typeChar(key::Left);
  app->typeText("v");
  app->typeChar(key::Right);
  app->typeText("u");
  EXPECT_EQ(b.text(), "wvxu");
  EXPECT_EQ(previewed, U"\rwvu");  // Tab and the caret keys reach no handler
  // Hidden (also by its frame) and disabled controls are skipped.
  s.ctl("F1").visible = false;
  b.enabled = false;
  EXPECT_EQ(after(key::Tab), "K");
  EXPECT_EQ(after(key::Tab), "K");
  EXPECT_EQ(after(key::BackTab), "K");
}

// A control moved where the operator cannot see it (a row parked above its frame, a tile moved off
// the screen) is shown but out of sight: Tab passes it by, and when it had the focus before it was
// moved, no key reaches it. A control partly in sight is in sight.
TEST_F(RuntimeFixture, OnlyAControlTheOperatorCanSeeHoldsTheFocus) {
  struct Case {
    const char* moved;
    double left, top;
    bool seen;
  } cases[] = {
      {"A", 0, -500, false},    // above its frame, where a round parks a row
      {"A", 0, -200, true},     // its lower third inside the frame
      {"A", 3200, 0, false},    // beyond its frame's right edge, though on the screen
      {"F1", 0, -5000, false},  // its frame off the screen
      {"K", 0, -5000, false},   // off the screen, where a round parks a tile
      {"K", 6100, 500, false},  // beyond the client area's right edge
      {"K", 5500, 500, true},   // partly inside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.moved) + " at " + std::to_string(c.left) + "," + std::to_string(c.top));
    Services services;
    services.stores = &stores;
    App a(services, "/prog");
    a.registerScreen("s", [](App& app) { return std::make_unique<TestScreen>(app, "s"); });
    Screen& sc = a.show("s");
    Control& held = c.moved[0] == 'K' ? sc.ctl("K") : sc.ctl("A");
    int clicks = 0;
    sc.ctl("K").onClick = [&] { ++clicks; };
    ASSERT_TRUE(a.click(held));  // the focus is there before the move
    clicks = 0;
    sc.ctl(c.moved).move(c.left, c.top);
    a.typeText(held.kind() == Kind::TextBox ? "z" : " ");
    EXPECT_EQ(sc.keyTarget() == &held, c.seen);
    EXPECT_EQ(held.text() == "1z" || clicks == 1, c.seen) << "a key reached it";
    std::set<std::string> reached;
    for (int i = 0; i < 8; ++i) {
      a.typeChar(i < 4 ? key::Tab : key::BackTab);
      if (sc.focus()) reached.insert(sc.focus()->name());
    }
    EXPECT_EQ(reached.count(held.name()) == 1, c.seen) << "Tab";
  }
}

TEST_F(RuntimeFixture, TimersOnTheVirtualClock) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  Timer& t = s.timer("T1");
  std::vector<int64_t> ticks;
  t.onTick = [&] { ticks.push_back(app->clock().now()); };
  app->advance(99);
  EXPECT_TRUE(ticks.empty());
  app->advance(1);
  EXPECT_EQ(ticks, (std::vector<int64_t>{100}));
  app->advance(250);
  EXPECT_EQ(ticks.size(), 3u);  // 200, 300
  // Enabling a running timer changes nothing; assigning the interval restarts the period.
  app->advance(20);  // now 370
  t.setEnabled(true);
  app->advance(30);  // 400: still on its old period
  EXPECT_EQ(ticks.back(), 400);
  app->advance(50);  // 450
  t.setInterval(100);
  app->advance(99);
  EXPECT_EQ(ticks.back(), 400);
  app->advance(1);
  EXPECT_EQ(ticks.back(), 550);
  // Interval 0 never ticks; a handler that switches its timer off is a one-shot.
  t.setInterval(0);
  app->advance(1000);
  EXPECT_EQ(ticks.back(), 550);
  t.setInterval(10);
  t.onTick = [&] {
    ticks.push_back(app->clock().now());
    t.setEnabled(false);
  };
  app->advance(1000);
  EXPECT_EQ(ticks.back(), app->clock().now() - 990);
  EXPECT_FALSE(t.enabled());
}

// A movie started again while it plays: the hall hears a new start only when the screen's clock
// has moved on; a start again within a few milliseconds (a screen that starts its intro as it loads
// and again on its first tick) goes on from where it is.
TEST_F(RuntimeFixture, AStartAgainAtOnceIsTheSameStartForTheHall) {
  class MovieScreen : public Screen {
   public:
    explicit MovieScreen(App& a) : Screen(a, "m") {
      design(R"(
Form caption="m" size=6000,4000
Movie P at=0,0,6000,4000 autostart loop
Movie Q at=0,0,100,100
)");
    }
  };
  app->registerScreen("m", [](App& a) { return std::make_unique<MovieScreen>(a); });
  Screen& s = app->show("m");
  Control& p = s.ctl("P");
  Control& q = s.ctl("Q");
  p.setMovie("/prog/a.swf");  // autostart: plays
  app->advance(1);
  p.setMovie("/prog/a.swf");  // given again on the first tick
  EXPECT_EQ(p.playCount(), 2);
  EXPECT_EQ(p.heardStarts(), 1);
  app->advance(Control::kSameStartMs - 1);
  p.play();  // still within its first start's moment
  EXPECT_EQ(p.heardStarts(), 1);
  app->advance(1);
  p.setMovie("/prog/a.swf");  // later: it starts over
  EXPECT_EQ(p.heardStarts(), 2);
  p.setMovie("/prog/b.swf");  // another movie is always a start
  EXPECT_EQ(p.heardStarts(), 3);
  p.stop();
  p.play();  // stopped, then started: starts over
  EXPECT_EQ(p.heardStarts(), 4);
  q.setMovie("/prog/a.swf");  // not autostart: a start again needs the player playing
  q.play();
  q.stop();
  q.setMovie("/prog/a.swf");
  q.play();
  EXPECT_EQ(q.heardStarts(), 2);
}

TEST_F(RuntimeFixture, TimersDueTogetherRunInCreationOrder) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  std::string order;
  Timer& x = s.addTimer("X", 50, true);
  Timer& y = s.addTimer("Y", 50, true);
  s.timer("T1").onTick = [&] { order += "T"; };
  y.onTick = [&] { order += "Y"; };
  x.onTick = [&] { order += "X"; };
  app->advance(100);
  EXPECT_EQ(order, "XYTXY");  // at 100 ms: T1 was created first
}

TEST_F(RuntimeFixture, LoadOnceShowKeepsStateUnloadStoresPending) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  app->registerScreen("other", [](App& a) { return std::make_unique<TestScreen>(a, "other"); });
  app->show("other");
  auto& s = static_cast<TestScreen&>(app->show("s"));
  EXPECT_EQ(s.ctl("A").text(), "1");  // first record read after the load step
  s.ctl("B").setText("changed");
  app->hide("s");
  EXPECT_EQ(s.showsAgain, 0);
  app->show("s");
  EXPECT_EQ(s.loads, 1);
  EXPECT_EQ(s.showsAgain, 1);  // shown while loaded
  EXPECT_EQ(s.ctl("B").text(), "changed");
  EXPECT_EQ(stores.tables["db"]["t"][0]["b"], "x");
  app->dispatch([&] { app->unload("s"); });
  EXPECT_EQ(stores.tables["db"]["t"][0]["b"], "changed");
  EXPECT_FALSE(app->isLoaded("s"));
  app->unload("s");  // not loaded: nothing
  auto& again = static_cast<TestScreen&>(app->show("s"));
  EXPECT_EQ(again.loads, 1);  // a fresh screen
  EXPECT_EQ(again.showsAgain, 0);
  EXPECT_EQ(again.ctl("B").text(), "changed");
}

TEST_F(RuntimeFixture, FailedWriteStaysPendingAndIsRetried) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  DataSource& d = s.data("D1");
  stores.failWrites = true;
  s.ctl("A").setText("55");
  EXPECT_FALSE(d.moveFirst());
  EXPECT_TRUE(d.failed());
  EXPECT_TRUE(d.hasPending());
  EXPECT_EQ(s.ctl("A").text(), "55");  // not overwritten by a re-read
  stores.failWrites = false;
  EXPECT_TRUE(d.moveFirst());
  EXPECT_EQ(stores.tables["db"]["t"][0]["a"], "55");
  EXPECT_FALSE(d.hasPending());
}

TEST_F(RuntimeFixture, ReReadRunsHandlersOnlyForChangedFields) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  int changes = 0;
  s.ctl("A").onChange = [&] { ++changes; };
  s.data("D1").moveFirst();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(stores.writes, 0);  // nothing pending, nothing written
  stores.tables["db"]["t"][0]["a"] = "9";
  s.data("D1").moveFirst();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(s.data("D1").hasPending());  // a read is not a change
  // Moving through the table, and past its end.
  s.data("D1").moveNext();
  EXPECT_EQ(s.ctl("B").text(), "y");
  s.data("D1").moveNext();
  EXPECT_TRUE(s.data("D1").eof());
  EXPECT_EQ(s.ctl("B").text(), "");
}

TEST_F(RuntimeFixture, LastShownScreenEndsTheProgramButHiddenOnesDoNot) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  app->registerScreen("helper", [](App& a) { return std::make_unique<TestScreen>(a, "helper"); });
  app->show("s");
  app->load("helper");  // loaded, never shown
  bool ended = false;
  app->onEnded = [&] { ended = true; };
  app->closeWindow("s");
  EXPECT_TRUE(ended);
}

// A box asked for inside an event reaches the box service only once the event is over (the screen
// it unloaded already dropped), in the order asked for; the end is told after the exit's boxes, and
// a step waiting for the boxes' answers runs when the service says they are answered.
TEST_F(RuntimeFixture, BoxesComeAfterTheirEventAndTheEndAfterItsBoxes) {
  std::vector<std::string> said;
  std::vector<std::function<void()>> waitingForAnswers;
  Services s;
  s.stores = &stores;
  s.messageBox = [&](const std::string& title, const std::string&, MessageIcon) { said.push_back("box " + title); };
  s.afterBoxes = [&](std::function<void()> f) { waitingForAnswers.push_back(std::move(f)); };
  app = std::make_unique<App>(s, "/prog");
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  app->registerScreen("next", [](App& a) { return std::make_unique<TestScreen>(a, "next"); });
  app->onEnded = [&] { said.push_back("ended"); };
  Screen& s1 = app->show("s");
  s1.ctl("K").onClick = [&] {
    app->messageBox("one", "", MessageIcon::Warning);
    app->show("next");
    app->unload("s");
    app->messageBox("two", "", MessageIcon::Warning);
    said.push_back("handler over, s loaded: " + std::to_string(app->isLoaded("s")));
  };
  app->click("s", "K");
  EXPECT_EQ(said, (std::vector<std::string>{"handler over, s loaded: 0", "box one", "box two"}));

  said.clear();
  app->afterBoxes([&] { said.push_back("after the answers"); });
  EXPECT_TRUE(said.empty());
  ASSERT_EQ(waitingForAnswers.size(), 1u);
  waitingForAnswers.front()();
  EXPECT_EQ(said, (std::vector<std::string>{"after the answers"}));

  // The exit's box of what could not be stored comes before the end is told.
  said.clear();
  stores.failWrites = true;
  Screen& next = *app->find("next");
  next.ctl("A").setText("7");
  app->dispatch([&] { app->endProgram(); });
  EXPECT_EQ(said, (std::vector<std::string>{"box 数据未能保存", "ended"}));
}

TEST_F(RuntimeFixture, ScreenCanUnloadItselfInsideItsOwnHandler) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  app->registerScreen("next", [](App& a) { return std::make_unique<TestScreen>(a, "next"); });
  Screen& s = app->show("s");
  s.timer("T1").onTick = [&] {
    app->show("next");
    app->unload("s");
  };
  app->advance(1000);
  EXPECT_FALSE(app->isLoaded("s"));
  EXPECT_TRUE(app->isShown("next"));
  EXPECT_FALSE(app->ended());
}

TEST_F(RuntimeFixture, StackingScalesAndMenus) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  // L (earlier) lies over K where they overlap... L is defined before K, B before L.
  EXPECT_EQ(s.controlAt(600, 150), &s.ctl("B"));
  EXPECT_EQ(s.controlAt(1200, 150), &s.ctl("L"));
  EXPECT_EQ(s.controlAt(1100, 1100), &s.ctl("A"));  // inside the frame, relative place
  s.scaleX = 0.5;
  s.scaleY = 2;
  s.place(s.ctl("K"), 100, 100, 10, 10);
  EXPECT_DOUBLE_EQ(s.ctl("K").left, 50);
  EXPECT_DOUBLE_EQ(s.ctl("K").top, 200);
  s.place(s.ctl("A"), 100, 100, 10, 10);  // in a frame: twips
  EXPECT_DOUBLE_EQ(s.ctl("A").left, 100);
  int chosen = 0;
  s.menuByPath("顺序>确定")->onClick = [&] { ++chosen; };
  EXPECT_TRUE(app->chooseMenu("s", "顺序>确定"));
  EXPECT_FALSE(app->chooseMenu("s", "顺序>关闭"));
  EXPECT_FALSE(app->chooseMenu("s", "顺序>没有"));
  EXPECT_EQ(chosen, 1);
}

class LayeredScreen : public Screen {
 public:
  explicit LayeredScreen(App& a) : Screen(a, "layers") {
    design(R"(
Form size=6000,4000
Label Cap at=0,0,2000,600 caption="over the button"
Image Pic at=0,0,2400,1200
Button Btn at=1000,0,1000,300 caption="ok"
TextBox Box at=0,300,500,300
Frame F at=3000,0,2000,2000
Label Inner in=F at=0,0,1000,1000 caption="inside"
Button InnerBtn in=F at=500,500,1000,1000 caption="in"
Label Outside at=2500,0,1000,500 caption="beside"
)");
  }
};

TEST_F(RuntimeFixture, LabelsAndImagesLieBehindTheWindowsOfTheirContainer) {
  app->registerScreen("layers", [](App& a) { return std::make_unique<LayeredScreen>(a); });
  Screen& s = app->show("layers");
  struct Case {
    double x, y;
    const char* front;
  } cases[] = {
      {1500, 100, "Btn"},       // a label and an image designed before the button
      {100, 400, "Box"},        // ... and before a text box
      {100, 100, "Cap"},        // label over image: design order within the layer
      {2200, 900, "Pic"},       // the image alone
      {3600, 600, "InnerBtn"},  // inside a frame, the same two layers
      {3100, 100, "Inner"},     // a frame covers a label of the screen; its own label shows
      {2600, 100, "Outside"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.controlAt(c.x, c.y), &s.ctl(c.front)) << c.x << "," << c.y;
  s.ctl("Btn").visible = false;
  EXPECT_EQ(s.controlAt(1500, 100), &s.ctl("Cap"));
}

TEST_F(RuntimeFixture, HiddenOrDisabledControlsTakeNoClick) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  int clicks = 0;
  s.ctl("A").onClick = [&] { ++clicks; };
  s.ctl("F1").visible = false;
  EXPECT_FALSE(app->click(s.ctl("A")));
  s.ctl("F1").visible = true;
  s.ctl("F1").enabled = false;
  EXPECT_FALSE(app->click(s.ctl("A")));
  s.ctl("F1").enabled = true;
  EXPECT_TRUE(app->click(s.ctl("A")));
  EXPECT_EQ(clicks, 1);
  app->loadPicture(s.ctl("L"), "/prog/missing.jpg");
  EXPECT_EQ(s.ctl("L").picture, "");
}

TEST_F(RuntimeFixture, ChangesOfAnUnloadedScreenAreRetriedUntilStored) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  app->registerScreen("other", [](App& a) { return std::make_unique<TestScreen>(a, "other"); });
  app->show("other");
  Screen& s = app->show("s");
  s.ctl("B").setText("typed");
  stores.failWrites = true;
  app->dispatch([&] { app->unload("s"); });
  EXPECT_EQ(app->unsavedCount(), 1u);
  app->advance(1000);
  EXPECT_EQ(stores.tables["db"]["t"][0]["b"], "x");
  stores.failWrites = false;
  app->advance(1000);
  EXPECT_EQ(stores.tables["db"]["t"][0]["b"], "typed");
  EXPECT_EQ(app->unsavedCount(), 0u);
}

TEST_F(RuntimeFixture, AFailingHandlerIsReportedAndTheProgramGoesOn) {
  app->registerScreen("s", [](App& a) { return std::make_unique<TestScreen>(a, "s"); });
  Screen& s = app->show("s");
  s.ctl("K").onClick = [&] { s.ctl("no such control"); };
  EXPECT_THROW(app->click(s.ctl("K")), std::out_of_range);  // tests see the fault
  std::string reported;
  app->onHandlerError = [&](const std::string& what) { reported = what; };
  EXPECT_TRUE(app->click(s.ctl("K")));
  EXPECT_NE(reported.find("no such control"), std::string::npos);
  // Events still run normally afterwards, and an unload in a later event still happens.
  app->dispatch([&] { app->unload("s"); });
  EXPECT_FALSE(app->isLoaded("s"));
  EXPECT_TRUE(app->ended());  // the last shown screen closed
}
