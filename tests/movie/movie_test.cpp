// Movie controls play real Flash movies: tiny SWF files written here, played through the web
// engine under the offscreen platform, driven by the buttons of a screen as an operator would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "../gui/harness.h"
#include "gui/look.h"
#include "gui/movie/files.h"
#include "gui/movie/player.h"
#include "support/before_threads.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using namespace swf;

constexpr unsigned kGreen = 0x00C000, kBlue = 0x0000FF, kRed = 0xFF0000;

// Movies keep their own sound here, played by the Flash player, whether or not the machine has a
// sound server: a hidden cue's page then plays as the tests watch it (with the program's own sound
// a silent cue's page need not run at all); that sound has tests of its own. Set by main before
// anything starts, as the engine's threads read the environment.
const testsupport::BeforeThreads kPlayersOwnSound([] { setenv("QUIZHOST_PLAYER_SOUND", "1", 1); });

// PlaceObject2: character id at depth.
std::string place(int id, int depth) { return tag(26, "\x02" + u16(depth) + u16(id)); }

// Blue for three seconds (six frames at two a second), then red for half a second.
std::string longBlueThenRed() {
  return movie(kRed, 2, {stageRectangle(kBlue) + place(1, 1), "", "", "", "", "", tag(28, u16(1))});
}

// Two seconds blue, two seconds red.
std::string slowBlueRed() {
  return movie(kRed, 2, {stageRectangle(kBlue) + place(1, 1), "", "", "", tag(28, u16(1)), "", "", ""});
}

// On a red stage, half a second blue, then green: a frame of each, the last one green.
std::string blueThenGreen() {
  return movie(kRed, 2,
               {stageRectangle(kBlue) + place(1, 1), stageRectangle(kGreen, 2) + tag(28, u16(1)) + place(2, 2)});
}

// The red stage of those movies, as a page shows it before their first frame (a step off in blue,
// so that a picture tells it from a frame of the stage's colour).
bool redStage(const QColor& c) { return c.red() == 0xFF && c.green() == 0 && c.blue() <= 1; }

// What the program writes on stderr while it lives, read as it comes.
class StderrLog {
 public:
  StderrLog() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~StderrLog() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::fclose(file_);
  }
  StderrLog(const StderrLog&) = delete;
  StderrLog& operator=(const StderrLog&) = delete;
  std::string text() const {
    std::fflush(stderr);
    std::string out(std::size_t(lseek(fileno(file_), 0, SEEK_END)), '\0');
    out.resize(std::size_t(std::max<ssize_t>(0, pread(fileno(file_), out.data(), out.size(), 0))));
    return out;
  }
  // The program's own lines ("quizhost: ...").
  std::size_t lines() const {
    const std::string said = text();
    std::size_t n = 0;
    for (std::size_t at = said.find("quizhost: "); at != std::string::npos; at = said.find("quizhost: ", at + 1)) ++n;
    return n;
  }

 private:
  std::FILE* file_;
  int saved_ = -1;
};

// ---- the screen -----------------------------------------------------------------------------------

const char* kFilm = R"(
Form caption="放映" size=9000,7000 back=&H404040
Movie Show at=300,300,4500,3000 loop
Movie Once at=4800,300,3900,3000
Movie Cue at=300,3600,1500,1500 hidden
Movie Back at=4800,3600,3900,1500
Button Start at=300,5400,1200,450 caption="放"
Button Stop at=1500,5400,1200,450 caption="停"
Button Hide at=2700,5400,1200,450 caption="隐"
Button Again at=3900,5400,1200,450 caption="再"
Button Sound at=5100,5400,1200,450 caption="声"
Button Ready at=6300,5400,1200,450 caption="备"
Button Zoom at=7500,5400,1200,450 caption="缩"
Button Set at=300,6000,1200,450 caption="设"
Button Both at=1500,6000,1200,450 caption="两"
Movie Ahead at=2000,3600,1500,1500 hidden
Button Go at=2700,6000,1200,450 caption="行"
Button Other at=3900,6000,1200,450 caption="换"
)";

// How long a test waits for what it watches for: a movie's first frame on a fresh page, or a movie
// playing on to its next colour. Long enough for a machine whose every core is busy several times
// over; a wait ends as soon as what it waits for shows.
constexpr int kDrawWithinMs = 60000;

struct Film : guitest::Program {
  explicit Film(const TempDir& dir) : Program(dir.path()), dir_(dir) {
    screen("film", kFilm, [this](rt::Screen& s) {
      s.ctl("Start").onClick = [this, &s] {
        s.ctl("Show").setMovie(movie);
        s.ctl("Show").play();
      };
      s.ctl("Stop").onClick = [&s] { s.ctl("Show").stop(); };
      s.ctl("Show").onClick = [this] { ++clicks; };
      s.ctl("Hide").onClick = [&s] {
        s.ctl("Show").visible = false;
        s.ctl("Show").stop();
      };
      s.ctl("Again").onClick = [this, &s] {
        s.ctl("Once").setMovie(movie);
        s.ctl("Once").play();
      };
      s.ctl("Sound").onClick = [this, &s] {
        s.ctl("Cue").setMovie(movie);
        s.ctl("Cue").play();
      };
      // As a round screen's load gives its cue players their movies, to be started later.
      s.ctl("Ready").onClick = [this, &s] { s.ctl("Cue").setMovie(movie); };
      // The zoomed view hides the movie and shows it again; it plays on.
      s.ctl("Zoom").onClick = [&s] { s.ctl("Show").visible = !s.ctl("Show").visible; };
      // A background given its movie and not started.
      s.ctl("Set").onClick = [this, &s] { s.ctl("Back").setMovie(movie); };
      // An overlay whose movie the screen names ahead, shown and started by a click.
      s.ctl("Ahead").moviesAhead = {dir_.file("ahead.swf")};
      s.ctl("Go").onClick = [this, &s] {
        s.ctl("Ahead").visible = true;
        s.ctl("Ahead").setMovie(movie);
        s.ctl("Ahead").play();
      };
      // Once switches to the other movie.
      s.ctl("Other").onClick = [this, &s] {
        s.ctl("Once").setMovie(other);
        s.ctl("Once").play();
      };
      // Two movies in one click: other (in Show), then movie (in Once).
      s.ctl("Both").onClick = [this, &s] {
        s.ctl("Show").setMovie(other);
        s.ctl("Show").play();
        s.ctl("Once").setMovie(movie);
        s.ctl("Once").play();
      };
    });
    show("film");
  }
  // Writes a movie into the program folder; the next start plays it.
  void write(const std::string& name, const std::string& bytes) {
    movie = dir_.file(name);
    TempDir::writeBytes(movie, bytes);
  }
  // A click a moment after the last on the screen's clock, as an operator's come: a start again
  // made at once would go on where the movie is (rt::Control::kSameStartMs).
  void press(const std::string& button) {
    gui.advance(1000);
    QWidget* stage = window("film")->stage();
    clickAt("film", centreOf(widget("film", button), stage));
  }
  // The colour on screen at the middle of a control's place, once started movies have drawn.
  QColor colourOf(const std::string& control) {
    EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));
    return colourNow(control);
  }
  // The same, as the window shows it right now.
  QColor colourNow(const std::string& control) {
    rt::Control& c = app.find("film")->ctl(control);
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window("film");
    return gui::renderScreen(gui, "film").pixelColor(w->stage()->mapTo(w, place.center()));
  }
  // The page the control shows: the topmost of its views (pages kept for its other movies wait
  // beneath).
  QWebEngineView* pageOf(const std::string& control) {
    const QObjectList views = widget("film", control)->children();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
      if (auto* v = qobject_cast<QWebEngineView*>(*it)) return v;
    return nullptr;
  }
  // Whether the control shows the colour within ms (as the movie plays on).
  bool shows(const std::string& control, unsigned colour, int ms) {
    return pumpUntil([&] { return colourOf(control) == QColor(colour); }, ms);
  }
  // Whether the control's widget lies out of sight, beyond the screen.
  bool outOfSight(const std::string& control) {
    return !widget("film", control)->geometry().intersects(window("film")->stage()->rect());
  }
  // The colour in the middle of a page's own picture, wherever it lies: beneath the page shown,
  // or out of sight with a hidden control.
  static QColor pageColour(QWebEngineView* page) {
    return page ? page->grab().toImage().pixelColor(page->rect().center()) : QColor();
  }
  // Whether the page (asked for anew each time: it may come later) shows a colour that passes the
  // test within ms.
  static bool pageShows(const std::function<QWebEngineView*()>& page, const std::function<bool(const QColor&)>& is,
                        int ms) {
    return pumpUntil(
        [&] {
          QWebEngineView* v = page();
          return v && is(pageColour(v));
        },
        ms);
  }
  static bool pageShows(const QPointer<QWebEngineView>& page, unsigned colour, int ms) {
    return pageShows([&page] { return page.data(); }, [colour](const QColor& c) { return c == QColor(colour); }, ms);
  }
  // Whether it shows the colour all through ms.
  bool keeps(const std::string& control, unsigned colour, int ms) {
    return !pumpUntil([&] { return colourOf(control) != QColor(colour); }, ms);
  }
  // The button starts a blue-then-red movie whose page was ready, holding its first frame: that page
  // comes into place and plays on from the frame it holds, never going back to its stage to load
  // the movie (the window may show the stage colour over it for a moment, until the frame is seen
  // to have reached the view).
  void startsOnAReadyPage(const std::string& button, const std::string& control, const QPointer<QWebEngineView>& page) {
    ASSERT_TRUE(page);
    ASSERT_EQ(pageColour(page), QColor(kBlue));
    press(button);
    bool blue = false, loaded = false;
    // Ends early, not blue, should the page go.
    (void)pumpUntil(
        [&] {
          if (!page) return true;
          loaded = loaded || redStage(pageColour(page));
          blue = colourNow(control) == QColor(kBlue);
          return blue;
        },
        kDrawWithinMs);
    EXPECT_TRUE(blue);
    EXPECT_FALSE(loaded) << "the page went back to the movie's stage";
    EXPECT_EQ(pageOf(control), page);
    EXPECT_TRUE(shows(control, kRed, kDrawWithinMs));
  }
  QColor cornerOf(const std::string& control) {
    gui::ScreenWindow* w = window("film");
    QWidget* c = widget("film", control);
    return gui::renderScreen(gui, "film").pixelColor(c->mapTo(w, QPoint(2, 2)));
  }
  std::string movie, other;
  int clicks = 0;

 private:
  const TempDir& dir_;
};

const QColor kPanel(0x14, 0x18, 0x20);   // the quiet panel
const QColor kScreen(0x40, 0x40, 0x40);  // the screen's own background

TEST(MoviePlayer, PlaysFromStartButtonsAndFollowsStopHideAndRestart) {
  TempDir dir;
  Film f(dir);
  f.write("green.swf", oneColour(kGreen));
  f.press("Start");
  // Scaled to show all: the control is wider than the stage, the stage colour fills it all.
  EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
  EXPECT_EQ(f.cornerOf("Show"), QColor(kGreen));
  // A click on the movie is the screen's, as on the quiet panel.
  f.clickAt("film", f.centreOf(f.widget("film", "Show"), f.window("film")->stage()));
  EXPECT_EQ(f.clicks, 1);

  f.press("Stop");  // stopped: its frame stays
  EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));

  f.press("Hide");  // hidden and stopped: the screen shows through, nothing of the movie in sight
  EXPECT_EQ(f.colourOf("Show"), kScreen);
  EXPECT_FALSE(f.widget("film", "Show")->geometry().intersects(f.window("film")->stage()->rect()));
}

TEST(MoviePlayer, ABackgroundSetAndNotStartedShowsItsFirstFrameStill) {
  TempDir dir;
  Film f(dir);
  f.write("back.swf", longBlueThenRed());
  f.press("Set");
  // A paused page's frame can take many seconds to reach an offscreen window on a busy machine.
  EXPECT_TRUE(f.shows("Back", kBlue, kDrawWithinMs));
  EXPECT_TRUE(f.keeps("Back", kBlue, 4000));  // playing, it would be red within three seconds
}

TEST(MoviePlayer, AStopCancelsAStartThatIsStillLoading) {
  TempDir dir;
  Film f(dir);
  f.write("loop.swf", longBlueThenRed());
  f.press("Start");
  f.press("Stop");  // before the page has even been given the movie
  EXPECT_TRUE(f.shows("Show", kBlue, kDrawWithinMs));
  EXPECT_TRUE(f.keeps("Show", kBlue, 4000));
}

TEST(MoviePlayer, NoWhiteOrBlackBeforeAMoviesFirstFrame) {
  TempDir dir;
  Film f(dir);
  // A teal stage with an orange first frame at two frames a second: the player runs the first
  // frame a while after it starts, and nothing but teal may show until then.
  constexpr unsigned kTeal = 0x208080, kOrange = 0xF08020;
  const std::string place = tag(26, "\x02" + u16(1) + u16(1));
  f.write("teal.swf", movie(kTeal, 2, {stageRectangle(kOrange) + place}));
  for (const char* button : {"Start", "Set"}) {  // started, and held on its first frame
    SCOPED_TRACE(button);
    f.press(button);
    const std::string control = button == std::string("Start") ? "Show" : "Back";
    int samples = 0;
    QColor wrong;  // the first sample of another colour, if any
    (void)pumpUntil(
        [&] {
          const QColor seen = f.colourNow(control);
          if (seen == QColor(kOrange)) return true;
          if (seen != QColor(kTeal) && seen != kScreen) {
            wrong = seen;
            return true;
          }
          ++samples;
          return false;
        },
        kDrawWithinMs);
    ASSERT_FALSE(wrong.isValid()) << "sample " << samples << ": " << wrong.name().toStdString();
    EXPECT_EQ(f.colourOf(control), QColor(kOrange));
  }
}

TEST(MoviePlayer, AMovieHiddenAndShownAgainKeepsItsPageAndPlaysOn) {
  TempDir dir;
  Film f(dir);
  f.write("loop.swf", slowBlueRed());
  f.press("Start");
  EXPECT_TRUE(f.shows("Show", kBlue, kDrawWithinMs));
  QWebEngineView* page = f.pageOf("Show");
  ASSERT_TRUE(page);
  f.press("Zoom");
  EXPECT_NE(f.colourOf("Show"), QColor(kBlue));
  // Hidden: its page goes out of sight with it, still its own.
  EXPECT_TRUE(pumpUntil([&f] { return f.outOfSight("Show"); }, kDrawWithinMs));
  EXPECT_EQ(f.pageOf("Show"), page);
  f.press("Zoom");
  EXPECT_EQ(f.pageOf("Show"), page);
  // It went on while hidden: both of its colours come round again, without a reload.
  EXPECT_TRUE(f.shows("Show", kRed, kDrawWithinMs)) << f.colourNow("Show").name().toStdString();
  EXPECT_TRUE(f.shows("Show", kBlue, kDrawWithinMs)) << f.colourNow("Show").name().toStdString();
  EXPECT_EQ(f.pageOf("Show"), page);
}

TEST(MoviePlayer, TwoMoviesStartInOneClick) {
  TempDir dir;
  Film f(dir);
  f.write("green.swf", oneColour(kGreen));
  f.other = f.movie;
  f.write("twice.swf", longBlueThenRed());
  f.press("Both");
  // Watched together: waiting for one first could let the other's first colour pass unseen.
  bool green = false, blue = false;
  (void)pumpUntil(
      [&] {
        green = green || f.colourOf("Show") == QColor(kGreen);
        blue = blue || f.colourOf("Once") == QColor(kBlue);
        return green && blue;
      },
      kDrawWithinMs);
  EXPECT_TRUE(green);
  EXPECT_TRUE(blue);
}

TEST(MoviePlayer, AControlSwitchedBackToAMovieShowsItsFirstFrameAtOnce) {
  TempDir dir;
  Film f(dir);
  f.write("green.swf", oneColour(kGreen));
  f.other = f.movie;
  f.write("long.swf", longBlueThenRed());
  f.press("Again");  // played once: blue, then red, where it stops
  EXPECT_TRUE(f.shows("Once", kBlue, kDrawWithinMs));
  EXPECT_TRUE(f.shows("Once", kRed, kDrawWithinMs));
  const QPointer<QWebEngineView> first = f.pageOf("Once");
  ASSERT_TRUE(first);
  f.press("Other");  // Once switches to the other movie
  EXPECT_TRUE(f.shows("Once", kGreen, kDrawWithinMs));
  // The first movie's page waits beneath, loaded again: its last frame gives way to its first.
  EXPECT_TRUE(Film::pageShows(first, kBlue, kDrawWithinMs)) << Film::pageColour(first).name().toStdString();
  f.startsOnAReadyPage("Again", "Once", first);  // the page kept with it comes back
}

TEST(MoviePlayer, AMovieTheScreenNamesAheadShowsItsFirstFrameAtItsFirstStart) {
  TempDir dir;
  Film f(dir);
  f.write("ahead.swf", longBlueThenRed());
  // After the screen's own movies, a page loads the movie named ahead and holds its first frame,
  // with the hidden control, out of sight.
  EXPECT_TRUE(Film::pageShows([&f] { return f.pageOf("Ahead"); }, [](const QColor& c) { return c == QColor(kBlue); },
                              kDrawWithinMs));
  EXPECT_EQ(f.colourNow("Ahead"), kScreen);  // nothing of it on screen while hidden
  f.startsOnAReadyPage("Go", "Ahead", f.pageOf("Ahead"));
}

TEST(MoviePlayer, OnceStopsOnItsLastFrameAndAStartRewinds) {
  TempDir dir;
  Film f(dir);
  f.write("twice.swf", longBlueThenRed());
  f.press("Again");
  EXPECT_TRUE(f.shows("Once", kBlue, kDrawWithinMs));
  EXPECT_TRUE(f.shows("Once", kRed, kDrawWithinMs));
  // On its last frame it stays: a looping movie would be blue again within a second.
  EXPECT_TRUE(f.keeps("Once", kRed, 1500));

  f.press("Again");  // started again: from the first frame
  EXPECT_TRUE(f.shows("Once", kBlue, kDrawWithinMs));
}

TEST(MoviePlayer, AHiddenCueWaitsOnItsPageAndAStartIsOnlyAPlay) {
  TempDir dir;
  Film f(dir);
  f.write("cue.swf", blueThenGreen());  // heard out a second after it starts
  f.press("Ready");                     // given its movie as the screen loads
  QPointer<QWebEngineView> armed;
  ASSERT_TRUE(pumpUntil(
      [&] {
        armed = f.pageOf("Cue");
        return !armed.isNull();
      },
      kDrawWithinMs));  // the page waits for the start, before the movie's first frame
  EXPECT_TRUE(Film::pageShows([&armed] { return armed.data(); }, redStage, kDrawWithinMs));
  f.press("Sound");
  EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));
  EXPECT_EQ(f.pageOf("Cue"), armed);  // the start played the movie the page held
  EXPECT_TRUE(f.outOfSight("Cue"));
  // Nothing of it on screen: where it was designed, the screen's colour.
  EXPECT_EQ(f.colourOf("Cue"), kScreen);
  // Out of sight, it plays to its last frame; heard out, the same page waits again before its
  // first frame.
  EXPECT_TRUE(Film::pageShows(armed, kGreen, kDrawWithinMs)) << Film::pageColour(armed).name().toStdString();
  EXPECT_TRUE(Film::pageShows([&armed] { return armed.data(); }, redStage, kDrawWithinMs))
      << Film::pageColour(armed).name().toStdString();
  EXPECT_EQ(f.pageOf("Cue"), armed);

  f.press("Sound");  // started again: the page plays it from its first frame through to its last
  EXPECT_TRUE(Film::pageShows(armed, kBlue, kDrawWithinMs)) << Film::pageColour(armed).name().toStdString();
  EXPECT_TRUE(Film::pageShows(armed, kGreen, kDrawWithinMs)) << Film::pageColour(armed).name().toStdString();
  EXPECT_EQ(f.pageOf("Cue"), armed);
  EXPECT_EQ(f.colourOf("Cue"), kScreen);
}

TEST(MoviePlayer, FilesThatCannotPlayLeaveTheQuietPanel) {
  struct Case {
    const char* what;
    std::string name, bytes;
    std::uintmax_t size = 0;  // grown to this size (sparse) when set
  } cases[] = {
      {"missing", "", ""},
      {"not a movie", "notes.swf", "just some text, not a movie"},
      {"damaged movie", "broken.swf", "FWS\x08\xff\xff\x01\x01garbage after the header of a movie"},
      {"header only", "header.swf", oneColour(kGreen).substr(0, 8)},
      {"zlib garbage", "zgarbage.swf", zlibbed(oneColour(kGreen)).substr(0, 8) + std::string(300, 'x')},
      {"lzma garbage", "lgarbage.swf", lzmaed(oneColour(kGreen)).substr(0, 17) + std::string(300, '\xa5')},
      // 34 MB of zeros in a small compressed file that says it is 4 kB.
      {"compressed bomb", "bomb.swf", zlibBomb(std::size_t(34) << 20, 4096)},
      {"100 MB", "huge.swf", oneColour(kGreen), std::uintmax_t(100) << 20},
  };
  TempDir dir;
  Film f(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.name.empty()) {
      f.movie = dir.file("nowhere.swf");
    } else {
      f.write(c.name, c.bytes);
      if (c.size) std::filesystem::resize_file(f.movie, c.size);
    }
    StderrLog log;
    f.press("Start");
    // One line says why, and the quiet panel shows.
    EXPECT_TRUE(pumpUntil([&] { return log.lines() > 0 && f.colourNow("Show") == kPanel; }, kDrawWithinMs))
        << f.colourNow("Show").name().toStdString() << log.text();
    EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));  // nothing of it is still under way
    EXPECT_EQ(f.colourOf("Show"), kPanel);
    EXPECT_TRUE(f.app.isShown("film"));
    EXPECT_EQ(log.lines(), 1u) << log.text();
  }
  // The show goes on: a good movie after them plays.
  f.write("green.swf", oneColour(kGreen));
  f.press("Start");
  EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
}

TEST(MoviePlayer, AMovieThatFailsNeitherEndsTheProgramNorTakesTheNextMovieWithIt) {
  TempDir dir;
  Film f(dir);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Its tag list is whole, so it reaches the player; the shape in it is cut short.
    f.write("broken.swf", movie(kRed, 12, {tag(2, u16(1) + "\xff")}));
    // The page it is loaded into (the page of the movie before waits beneath, kept for it).
    QWebEngineView* before = f.pageOf("Show");
    f.press("Start");
    QPointer<QWebEngineView> failedPage;
    ASSERT_TRUE(pumpUntil(
        [&] {
          if (QWebEngineView* p = f.pageOf("Show"); p != before) failedPage = p;
          return !failedPage.isNull();
        },
        kDrawWithinMs));
    // Its failure comes from the page's report (later on a busy machine): the quiet panel then.
    EXPECT_TRUE(pumpUntil([&] { return f.colourOf("Show") == kPanel; }, kDrawWithinMs))
        << f.colourOf("Show").name().toStdString();
    // The next movie plays at once, on another page: whatever the failed one still reports is
    // not about it.
    f.write("green.swf", oneColour(kGreen));
    f.press("Start");
    EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
    EXPECT_TRUE(f.keeps("Show", kGreen, 500));
    // Not lent again: the page goes.
    EXPECT_TRUE(pumpUntil([&] { return failedPage.isNull(); }, kDrawWithinMs));
  }
}

TEST(MoviePlayer, FilesAreReadOffTheGuiThreadAfterTheClick) {
  TempDir dir;
  Film f(dir);
  // Every worker of the thread pool kept busy until released (also when the test fails). The
  // workers share the semaphores: a worker still waking from its wait must not find them gone.
  struct Busy {
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>(), release = std::make_shared<QSemaphore>();
    int n = QThreadPool::globalInstance()->maxThreadCount();
    Busy() {
      for (int i = 0; i < n; ++i)
        QThreadPool::globalInstance()->start([started = started, release = release] {
          started->release();
          release->acquire();
        });
      started->acquire(n);
    }
    ~Busy() { release->release(n); }
  };
  auto busy = std::make_unique<Busy>();
  f.write("later.swf", "not a movie yet");
  f.press("Start");
  // The screen answers meanwhile.
  f.clickAt("film", f.centreOf(f.widget("film", "Show"), f.window("film")->stage()));
  EXPECT_EQ(f.clicks, 1);
  // Its file waits for a worker (the view takes the start up after the frame).
  (void)pumpUntil([] { return gui::movieFilesBeingChecked() != 0; }, kDrawWithinMs);
  EXPECT_EQ(gui::movieFilesBeingChecked(), 1);
  EXPECT_EQ(f.cornerOf("Show"), kScreen);  // nothing of the movie yet: the screen shows through
  // The file is read as it is once a worker is free: a movie by then.
  f.write("later.swf", oneColour(kGreen));
  busy.reset();
  EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
}

// The player's process ends under a round: killed, or ended by the program itself for holding more
// memory than it may (a page here takes memory as a hostile movie would, 64 MB at a time, 3 GB at
// most: far over the limit). The quiet panel shows where the movie was, the show goes on, and the
// movie plays again on its next start.
TEST(MoviePlayer, WhenThePlayersProcessEndsItsMoviesComeBackOnTheirNextStart) {
  const char* const kTakeMemory = R"(
    (() => {
      const held = [];
      const take = () => {
        if (held.length >= 48) return;
        held.push(new Uint8Array(64 << 20).fill(1));
        setTimeout(take, 100);
      };
      window.quizhostTestHeld = held;
      take();
    })();)";
  const std::vector<std::pair<const char*, std::function<void(QWebEngineView*, qint64)>>> endings = {
      {"killed", [](QWebEngineView*, qint64 pid) { ::kill(pid_t(pid), SIGKILL); }},
      {"over its memory limit",
       [kTakeMemory](QWebEngineView* page, qint64) { page->page()->runJavaScript(kTakeMemory); }},
  };
  for (const auto& [how, end] : endings) {
    SCOPED_TRACE(how);
    TempDir dir;
    Film f(dir);
    f.write("green.swf", oneColour(kGreen));
    f.press("Start");
    ASSERT_EQ(f.colourOf("Show"), QColor(kGreen));
    const qint64 pid = f.pageOf("Show")->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    end(f.pageOf("Show"), pid);
    EXPECT_TRUE(pumpUntil([&f] { return f.colourNow("Show") == kPanel; }, kDrawWithinMs));
    f.press("Start");
    ASSERT_EQ(f.colourOf("Show"), QColor(kGreen));  // a page shows it: one to ask for its process
    EXPECT_NE(f.pageOf("Show")->page()->renderProcessPid(), pid);
  }
}

}  // namespace
