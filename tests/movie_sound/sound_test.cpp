// Movies heard through the program's own sound output, with a sound server of the tests' own (a
// null sink): a movie in sight is heard with its picture when that comes in time, and within a
// bound of its click when it does not; a cue that is only heard needs no player page at all; a
// hidden screen's players are not heard. Real movies through the web engine under the offscreen platform, started
// by the buttons of a screen as an operator would; what the hall hears is recorded from the sink.
#include "gui/movie/sound.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../gui/harness.h"
#include "../gui/show.h"
#include "gui/look.h"
#include "gui/movie/next_pages.h"
#include "gui/movie/page_pool.h"
#include "gui/movie/player.h"
#include "gui/movie/view.h"
#include "gui/movie/voice.h"
#include "gui/movie/web_player.h"
#include "media/sound_out.h"
#include "sound_server.h"
#include "support/before_threads.h"
#include "support/held_reports.h"
#include "support/movie_paths.h"
#include "support/null_sink.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

// Long enough for a machine whose every core is busy several times over; a wait ends as soon as
// what it waits for happens.
constexpr int kWithinMs = kPagesWaitMs;

const testsupport::BeforeThreads kServerAddress(&SoundServer::placeAddress);
[[maybe_unused]] const ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new SoundServer);

// Runs the program until the movie view sounds its movie, looking every millisecond so that the
// first moment is caught; false if it never does.
bool firstHeard(const QWidget* view) {
  return pumpUntil([view] { return gui::movieViewSounds(view); }, kWithinMs, 1);
}

// Waits until the movie layer has nothing left to start: every page runs the player, no spare is
// due, the movies named ahead are loaded.
bool settled() {
  return pumpUntil(
      [] {
        const gui::MoviePages p = gui::moviePages();
        return p.open > 0 && p.warmed == p.open && !p.settling;
      },
      kWithinMs);
}

constexpr unsigned kGreen = 0x00C000, kBlue = 0x0000FF;

const char* const kScreen = R"(
Form caption="声" size=9000,7000 back=&H404040
Movie Show at=300,300,4500,3000 loop
Movie Cue at=300,3600,1500,1500 hidden
Movie Overlay at=4800,300,3900,3000 hidden
Button Start at=300,5400,1200,450 caption="放"
Button Sound at=1500,5400,1200,450 caption="声"
Button Go at=2700,5400,1200,450 caption="行"
Button Ready at=3900,5400,1200,450 caption="备"
)";

struct Stage : guitest::Program {
  explicit Stage(const TempDir& dir) : Program(dir.path()), dir_(dir) {
    screen("stage", kScreen, [this](rt::Screen& s) {
      s.ctl("Start").onClick = [this, &s] {
        s.ctl("Show").setMovie(file("show.swf"));
        s.ctl("Show").play();
      };
      // The movie given to the shown player, not started: its page holds its first frame.
      s.ctl("Ready").onClick = [this, &s] { s.ctl("Show").setMovie(file("show.swf")); };
      // A cue player as a round screen has them: hidden, only heard, its movie named ahead.
      s.ctl("Cue").heardOnly = true;
      s.ctl("Cue").moviesAhead = {file("cue.swf")};
      s.ctl("Sound").onClick = [this, &s] {
        s.ctl("Cue").setMovie(file("cue.swf"));
        s.ctl("Cue").play();
      };
      // A hidden overlay, shown by a click: its movie named ahead has a page ready.
      s.ctl("Overlay").moviesAhead = {file("overlay.swf")};
      s.ctl("Go").onClick = [this, &s] {
        s.ctl("Overlay").visible = true;
        s.ctl("Overlay").setMovie(file("overlay.swf"));
        s.ctl("Overlay").play();
      };
    });
    TempDir::writeBytes(file("show.swf"), swf::tone(kGreen, 700, 2));
    TempDir::writeBytes(file("cue.swf"), swf::tone(kBlue, 900, 0.5));
    TempDir::writeBytes(file("overlay.swf"), swf::tone(kBlue, 1100, 2));
    show("stage");
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  void press(const std::string& button) {
    QWidget* stage = window("stage")->stage();
    clickAt("stage", centreOf(widget("stage", button), stage));
  }
  // The colour the window shows at the middle of a control's place right now.
  QColor colourNow(const std::string& control) {
    rt::Control& c = app.find("stage")->ctl(control);
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window("stage");
    return gui::renderScreen(gui, "stage").pixelColor(w->stage()->mapTo(w, place.center()));
  }
  // The pages a control's view holds: the one shown and those kept beneath.
  int pagesOf(const std::string& control) { return pagesIn(widget("stage", control)); }
  static int pagesIn(const QWidget* box) {
    int n = 0;
    for (const QObject* o : box->children()) n += qobject_cast<const QWebEngineView*>(o) != nullptr;
    return n;
  }

 private:
  const TempDir& dir_;
};

// What the hall hears: the test's sound server's sink, recorded.
std::unique_ptr<Recorder> listen() {
  const char* server = std::getenv("PULSE_SERVER");
  auto rec = std::make_unique<Recorder>(server ? server : "");
  return rec->ok() ? std::move(rec) : nullptr;
}

// Runs the program until something is heard after the mark: how long after it, in milliseconds
// (-1: nothing within the time).
int heardAfterMs(const Recorder& rec, std::size_t mark) {
  (void)pumpUntil([&] { return rec.firstHeardAfter(mark) >= 0; }, kWithinMs);
  return rec.firstHeardAfter(mark);
}

// Runs the program until the recording has gone on `seconds` past the mark (the sink's own
// time, not the test's clock: a starved recorder catches up on what the server kept for it).
void recordOnFrom(const Recorder& rec, std::size_t mark, double seconds) {
  const std::size_t until = mark + std::size_t(seconds * 100);
  (void)pumpUntil([&] { return rec.mark() >= until; }, kWithinMs);
}

// Whether anything was heard in the blocks from one mark to another once the sound under way at
// the first has ended (what played before the mark, which the recorder may still be behind on):
// true when that sound never ends, or something sounds after it.
bool heardAfterTheQuiet(const Recorder& rec, std::size_t from, std::size_t to) {
  std::size_t quiet = from;
  while (quiet < to && rec.heardBetween(quiet, quiet + 1)) ++quiet;
  return quiet == to || rec.heardBetween(quiet, to);
}

// Two screens as a show has them: the hall's screen, with a looping backdrop and a cue its own
// timer starts, and the next screen, which takes its place while it stays loaded and hidden (a
// risk screen left for the next round with its clock running).
const char* const kHall = R"(
Form caption="厅" size=9000,7000 back=&H404040
Movie Backdrop at=300,300,4500,3000 autostart loop
Movie Cue at=300,3600,1500,1500 hidden
Button Leave at=300,5400,1200,450 caption="走"
Timer Later interval=0
)";
const char* const kNext = R"(
Form caption="次" size=9000,7000 back=&H202020
Button Return at=300,5400,1200,450 caption="回"
)";

struct TwoScreens : guitest::Program {
  std::string cue;
  explicit TwoScreens(const TempDir& dir) : Program(dir.path()), cue(dir.file("cue.swf")) {
    const std::string backdrop = dir.file("backdrop.swf"), cue = this->cue;
    screen("hall", kHall, [this, backdrop, cue](rt::Screen& s) {
      s.ctl("Backdrop").setMovie(backdrop);
      s.ctl("Cue").heardOnly = true;
      s.ctl("Cue").moviesAhead = {cue};
      // Leaving, the screen's timer runs on: 600 ms later it starts the cue, unseen.
      s.ctl("Leave").onClick = [this, &s] {
        app.show("next");
        app.hide("hall");
        s.timer("Later").setInterval(600);
        s.timer("Later").setEnabled(true);
      };
      s.timer("Later").onTick = [&s, cue] {
        s.timer("Later").setEnabled(false);
        s.ctl("Cue").setMovie(cue);
        s.ctl("Cue").play();
      };
    });
    screen("next", kNext, [this](rt::Screen& n) {
      n.ctl("Return").onClick = [this] {
        app.show("hall");
        app.hide("next");
      };
    });
    TempDir::writeBytes(backdrop, swf::tone(kGreen, 700, 1));
    TempDir::writeBytes(cue, swf::tone(kBlue, 900, 1.5));
    gui.startClock();  // the screens' timers run in real time, as in a show
    show("hall");
  }
  void press(const std::string& screen, const std::string& button) {
    clickAt(screen, centreOf(widget(screen, button), window(screen)->stage()));
  }
};

#define NEEDS_SOUND_SERVER() \
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)"

// A movie whose page holds it ready is heard with its picture: the first moment it sounds, the
// movie's frame is in the window, unless the voice has waited as long as it may (a machine busy
// enough to keep the picture from coming, where the movie must still be heard).
TEST(HeardMovies, AMovieReadyInSightIsHeardWithItsPicture) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Stage s(dir);
  // As in a show, the engine has started behind the splash: its pages run the player.
  ASSERT_TRUE(settled());
  s.press("Ready");
  ASSERT_TRUE(gui::waitForMovieFrames(kWithinMs));
  QElapsedTimer since;
  since.start();
  s.press("Start");
  ASSERT_TRUE(firstHeard(s.widget("stage", "Show"))) << "never heard";
  const qint64 waited = since.elapsed();
  if (waited < gui::movie::ViewVoice::kPictureWaitMs) {
    EXPECT_EQ(s.colourNow("Show"), QColor(kGreen))
        << "heard " << waited << " ms after the click, before its first frame";
  }
}

// A hidden cue player that is only heard takes no page, neither ahead nor when it starts, and is
// heard at once; a hidden overlay's movie named ahead still waits on a page of its own.
TEST(HeardMovies, ACueThatIsOnlyHeardTakesNoPage) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Stage s(dir);
  (void)pumpUntil([&s] { return s.pagesOf("Overlay") != 0; }, kWithinMs);
  ASSERT_EQ(s.pagesOf("Overlay"), 1) << "the overlay's movie ahead has no page";
  EXPECT_TRUE(gui::waitForMovieFrames(kWithinMs));
  EXPECT_EQ(s.pagesOf("Cue"), 0);
  s.press("Sound");
  EXPECT_TRUE(firstHeard(s.widget("stage", "Cue"))) << "the cue was not heard";
  EXPECT_TRUE(gui::waitForMovieFrames(kWithinMs));
  EXPECT_EQ(s.pagesOf("Cue"), 0);
  // The overlay, shown, plays on the page it had ready.
  s.press("Go");
  (void)pumpUntil([&s] { return s.colourNow("Overlay") == QColor(kBlue); }, kWithinMs);
  EXPECT_EQ(s.colourNow("Overlay"), QColor(kBlue));
  EXPECT_EQ(s.pagesOf("Overlay"), 1);
}

// The movies a screen names ahead have their voices armed before their first start, so that the
// first start is heard as soon as the later ones: a cue that is only heard, and an overlay shown
// with its movie (which has a page ready as well).
TEST(HeardMovies, MoviesNamedAheadHaveTheirVoicesArmed) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Stage s(dir);
  ASSERT_TRUE(settled());
  for (const auto& [control, movie] : {std::pair{"Cue", "cue.swf"}, std::pair{"Overlay", "overlay.swf"}}) {
    SCOPED_TRACE(control);
    EXPECT_TRUE(gui::movieViewHasVoice(s.widget("stage", control), s.file(movie)));
  }
}

// A console that leads to a round, whose intro is prepared while the console is shown: the page
// lies set aside at the console's size, and draws again at the intro's size as the round shows.
const char* const kLeadingConsole = R"(
Form caption="台" size=9000,7000 back=&H404040
Button Go at=300,5400,1200,450 caption="行"
)";
const char* const kIntroRound = R"(
Form caption="轮" size=9000,7000 back=&H404040
Movie Intro at=300,300,4500,3000 autostart loop
)";

class LeadingScreen : public guitest::TableScreen {
 public:
  using TableScreen::TableScreen;
  std::vector<std::string> screensNext() const override { return {"round"}; }
};

// A prepared intro is heard with its picture: while its page has not drawn at the intro's place
// (its report held), the voice waits; the report given, the intro is heard.
TEST(HeardMovies, APreparedIntroIsHeardWithItsPicture) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  guitest::Program p(dir.path());
  TempDir::writeBytes(dir.file("intro.swf"), swf::tone(kGreen, 800, 4));
  p.app.registerScreen("console", [](rt::App& a) {
    return std::make_unique<LeadingScreen>(a, "console", kLeadingConsole, [](rt::Screen& s) {
      s.ctl("Go").onClick = [&s] {
        s.app().show("round");
        s.app().hide("console");
      };
    });
  });
  p.screen("round", kIntroRound, [](rt::Screen& s) { s.ctl("Intro").setMovie(s.app().path("\\intro.swf")); });
  p.app.nameIntro("round", "\\intro.swf", true);
  p.show("console");
  ASSERT_TRUE(pumpUntil([] { return gui::movie::preparedPages() == 1; }, kWithinMs));
  ASSERT_TRUE(settled());
  ASSERT_TRUE(gui::waitForMovieFrames(kWithinMs));
  // The wait is the test's to end, not the machine's speed.
  struct LongWait {
    LongWait() { gui::movie::introPictureWaitMs = 600000; }
    ~LongWait() { gui::movie::introPictureWaitMs = gui::movie::kIntroPictureWaitMs; }
  } longWait;
  testsupport::HeldReports held = testsupport::HeldReports::named("redrawn");
  p.clickAt("console", guitest::Program::centreOf(p.widget("console", "Go"), p.window("console")->stage()));
  ASSERT_TRUE(pumpUntil([] { return gui::movie::WebPlayer::reportsHeld() > 0; }, kWithinMs))
      << "the prepared page did not draw again at the intro's place";
  ASSERT_TRUE(gui::movieViewPlays(p.widget("round", "Intro")));
  // A cue's wait for its picture (150 ms) would be long over.
  EXPECT_FALSE(pumpUntil([&p] { return gui::movieViewSounds(p.widget("round", "Intro")); }, 2000))
      << "the intro was heard before its picture";
  held.letGo();
  EXPECT_TRUE(firstHeard(p.widget("round", "Intro"))) << "the intro was never heard";
}

// The engine's audio in the processes this program started: the audio output threads of its
// player processes and its audio service process, each counted once.
int engineAudio() {
  int found = 0;
  std::vector<std::string> pids{std::to_string(getpid())};
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::filesystem::path proc = "/proc/" + pids[i];
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
      std::ifstream children(task.path() / "children"), comm(task.path() / "comm");
      for (std::string child; children >> child;) pids.push_back(child);
      std::string name;
      if (i > 0 && std::getline(comm, name) && name.rfind("AudioOutputDev", 0) == 0) ++found;
    }
    std::ifstream cmdline(proc / "cmdline");
    const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (args.find("AudioService") != std::string::npos) ++found;
  }
  return found;
}

// On a round screen, as the operator plays it: the cue players hold no page from the screen's
// load to a judgement, and the judgement's cue is heard. The movies whose sound the program plays,
// cues, overlays and spares alike, make nothing of the engine's audio: no output stream at the
// server, so neither an audio thread in a player's process nor the engine's audio service.
TEST(HeardMovies, ARoundsCuePlayersHoldNoPage) {
  NEEDS_SOUND_SERVER();
  guitest::Show show("bida1", [](guitest::Show& sh) {
    for (std::size_t i = 0; i < std::size(swf::kMoviePaths); ++i) {
      const std::string file = sh.app.path(swf::kMoviePaths[i].path);
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      TempDir::writeBytes(file, swf::tone(swf::movieColour(i), 400 + 100 * double(i), swf::kMoviePaths[i].seconds));
    }
  });
  const char* cues[] = {"ShockwaveFlash1", "ShockwaveFlash2", "ShockwaveFlash3", "ShockwaveFlash4", "sf1"};
  auto pagesHeld = [&] {
    int n = 0;
    for (const char* c : cues) n += Stage::pagesIn(show.g.widget("bida1", c));
    return n;
  };
  ASSERT_TRUE(settled());
  EXPECT_EQ(pagesHeld(), 0);
  ASSERT_TRUE(show.clickOn("bida1", "jjf1"));  // group 1 correct: the correct cue sounds
  EXPECT_TRUE(firstHeard(show.g.widget("bida1", "ShockwaveFlash2"))) << "the correct cue was not heard";
  EXPECT_EQ(pagesHeld(), 0);
  EXPECT_EQ(engineAudio(), 0) << "a player made the engine's audio output";
}

// A screen that the next one replaces while it stays loaded is not heard: neither its looping
// backdrop nor a cue its timer starts while it is hidden. Shown again, the backdrop that played on
// is heard again.
TEST(HeardMovies, AHiddenScreensPlayersAreNotHeard) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  TwoScreens s(dir);
  const std::unique_ptr<Recorder> rec = listen();
  ASSERT_TRUE(rec) << "the sink's monitor cannot be recorded";
  ASSERT_TRUE(settled());
  ASSERT_TRUE(firstHeard(s.widget("hall", "Backdrop")));
  // The cue's voice waits armed (its movie named ahead) before the screen is left.
  ASSERT_TRUE(pumpUntil([&] { return gui::movieViewHasVoice(s.widget("hall", "Cue"), s.cue); }, kWithinMs));
  EXPECT_GE(heardAfterMs(*rec, rec->mark()), 0) << "the backdrop in sight is not heard";

  // From the screen's hiding on: the backdrop's sound then under way ends, and nothing follows.
  s.press("hall", "Leave");
  ASSERT_TRUE(s.app.isShown("next"));
  ASSERT_FALSE(s.app.isShown("hall"));
  const std::size_t left = rec->mark();
  // The cue starts 600 ms after the click (the hidden screen's timer), and lasts 1.5 s: the
  // recording goes on 3 s past its start.
  const rt::Screen& hall = *s.app.find("hall");
  ASSERT_TRUE(pumpUntil([&] { return hall.ctl("Cue").playCount() == 1; }, kWithinMs))
      << "the hidden screen's timer never started its cue";
  recordOnFrom(*rec, rec->mark(), 3.0);
  EXPECT_FALSE(heardAfterTheQuiet(*rec, left, rec->mark())) << "the hidden screen is heard";
  EXPECT_TRUE(hall.ctl("Backdrop").playing());
  EXPECT_EQ(hall.ctl("Cue").playCount(), 1);

  const std::size_t back = rec->mark();
  s.press("next", "Return");
  ASSERT_TRUE(s.app.isShown("hall"));
  EXPECT_GE(heardAfterMs(*rec, back), 0) << "the backdrop shown again is not heard";
}

}  // namespace

// Run each in a program of its own (ctest HeardBeforeLatePictures): the engine has just started,
// and its first page compiles the player's code, so no movie's picture can come for a second or
// more. A movie's sound waits for it a bounded while only (gui/movie/view.h): the test holds every
// page's report of a first frame drawn, so that no picture can come at all until the sound has been
// heard. (How soon the sound comes, the 300 ms aim, is measured in the real window:
// scripts/hear-rounds.sh.)
namespace {

// Holds the pages' reports of a first frame drawn while it lives; gone, it hands them on.
struct PicturesHeld : testsupport::HeldReports {
  PicturesHeld() : HeldReports([](const QString& what) { return what == QLatin1String("drawn"); }) {}
};

const char* const kIntroScreen = R"(
Form caption="序" size=9000,7000 back=&H404040
Movie Intro at=300,300,4500,3000 autostart loop
)";

TEST(LatePicture, AnOverlayIsHeardOnItsClick) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Stage s(dir);
  const std::unique_ptr<Recorder> rec = listen();
  ASSERT_TRUE(rec) << "the sink's monitor cannot be recorded";
  {
    PicturesHeld held;
    const std::size_t click = rec->mark();
    s.press("Go");
    EXPECT_GE(heardAfterMs(*rec, click), 0) << "the overlay's sound waited for its picture";
  }
  EXPECT_TRUE(pumpUntil([&s] { return s.colourNow("Overlay") == QColor(kBlue); }, kWithinMs))
      << "the overlay's picture never followed its sound";
}

TEST(LatePicture, AnIntroIsHeardAsItsScreenShows) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  guitest::Program p(dir.path());
  const std::string intro = dir.file("intro.swf");
  TempDir::writeBytes(intro, swf::tone(kGreen, 800, 4));
  p.screen("intro", kIntroScreen, [intro](rt::Screen& s) { s.ctl("Intro").setMovie(intro); });
  const std::unique_ptr<Recorder> rec = listen();
  ASSERT_TRUE(rec) << "the sink's monitor cannot be recorded";
  {
    PicturesHeld held;
    const std::size_t shown = rec->mark();
    p.show("intro");
    EXPECT_GE(heardAfterMs(*rec, shown), 0) << "the intro's sound waited for its picture";
  }
  EXPECT_TRUE(gui::waitForMovieFrames(kWithinMs)) << "the intro's picture never followed its sound";
}

}  // namespace

// The sound server goes away in the middle of a show and comes back, or comes only after the
// program has started: once it is back, a cue that is only heard and an overlay shown with its
// movie are heard on their clicks again, their voices armed ahead as before. Each in a program of
// its own (ctest HeardAfterTheServer).
namespace {

// What the hall hears of one click once the server is back: each clicked control holds a voice of
// its movie, and every voice has its stream again with its track handed over, so that the click's
// start is only an uncork (nothing is made for it at the click).
void heardOnClicks(Stage& s) {
  media::SoundOut* out = gui::movie::movieSoundOut();
  ASSERT_NE(out, nullptr) << "the server was not found";
  ASSERT_TRUE(pumpUntil([out] { return out->ok(); }, kWithinMs)) << "the output did not connect again";
  const std::unique_ptr<Recorder> rec = listen();
  ASSERT_TRUE(rec) << "the sink's monitor cannot be recorded";
  for (const auto& [button, control, movie] :
       {std::tuple{"Sound", "Cue", "cue.swf"}, {"Go", "Overlay", "overlay.swf"}}) {
    SCOPED_TRACE(button);
    EXPECT_TRUE(pumpUntil([&] { return gui::movieViewHasVoice(s.widget("stage", control), s.file(movie)); }, kWithinMs))
        << "no voice of the movie waits for the click";
    EXPECT_TRUE(pumpUntil([out] { return out->voicesReady(); }, kWithinMs)) << "the voices were not armed again";
    // The hall quiet for a third of a second first (what clicks before the server's sink started
    // is heard out), so that what is heard next is the click's.
    EXPECT_TRUE(pumpUntil(
        [&] {
          const std::size_t now = rec->mark();
          return now >= 30 && !rec->heardBetween(now - 30, now);
        },
        kWithinMs))
        << "the hall never went quiet";
    const std::size_t ended = rec->heard().size();
    const std::size_t click = rec->mark();
    s.press(button);
    EXPECT_GE(heardAfterMs(*rec, click), 0) << "never heard";
    EXPECT_TRUE(pumpUntil([&] { return rec->heard().size() > ended; }, kWithinMs)) << "its sound never ended";
  }
}

const char* const kAside = R"(
Form caption="旁" size=9000,7000 back=&H202020
Movie Backdrop at=300,300,4500,3000 autostart loop
)";

// A screen left behind plays on unheard, its voice muted. PipeWire's session manager keeps that
// mute by the program's name and puts it on every stream of the program it makes again once it is
// back: the cues of the screen in sight must be heard all the same.
TEST(ServerReturn, CuesAreHeardAgainAfterTheServerWasKilledDuringOne) {
  NEEDS_SOUND_SERVER();
  NullSink& sink = *SoundServer::sink();
  TempDir dir;
  Stage s(dir);
  s.gui.startClock();  // a start is told from the last by the screens' clock, as in a show
  TempDir::writeBytes(s.file("aside.swf"), swf::tone(kGreen, 500, 1));
  s.screen("aside", kAside, [&s](rt::Screen& a) { a.ctl("Backdrop").setMovie(s.file("aside.swf")); });
  s.show("aside");
  ASSERT_TRUE(settled());
  s.run([&s] {
    s.app.show("stage");
    s.app.hide("aside");
  });
  ASSERT_TRUE(settled());
  ASSERT_TRUE(gui::movieViewHasVoice(s.widget("stage", "Cue"), s.file("cue.swf")));
  s.press("Sound");
  ASSERT_TRUE(firstHeard(s.widget("stage", "Cue")));
  pumpFor(100);
  sink.kill9();
  media::SoundOut* out = gui::movie::movieSoundOut();
  ASSERT_TRUE(pumpUntil([out] { return !out->ok(); }, kWithinMs));
  pumpFor(300);
  // As a desktop's server starts again: it takes connections before its sink is loaded.
  ASSERT_TRUE(sink.start(false));
  ASSERT_TRUE(pumpUntil([out] { return out->ok(); }, kWithinMs));
  pumpFor(300);
  ASSERT_TRUE(sink.addSink());
  heardOnClicks(s);
}

// Run twice (ctest HeardAfterTheServer.Late*): on a machine with a sound card, where movies keep the
// player's sound until a server is found, and on one without (QUIZHOST_SOUND_CARD=0), where the
// player could reach nobody: there the movies have voices from the start, waiting silent, and the
// cue that is only heard holds no page.
TEST(ServerReturn, CuesAreHeardOnceAServerComesAfterTheStart) {
  if (!havePulseaudio()) GTEST_SKIP() << "pulseaudio is not installed";
  const bool card = qEnvironmentVariableIntValue("QUIZHOST_SOUND_CARD") == 1;
  media::SoundOut* before = gui::movie::movieSoundOut();
  ASSERT_FALSE(before && before->found()) << "a server was there from the start";
  ASSERT_EQ(before != nullptr, !card) << (card ? "the player's sound was not kept with a card there"
                                               : "no output for the voices without a card");
  TempDir dir;
  Stage s(dir);
  s.gui.startClock();
  ASSERT_TRUE(settled());
  EXPECT_EQ(s.pagesOf("Cue"), card ? 1 : 0);
  EXPECT_EQ(gui::movieViewHasVoice(s.widget("stage", "Cue"), s.file("cue.swf")), !card);
  NullSink& sink = *SoundServer::sink();
  ASSERT_TRUE(sink.start(false));
  ASSERT_TRUE(pumpUntil([] { return soundServerFound(); }, kWithinMs));
  // Clicked before the server has its sink: nothing can be heard yet, and the voices made for
  // the clicks are heard once it has.
  s.press("Sound");
  s.press("Go");
  pumpFor(1500);
  ASSERT_TRUE(sink.addSink());
  heardOnClicks(s);
}

// A movie that plays with the player's sound while there is no server (the player's sound then
// reaches no server, not even one that comes later) is heard from where it is once a server comes:
// its sound ends with the movie, not a whole track later.
const char* const kLongIntroScreen = R"(
Form caption="序" size=9000,7000 back=&H404040
Movie Intro at=300,300,4500,3000 autostart
)";

TEST(ServerReturn, AMoviePlayingWhenTheServerComesIsHeardFromWhereItIs) {
  if (!havePulseaudio()) GTEST_SKIP() << "pulseaudio is not installed";
  ASSERT_EQ(qEnvironmentVariableIntValue("QUIZHOST_SOUND_CARD"), 1) << "the player's sound is kept with a card only";
  ASSERT_EQ(gui::movie::movieSoundOut(), nullptr) << "a server was there from the start";
  TempDir dir;
  guitest::Program p(dir.path());
  p.gui.startClock();
  const std::string intro = dir.file("intro.swf");
  constexpr double kSeconds = 10;
  TempDir::writeBytes(intro, swf::tone(kGreen, 800, kSeconds));
  p.screen("intro", kLongIntroScreen, [intro](rt::Screen& s) { s.ctl("Intro").setMovie(intro); });
  // Started again until the movie's first frame is in its view, as the program counts the time
  // its movie has played from: the movie has played at most as long as this says.
  const std::size_t loadsBefore = gui::movie::WebPlayer::loadsInAll();
  const auto framed = [loadsBefore] {
    if (gui::movie::WebPlayer::loadsInAll() == loadsBefore) return false;
    for (const gui::movie::WebPlayer* page : gui::movie::PagePool::get().lent())
      if (page->waiting()) return false;
    return true;
  };
  QElapsedTimer sinceFramed;
  sinceFramed.start();
  p.show("intro");
  ASSERT_TRUE(pumpUntil(
      [&] {
        if (framed()) return true;
        sinceFramed.restart();
        return false;
      },
      kWithinMs))
      << "the movie's first frame never came";
  ASSERT_TRUE(gui::waitForMovieFrames(kWithinMs));
  // Started once the test knows of the first frame, which came a little before: the movie has
  // played at least as long as this says, whenever it is read.
  QElapsedTimer sinceFirstFrame;
  sinceFirstFrame.start();
  // Its page plays it with the player's sound meanwhile, the engine's own output.
  auto* page = p.widget("intro", "Intro")->findChild<QWebEngineView*>();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->page()->isAudioMuted()) << "the page plays the movie without its sound";
  // The server comes while the movie plays, a good part of it over.
  pumpFor(3000);
  const double playedAtLeast = double(sinceFirstFrame.elapsed()) / 1000;
  ASSERT_TRUE(SoundServer::startSink());
  const std::unique_ptr<Recorder> rec = listen();
  ASSERT_TRUE(rec) << "the sink's monitor cannot be recorded";
  ASSERT_TRUE(pumpUntil([&] { return rec->firstHeardAfter(0) >= 0; }, kWithinMs)) << "the movie was never heard";
  const double playedAtMost = double(sinceFramed.elapsed()) / 1000;
  // The program's voice plays the movie from where it is: the page's own sound, which may reach the
  // server too, from where the player's sound began, is silenced (its page plays on, muted).
  ASSERT_TRUE(gui::movieViewSounds(p.widget("intro", "Intro"))) << "the movie's voice does not play it";
  EXPECT_EQ(p.widget("intro", "Intro")->findChild<QWebEngineView*>(), page) << "the movie's page changed";
  EXPECT_TRUE(page->page()->isAudioMuted()) << "the page's own sound is on beside the program's voice";
  ASSERT_TRUE(pumpUntil([&] { return !rec->heard().empty(); }, kWithinMs)) << "the movie's sound never ended";
  // What is heard is the rest of the movie, counted in the sink's own samples: from where the
  // movie was when the server came (from its start it would last the whole movie), to the movie's
  // end (cut short, it ends before the movie does). By then the movie had played no less than the
  // first bound and, when its sound was first heard, no more than the second, however busy the
  // machine.
  const double heard = rec->heard().front();
  EXPECT_LE(heard, kSeconds - playedAtLeast + 0.2)
      << "heard from its start, not from where the movie was when the server came";
  EXPECT_GE(heard, kSeconds - playedAtMost - 0.2) << "its sound ended before the movie";
}

}  // namespace
