// Movie controls play real Flash movies: tiny SWF files written here, played through the web
// engine under the offscreen platform, driven by the buttons of a screen as an operator would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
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
#include "support/swf_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace swf;

constexpr unsigned kGreen = 0x00C000, kBlue = 0x0000FF, kRed = 0xFF0000;

// Three frames at two a second: a blue rectangle over the whole stage for two, then the red stage
// alone.
std::string blueThenRed() {
  const std::string place = tag(26, "\x02" + u16(1) + u16(1));  // PlaceObject2: character 1 at depth 1
  return movie(kRed, 2, {stageRectangle(kBlue) + place, "", tag(28, u16(1))});
}

// Blue for three seconds (six frames at two a second), then red for half a second.
std::string longBlueThenRed() {
  const std::string place = tag(26, "\x02" + u16(1) + u16(1));
  return movie(kRed, 2, {stageRectangle(kBlue) + place, "", "", "", "", "", tag(28, u16(1))});
}

// Two seconds blue, two seconds red.
std::string slowBlueRed() {
  const std::string place = tag(26, "\x02" + u16(1) + u16(1));
  return movie(kRed, 2, {stageRectangle(kBlue) + place, "", "", "", tag(28, u16(1)), "", "", ""});
}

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
)";

// Long enough for a fresh page on a machine whose every core is busy.
constexpr int kDrawWithinMs = 60000;
// A movie's first start in a test takes a fresh page: about 4 s when every core is busy, more on
// a machine busier still.
constexpr int kFirstStartMs = 10000;

void spin(int ms) {
  QDeadlineTimer d(ms);
  while (!d.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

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
  void press(const std::string& button) {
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
    for (QDeadlineTimer d(ms); !d.hasExpired(); spin(50))
      if (colourOf(control) == QColor(colour)) return true;
    return false;
  }
  // Whether it shows the colour all through ms.
  bool keeps(const std::string& control, unsigned colour, int ms) {
    for (QDeadlineTimer d(ms); !d.hasExpired(); spin(100))
      if (colourOf(control) != QColor(colour)) return false;
    return true;
  }
  // The button starts a blue-then-red movie whose page was ready: its first frame shows at once
  // (no time to load a movie), and it plays on from there.
  void startsOnAReadyPage(const std::string& button, const std::string& control) {
    press(button);
    spin(100);
    EXPECT_EQ(colourNow(control), QColor(kBlue));
    EXPECT_TRUE(shows(control, kRed, 8000));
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
  EXPECT_TRUE(f.shows("Back", kBlue, 45000));
  EXPECT_TRUE(f.keeps("Back", kBlue, 4000));  // playing, it would be red within three seconds
}

TEST(MoviePlayer, AStopCancelsAStartThatIsStillLoading) {
  TempDir dir;
  Film f(dir);
  f.write("loop.swf", longBlueThenRed());
  f.press("Start");
  f.press("Stop");  // before the page has even been given the movie
  EXPECT_TRUE(f.shows("Show", kBlue, 45000));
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
    for (QDeadlineTimer d(kDrawWithinMs); !d.hasExpired(); spin(15), ++samples) {
      const QColor seen = f.colourNow(control);
      ASSERT_TRUE(seen == QColor(kTeal) || seen == QColor(kOrange) || seen == kScreen)
          << "sample " << samples << ": " << seen.name().toStdString();
      if (seen == QColor(kOrange)) break;
    }
    EXPECT_EQ(f.colourOf(control), QColor(kOrange));
  }
}

TEST(MoviePlayer, AMovieHiddenAndShownAgainKeepsItsPageAndPlaysOn) {
  TempDir dir;
  Film f(dir);
  f.write("loop.swf", slowBlueRed());
  f.press("Start");
  EXPECT_TRUE(f.shows("Show", kBlue, kFirstStartMs));
  QWebEngineView* page = f.pageOf("Show");
  ASSERT_TRUE(page);
  f.press("Zoom");
  EXPECT_NE(f.colourOf("Show"), QColor(kBlue));
  spin(300);
  f.press("Zoom");
  EXPECT_EQ(f.pageOf("Show"), page);
  // It went on while hidden: both of its colours come round again, without a reload.
  EXPECT_TRUE(f.shows("Show", kRed, 8000)) << f.colourNow("Show").name().toStdString();
  EXPECT_TRUE(f.shows("Show", kBlue, 8000)) << f.colourNow("Show").name().toStdString();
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
  for (QDeadlineTimer d(kFirstStartMs); !(green && blue) && !d.hasExpired(); spin(50)) {
    green = green || f.colourOf("Show") == QColor(kGreen);
    blue = blue || f.colourOf("Once") == QColor(kBlue);
  }
  EXPECT_TRUE(green);
  EXPECT_TRUE(blue);
}

TEST(MoviePlayer, AControlSwitchedBackToAMovieShowsItsFirstFrameAtOnce) {
  TempDir dir;
  Film f(dir);
  f.write("green.swf", oneColour(kGreen));
  f.other = f.movie;
  f.write("long.swf", longBlueThenRed());
  f.press("Start");
  EXPECT_TRUE(f.shows("Show", kBlue, kFirstStartMs));
  f.press("Both");  // Show switches to the other movie
  EXPECT_TRUE(f.shows("Show", kGreen, kFirstStartMs));
  // The first movie's page waits beneath with its first frame drawn.
  spin(2000);
  EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));
  f.startsOnAReadyPage("Start", "Show");  // the page kept with it comes back
}

TEST(MoviePlayer, AMovieTheScreenNamesAheadShowsItsFirstFrameAtItsFirstStart) {
  TempDir dir;
  Film f(dir);
  f.write("ahead.swf", longBlueThenRed());
  spin(3000);  // the screen's own movies first, then the ones named ahead
  EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));
  EXPECT_EQ(f.colourNow("Ahead"), kScreen);  // nothing of it on screen while hidden
  f.startsOnAReadyPage("Go", "Ahead");
}

TEST(MoviePlayer, OnceStopsOnItsLastFrameAndAStartRewinds) {
  TempDir dir;
  Film f(dir);
  f.write("twice.swf", longBlueThenRed());
  f.press("Again");
  EXPECT_TRUE(f.shows("Once", kBlue, kFirstStartMs));
  EXPECT_TRUE(f.shows("Once", kRed, 8000));
  // On its last frame it stays: a looping movie would be blue again within a second.
  EXPECT_TRUE(f.keeps("Once", kRed, 1500));

  f.press("Again");  // started again: from the first frame
  EXPECT_TRUE(f.shows("Once", kBlue, 3000));
}

TEST(MoviePlayer, AHiddenCueWaitsOnItsPageAndAStartIsOnlyAPlay) {
  TempDir dir;
  Film f(dir);
  f.write("cue.swf", oneColour(kGreen));  // one frame, no sound: heard in a moment
  f.press("Ready");                       // given its movie as the screen loads
  spin(300);
  QWidget* cue = f.widget("film", "Cue");
  QWebEngineView* armed = f.pageOf("Cue");
  ASSERT_TRUE(armed);  // the page waits for the start
  f.press("Sound");
  EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));
  EXPECT_EQ(f.pageOf("Cue"), armed);  // the start played the movie the page held
  EXPECT_FALSE(cue->geometry().intersects(f.window("film")->stage()->rect()));
  // Nothing of it on screen: where it was designed, the screen's colour.
  EXPECT_EQ(f.colourOf("Cue"), kScreen);

  spin(1500);  // heard out: it waits again from its first frame, and sounds again when started
  ASSERT_TRUE(f.pageOf("Cue"));
  f.press("Sound");
  EXPECT_TRUE(gui::waitForMovieFrames(kDrawWithinMs));
  EXPECT_TRUE(f.pageOf("Cue"));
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
    testing::internal::CaptureStderr();
    f.press("Start");
    spin(300);
    EXPECT_EQ(f.colourOf("Show"), kPanel);
    EXPECT_TRUE(f.app.isShown("film"));
    // One line says why.
    const std::string said = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = said.find("quizhost: "); at != std::string::npos; at = said.find("quizhost: ", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << said;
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
    for (QDeadlineTimer d(kDrawWithinMs); !failedPage && !d.hasExpired(); spin(1))
      if (QWebEngineView* p = f.pageOf("Show"); p != before) failedPage = p;
    ASSERT_TRUE(failedPage);
    EXPECT_EQ(f.colourOf("Show"), kPanel);
    // The next movie plays at once, on another page: whatever the failed one still reports is
    // not about it.
    f.write("green.swf", oneColour(kGreen));
    f.press("Start");
    EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
    EXPECT_TRUE(f.keeps("Show", kGreen, 500));
    spin(100);
    EXPECT_FALSE(failedPage);  // not lent again
  }
}

TEST(MoviePlayer, TheEngineSettingsAreAddedToThoseAlreadyInTheEnvironment) {
  // In a child process: the engine's threads read the environment, which may not change under them.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--enable-logging --js-flags=--stack-size=900 --v=0");
    qputenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2");
    gui::applyEngineEnvironment();
    gui::applyEngineEnvironment();  // twice: nothing doubled
    const QByteArray f = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), t = qgetenv("GLIBC_TUNABLES");
    const bool ok = f.startsWith("--enable-logging ") && f.contains(" --v=0") &&
                    f.contains("--js-flags=--stack-size=900,") && f.count("--js-flags=") == 1 &&
                    f.count("--autoplay-policy=no-user-gesture-required") == 1 &&
                    t.startsWith("glibc.malloc.arena_max=2:") && t.count("glibc.malloc.mmap_threshold=") == 1;
    if (!ok) std::fprintf(stderr, "flags: %s\ntunables: %s\n", f.constData(), t.constData());
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
  spin(200);
  EXPECT_EQ(f.cornerOf("Show"), kScreen);  // nothing of the movie yet: the screen shows through
  // The file is read as it is once a worker is free: a movie by then.
  f.write("later.swf", oneColour(kGreen));
  busy.reset();
  EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
}

TEST(MoviePlayer, AMovieFileCheckTellsWhatThePlayerNeeds) {
  TempDir dir;
  const std::string plain = blueThenRed();
  std::string as3 = plain;
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  struct Case {
    const char* name;
    std::string bytes;
    bool stops, as3;
  } cases[] = {
      {"plain.swf", plain, true, false},
      {"zlib.swf", zlibbed(plain), true, false},
      {"lzma.swf", lzmaed(plain), true, false},
      {"as3.swf", as3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir::writeBytes(dir.file(c.name), c.bytes);
    const gui::MovieFileCheck m = gui::checkMovieFile(QString::fromStdString(dir.file(c.name)));
    EXPECT_EQ(m.problem, QString());
    EXPECT_EQ(m.stopsAtEnd, c.stops);
    EXPECT_EQ(m.actionScript3, c.as3);
    EXPECT_EQ(m.stageColour, QColor(kRed));
    EXPECT_EQ(m.frames, 3);
    EXPECT_EQ(m.fps, 2);
    EXPECT_EQ(m.soundingMs, c.as3 ? std::nullopt : std::optional<int>(1500));
  }
  const gui::MovieFileCheck missing = gui::checkMovieFile(QString::fromStdString(dir.file("none.swf")));
  EXPECT_EQ(missing.problem, QStringLiteral("the file cannot be read"));
}

TEST(MoviePlayer, TheUrlHandlerServesOnlyFilesBelowTheProgramFolder) {
  TempDir dir, outside;
  TempDir::writeBytes(outside.file("secret.swf"), oneColour(kRed));
  std::filesystem::create_directories(dir.file("media"));
  TempDir::writeBytes(dir.file("media/in.swf"), oneColour(kGreen));
  std::filesystem::create_symlink(outside.file("secret.swf"), dir.file("media/link.swf"));
  std::filesystem::create_directory_symlink(outside.path(), dir.file("away"));
  const QString root = QString::fromStdString(dir.path());
  struct Case {
    QString path;
    bool served;
  } cases[] = {
      {"media/in.swf", true},
      {"media/../media/in.swf", false},
      {"../" + QDir(QString::fromStdString(outside.path())).dirName() + "/secret.swf", false},
      {QString::fromStdString(outside.file("secret.swf")), false},
      {"media/link.swf", false},
      {"away/secret.swf", false},
      {"media/none.swf", false},
      {"media/in.swf" + QString(QChar(0)) + ".txt", false},
      {"media/in.swf" + QString(QChar(0)), false},
      {"media\\in.swf", false},
      {"./media/./in.swf", true},
      {"media/in.swf/..", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(gui::movieFileBelow(root, c.path).has_value(), c.served);
  }
}

TEST(MoviePlayer, MoviesAreReadForTheirLastFrameAndHowLongTheySound) {
  const std::string plain = blueThenRed();
  std::optional<QByteArray> once = gui::swfStoppingAtEnd(QByteArray::fromStdString(plain));
  ASSERT_TRUE(once);
  // DoAction { Stop } right before the last ShowFrame, the length in the header follows.
  EXPECT_TRUE(once->endsWith(QByteArray::fromHex("0203070040000000")));
  EXPECT_EQ(once->size(), qsizetype(plain.size()) + 4);

  QByteArray zipped = qCompress(QByteArray::fromStdString(plain.substr(8))).mid(4);
  QByteArray cws = "CWS" + QByteArray::fromStdString(plain.substr(3, 5)) + zipped;
  EXPECT_EQ(gui::swfStoppingAtEnd(cws), once);

  // ActionScript 3 movies ignore such actions; other bytes are no movie.
  std::string as3 = plain;
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  EXPECT_FALSE(gui::swfStoppingAtEnd(QByteArray::fromStdString(as3)));
  EXPECT_FALSE(gui::swfStoppingAtEnd("not a movie at all"));

  // Heard for its timeline, or its longest sound (44100 samples at 22 kHz), unless a sound loops.
  const std::string sound = tag(14, u16(2) + "\x0a" + u32(44100) + std::string(16, '\x01'));
  const std::string looped = tag(15, u16(2) + "\x04" + u16(3));
  EXPECT_EQ(gui::swfSoundingMs(QByteArray::fromStdString(plain)), 1500);
  EXPECT_EQ(gui::swfSoundingMs(QByteArray::fromStdString(movie(kRed, 2, {sound}))), 2000);
  EXPECT_FALSE(gui::swfSoundingMs(QByteArray::fromStdString(movie(kRed, 2, {sound + looped}))));
  EXPECT_FALSE(gui::swfSoundingMs(QByteArray::fromStdString(as3)));
  // 65535 frames at 1/256 frame a second: capped at a day, never a negative length.
  std::string slow = movie(kRed, 0, {""});
  const std::size_t rate = 8 + rect(kW, kH).size();
  slow[rate] = 1, slow[rate + 2] = char(0xff), slow[rate + 3] = char(0xff);
  EXPECT_EQ(gui::swfSoundingMs(QByteArray::fromStdString(slow)), 24 * 60 * 60 * 1000);
}

// The player's process ends under a round: killed, or ended by the program itself for holding more
// memory than it may (the limit set here below what any page takes). The quiet panel shows where
// the movie was, the show goes on, and the movie plays again on its next start.
TEST(MoviePlayer, WhenThePlayersProcessEndsItsMoviesComeBackOnTheirNextStart) {
  const std::vector<std::pair<const char*, std::function<void(qint64)>>> endings = {
      {"killed", [](qint64 pid) { ::kill(pid_t(pid), SIGKILL); }},
      {"over its memory limit", [](qint64) { qputenv("QUIZHOST_PLAYER_MEMORY_MB", "1"); }},
  };
  for (const auto& [how, end] : endings) {
    SCOPED_TRACE(how);
    TempDir dir;
    Film f(dir);
    f.write("green.swf", oneColour(kGreen));
    f.press("Start");
    EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
    const qint64 pid = f.pageOf("Show")->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    end(pid);
    bool quiet = false;
    for (QDeadlineTimer d(kDrawWithinMs); !quiet && !d.hasExpired(); spin(100)) quiet = f.colourNow("Show") == kPanel;
    qunsetenv("QUIZHOST_PLAYER_MEMORY_MB");
    EXPECT_TRUE(quiet);
    f.press("Start");
    EXPECT_EQ(f.colourOf("Show"), QColor(kGreen));
    EXPECT_NE(f.pageOf("Show")->page()->renderProcessPid(), pid);
  }
}

}  // namespace
