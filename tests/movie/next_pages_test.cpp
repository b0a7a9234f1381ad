// A screen's intro prepared while the screen before it is shown: the screen that leads there names
// it (rt::Screen::screensNext), its page is loaded out of sight on its first frame, and the intro's
// view takes that page when the screen shows, so its first frame is in sight without a page's load.
#include "gui/movie/next_pages.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "../gui/harness.h"
#include "gui/look.h"
#include "gui/movie/player.h"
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
  // Presses the console's button and runs until the round's intro shows its colour: how long
  // that took (ms), or -1 when it did not within a minute.
  qint64 pressAndTime(const std::string& button, const std::string& round, unsigned colour) {
    QElapsedTimer since;
    since.start();
    press("zhujm", button);
    return pumpUntil([&] { return introNow(round) == QColor(colour); }, 60000) ? since.elapsed() : -1;
  }
};

TEST(MovieNext, TheIntroOfTheScreenNamedNextShowsWithoutAPagesLoad) {
  TempDir dir;
  Show s(dir);
  // Every page settled: the spares warm, the console's next intro prepared.
  ASSERT_TRUE(gui::waitForMovieFrames(60000));
  pumpFor(4000);
  EXPECT_EQ(gui::movie::preparedPages(), 1u);
  // A round the console does not name: its intro's page loads afresh (the first time of all
  // also draws the engine's first picture, so only the second is counted).
  qint64 fresh = -1;
  for (int time = 0; time < 2; ++time) {
    fresh = s.pressAndTime("Second", "second", kRed);
    ASSERT_GE(fresh, 0) << "the second round's intro never showed";
    ASSERT_TRUE(gui::waitForMovieFrames(60000));
    s.press("second", "Back");
    ASSERT_TRUE(gui::waitForMovieFrames(60000));
    pumpFor(4000);
  }
  // The round it names: its intro's page is ready, armed, and only plays.
  const qint64 prepared = s.pressAndTime("First", "first", kGreen);
  ASSERT_GE(prepared, 0) << "the first round's intro never showed";
  // Well under a fresh load (a fresh one comes at 1.5 to 3 times a prepared one's time here).
  EXPECT_LT(prepared * 5, fresh * 3) << "prepared " << prepared << " ms, fresh " << fresh << " ms";
  // The first round names no screen next: nothing stays prepared once its view had its chance.
  pumpFor(4000);
  EXPECT_EQ(gui::movie::preparedPages(), 0u);
}

// The window a prepared page waits in goes (the program's windows close) while the page is
// prepared: the page leaves it first, and the pool goes on with it (given back, lent again).
TEST(MovieNext, APreparedPageOutlivesTheWindowItWaitedIn) {
  {
    TempDir dir;
    Show s(dir);
    ASSERT_TRUE(gui::waitForMovieFrames(60000));
    ASSERT_TRUE(pumpUntil([] { return gui::movie::preparedPages() == 1; }, 60000));
  }
  TempDir dir;
  Show s(dir);
  // The page prepared for the closed program's intro goes back once this one names its own.
  ASSERT_TRUE(gui::waitForMovieFrames(60000));
  pumpFor(4000);
  EXPECT_EQ(gui::movie::preparedPages(), 1u);
  EXPECT_GE(s.pressAndTime("First", "first", kGreen), 0) << "the first round's intro never showed";
  ASSERT_TRUE(gui::waitForMovieFrames(60000));
  s.press("first", "Back");
  ASSERT_TRUE(gui::waitForMovieFrames(60000));
  EXPECT_GE(s.pressAndTime("Second", "second", kRed), 0) << "the second round's intro never showed";
}

}  // namespace
