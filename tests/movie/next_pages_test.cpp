// A screen's intro prepared while the screen before it is shown: the screen that leads there names
// it (rt::Screen::screensNext), its page is loaded out of sight on its first frame, and the intro's
// view takes that page when the screen shows, so its first frame is in sight without a page's load.
#include "gui/movie/next_pages.h"

#include <gtest/gtest.h>

#include <QWebEngineView>
#include <memory>
#include <string>
#include <vector>

#include "../gui/harness.h"
#include "gui/after_frame.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "gui/movie/view.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr unsigned kGreen = 0x00C000, kRed = 0xFF0000;

// The console: its buttons show one of two rounds; it names the first as the one it leads to.
const char* kConsole = R"(
Form caption="主界面" size=9000,7000 back=&H404040
Button First at=300,5400,1200,450 caption="一"
Button Second at=1500,5400,1200,450 caption="二"
)";
// A round: its intro plays over the screen from its show; 返回 goes back to the console.
const char* kRound = R"(
Form caption="轮" size=9000,7000 back=&H404040
Movie Intro at=300,300,4500,3000 autostart loop
Button Back at=300,5400,1200,450 caption="返回"
)";

// The page a window holds set aside (a prepared one), or the page a control shows (the topmost of
// its views; kept pages wait beneath): none when there is none.
QWebEngineView* pageSetAside(QWidget& window) {
  for (QObject* o : window.children())
    if (auto* v = qobject_cast<QWebEngineView*>(o)) return v;
  return nullptr;
}
QWebEngineView* pageShownIn(QWidget& control) {
  QWebEngineView* top = nullptr;
  for (QObject* o : control.children())
    if (auto* v = qobject_cast<QWebEngineView*>(o); v && v->isVisible()) top = v;
  return top;
}
// Runs until the looping movie (a full path) is prepared and ready to be taken, and no other page
// is prepared beside it (the safety net kPagesWaitMs at most): whether it was.
bool preparedAlone(const std::string& movie) {
  const QString file = QString::fromStdString(movie);
  return pumpUntil(
      [&] {
        return gui::movie::preparedPages() == 1 &&
               (gui::movie::preparedReady(file, true, false) || gui::movie::preparedReady(file, true, true));
      },
      kPagesWaitMs);
}

class RouteScreen : public guitest::TableScreen {
 public:
  RouteScreen(rt::App& app, std::string name, std::string table, std::function<void(rt::Screen&)> wire,
              std::vector<std::string> next)
      : TableScreen(app, std::move(name), std::move(table), std::move(wire)), next_(std::move(next)) {}
  std::vector<std::string> screensNext() const override { return next_; }

 private:
  std::vector<std::string> next_;
};

struct Show : guitest::Program {
  explicit Show(const TempDir& dir) : Program(dir.path()) {
    // Each drawn over a stage one step off its colour: the stage shown before the first frame is
    // told apart from the frame.
    TempDir::writeBytes(dir.file("first.swf"), swf::tone(kGreen, 440, 4));
    TempDir::writeBytes(dir.file("second.swf"), swf::tone(kRed, 550, 4));
    const auto leave = [this](rt::Screen& from, const std::string& to) {
      from.app().show(to);
      from.app().unload(from.name());
    };
    route("zhujm", kConsole, {"first"}, [leave](rt::Screen& s) {
      s.ctl("First").onClick = [&s, leave] { leave(s, "first"); };
      s.ctl("Second").onClick = [&s, leave] { leave(s, "second"); };
    });
    for (const char* round : {"first", "second"}) {
      const std::string intro = std::string("\\") + round + ".swf";
      route(round, kRound, {}, [intro, leave](rt::Screen& s) {
        s.ctl("Intro").setMovie(s.app().path(intro));
        s.ctl("Back").onClick = [&s, leave] { leave(s, "zhujm"); };
      });
      app.nameIntro(round, intro, true);
    }
    show("zhujm");
  }
  void route(const std::string& name, const std::string& table, std::vector<std::string> next,
             std::function<void(rt::Screen&)> wire) {
    app.registerScreen(name, [=](rt::App& a) { return std::make_unique<RouteScreen>(a, name, table, wire, next); });
  }
  void press(const std::string& screen, const std::string& button) {
    QWidget* stage = window(screen)->stage();
    clickAt(screen, centreOf(widget(screen, button), stage));
  }
  // The intro's place as the round's window shows it now.
  QColor introNow(const std::string& round) {
    gui::ScreenWindow* w = window(round);
    if (!w) return {};
    rt::Control& c = app.find(round)->ctl("Intro");
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    return gui::renderScreen(gui, round).pixelColor(w->stage()->mapTo(w, place.center()));
  }
  QWebEngineView* pageSetAsideIn(const std::string& screen) { return pageSetAside(*window(screen)); }
  QWebEngineView* pageOf(const std::string& screen, const std::string& control) {
    return pageShownIn(*widget(screen, control));
  }
  bool firstIntroPrepared() { return preparedAlone(app.path("\\first.swf")); }
  // Presses the console's button and runs until the round's intro shows its colour (the safety
  // net at most): whether it did.
  bool pressAndSee(const std::string& button, const std::string& round, unsigned colour) {
    press("zhujm", button);
    return pumpUntil([&] { return introNow(round) == QColor(colour); }, kPagesWaitMs);
  }
};

TEST(MovieNext, TheIntroOfTheScreenNamedNextShowsWithoutAPagesLoad) {
  TempDir dir;
  Show s(dir);
  // Every page settled: the spares warm, the console's next intro prepared.
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  ASSERT_TRUE(s.firstIntroPrepared()) << "the console's next intro was never prepared alone";
  // A round the console does not name: its intro is loaded into a page as its screen shows.
  std::size_t before = gui::moviePages().loads;
  ASSERT_TRUE(s.pressAndSee("Second", "second", kRed)) << "the second round's intro never showed";
  EXPECT_GE(gui::moviePages().loads, before + 1) << "the second round's intro shown without a load";
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  s.press("second", "Back");
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  ASSERT_TRUE(s.firstIntroPrepared()) << "the console's next intro was not prepared again on the way back";
  // The round it names: the page shown is the one prepared beside the console, already holding
  // the intro, and no movie is loaded into any page until it shows.
  QWebEngineView* prepared = s.pageSetAsideIn("zhujm");
  ASSERT_NE(prepared, nullptr) << "no page prepared beside the console";
  before = gui::moviePages().loads;
  ASSERT_TRUE(s.pressAndSee("First", "first", kGreen)) << "the first round's intro never showed";
  EXPECT_EQ(gui::moviePages().loads, before) << "a movie was loaded before the intro showed";
  EXPECT_EQ(s.pageOf("first", "Intro"), prepared) << "the intro is not shown on the page prepared for it";
  // The first round names no screen next: nothing stays prepared once its view had its chance.
  EXPECT_TRUE(pumpUntil([] { return gui::movie::preparedPages() == 0; }, kPagesWaitMs))
      << gui::movie::preparedPages() << " pages still prepared while the screen shown names none";
}

// A screen with no intro whose looping backdrop plays from its show (a stake screen of the end
// game) names that backdrop; the screen before it shows the same backdrop itself, at another size
// than the intro panel's, and takes the page prepared with it for its own start. The page is
// prepared again, at the backdrop's size, so that the next screen's backdrop is in sight without a
// page's load all the same.
TEST(MovieNext, ABackdropTheScreenBeforeTakesIsPreparedAgainForTheNext) {
  TempDir dir;
  TempDir::writeBytes(dir.file("backdrop.swf"), swf::tone(kGreen, 440, 4));
  const char* kBefore = R"(
Form caption="前" size=9000,7000 back=&H404040
Movie Backdrop at=300,300,6000,2000 loop
Button Play at=300,5400,1200,450 caption="播"
Button Go at=1500,5400,1200,450 caption="下"
)";
  const char* kStake = R"(
Form caption="后" size=9000,7000 back=&H404040
Movie Backdrop at=300,300,6000,2000 autostart loop
)";
  guitest::Program s(dir.path());
  const auto route = [&s](const std::string& name, const char* table, std::vector<std::string> next,
                          std::function<void(rt::Screen&)> wire) {
    s.app.registerScreen(name, [=](rt::App& a) { return std::make_unique<RouteScreen>(a, name, table, wire, next); });
  };
  route("before", kBefore, {"stake"}, [](rt::Screen& b) {
    b.ctl("Play").onClick = [&b] { b.ctl("Backdrop").setMovie(b.app().path("\\backdrop.swf")); };
    b.ctl("Go").onClick = [&b] {
      b.app().show("stake");
      b.app().hide(b.name());
    };
  });
  route("stake", kStake, {}, [](rt::Screen& t) { t.ctl("Backdrop").setMovie(t.app().path("\\backdrop.swf")); });
  s.app.nameIntro("stake", "\\backdrop.swf", true, false);
  s.show("before");
  const auto prepared = [&s] { return preparedAlone(s.app.path("\\backdrop.swf")); };
  const auto press = [&s](const std::string& screen, const std::string& button) {
    s.clickAt(screen, guitest::Program::centreOf(s.widget(screen, button), s.window(screen)->stage()));
  };
  const auto pageIn = [&s](const std::string& screen) { return pageShownIn(*s.widget(screen, "Backdrop")); };
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  ASSERT_TRUE(prepared()) << "the stake screen's backdrop was never prepared";
  // The screen shown starts the backdrop itself: on the page prepared.
  std::size_t loads = gui::moviePages().loads;
  press("before", "Play");
  ASSERT_TRUE(pumpUntil([&] { return pageIn("before") != nullptr; }, kPagesWaitMs));
  EXPECT_EQ(gui::moviePages().loads, loads) << "the backdrop was loaded afresh beside its prepared page";
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  ASSERT_TRUE(prepared()) << "the backdrop was not prepared again for the stake screen";
  QWebEngineView* again = pageSetAside(*s.window("before"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->size(), s.widget("before", "Backdrop")->size()) << "prepared at another size than the backdrop's";
  // The switch: the stake screen's backdrop is the page prepared again, no movie loaded.
  loads = gui::moviePages().loads;
  press("before", "Go");
  ASSERT_TRUE(pumpUntil([&] { return s.window("stake") && pageIn("stake") == again; }, kPagesWaitMs))
      << "the stake screen's backdrop is not shown on the page prepared for it";
  EXPECT_EQ(gui::moviePages().loads, loads) << "a movie was loaded at the switch";
}

// Eats the paints of a widget while it lives: a window shown but not painted is not in sight.
class PaintHold : public QObject {
 public:
  explicit PaintHold(QWidget* w) { w->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Paint; }
};

// The round's window is shown and not yet in sight (its first paint held): its intro, prepared and
// ready, is not started until the window is in sight, so it is not heard over the screen before.
TEST(MovieNext, APreparedIntroStartsOnlyOnceItsScreenIsInSight) {
  TempDir dir;
  Show s(dir);
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  ASSERT_TRUE(pumpUntil([] { return gui::movie::preparedPages() == 1; }, kPagesWaitMs));
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  // The window is waited for as long as the test holds its paint.
  struct LongArrival {
    LongArrival() { gui::movie::windowArrivalMs = 600000; }
    ~LongArrival() { gui::movie::windowArrivalMs = gui::movie::kWindowArrivalMs; }
  } longArrival;
  s.press("zhujm", "First");
  ASSERT_NE(s.window("first"), nullptr);
  auto hold = std::make_unique<PaintHold>(s.window("first"));
  // Once the views have followed the show (their work runs after the frame due):
  QObject context;
  bool followed = false;
  gui::postAfterFrame(&context, [&followed] { followed = true; });
  ASSERT_TRUE(pumpUntil([&followed] { return followed; }, kPagesWaitMs));
  EXPECT_FALSE(gui::movieViewPlays(s.widget("first", "Intro"))) << "the intro started before its screen was in sight";
  hold.reset();
  s.window("first")->update();
  EXPECT_TRUE(pumpUntil([&s] { return gui::movieViewPlays(s.widget("first", "Intro")); }, kPagesWaitMs))
      << "the intro did not start once its screen was in sight";
  EXPECT_TRUE(pumpUntil([&s] { return s.introNow("first") == QColor(kGreen); }, kPagesWaitMs))
      << "the intro never showed";
}

// The window a prepared page waits in goes (the program's windows close) while the page is
// prepared: the page leaves it first, and the pool goes on with it (given back, lent again).
TEST(MovieNext, APreparedPageOutlivesTheWindowItWaitedIn) {
  {
    TempDir dir;
    Show s(dir);
    ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
    ASSERT_TRUE(pumpUntil([] { return gui::movie::preparedPages() == 1; }, kPagesWaitMs));
  }
  TempDir dir;
  Show s(dir);
  // The page prepared for the closed program's intro goes back once this one names its own (its
  // own intro is in another folder: ready, and alone, only once the old one has gone).
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  EXPECT_TRUE(s.firstIntroPrepared()) << gui::movie::preparedPages()
                                      << " pages prepared: the closed program's intro was not given back";
  EXPECT_TRUE(s.pressAndSee("First", "first", kGreen)) << "the first round's intro never showed";
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  s.press("first", "Back");
  ASSERT_TRUE(gui::waitForMovieFrames(kPagesWaitMs));
  EXPECT_TRUE(s.pressAndSee("Second", "second", kRed)) << "the second round's intro never showed";
}

}  // namespace
