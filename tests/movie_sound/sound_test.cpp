// Movies heard through the program's own sound output, with a sound server of the tests' own (a
// null sink): a movie in sight is heard with its picture, and a cue that is only heard needs no
// player page at all. Real movies through the web engine under the offscreen platform, started by
// the buttons of a screen as an operator would.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../gui/harness.h"
#include "../gui/show.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "gui/movie/view.h"
#include "gui/movie/voice.h"
#include "gui/movie_sound.h"
#include "support/movie_paths.h"
#include "support/null_sink.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"

namespace {

// Long enough for a machine whose every core is busy several times over; a wait ends as soon as
// what it waits for happens.
constexpr int kWithinMs = 60000;

void spin(int ms) {
  QDeadlineTimer d(ms);
  while (!d.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The sound server, up before the program's sound output is made (once a process).
class SoundServer : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!havePulseaudio()) return;
    sink_ = std::make_unique<NullSink>();
    if (!sink_->start()) return;
    setenv("PULSE_SERVER", sink_->server().c_str(), 1);
    gui::openMovieSound();
    for (QDeadlineTimer d(20000); !d.hasExpired() && !gui::movieSoundOut();) spin(10);
  }
  void TearDown() override { sink_.reset(); }

 private:
  std::unique_ptr<NullSink> sink_;
};
[[maybe_unused]] const ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new SoundServer);

// Runs the program until the movie view sounds its movie, in steps of a few milliseconds so that
// the first moment is caught; false if it never does.
bool firstHeard(const QWidget* view) {
  for (QDeadlineTimer d(kWithinMs); !d.hasExpired();) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    if (gui::movieViewSounds(view)) return true;
  }
  return false;
}

// Waits until the movie layer has nothing left to start: every page runs the player, no spare is
// due, the movies named ahead are loaded.
bool settled() {
  auto now = [] {
    const gui::MoviePages p = gui::moviePages();
    return p.open > 0 && p.warmed == p.open && !p.settling;
  };
  for (QDeadlineTimer d(kWithinMs); !d.hasExpired() && !now();) spin(50);
  return now();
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
)";

struct Stage : guitest::Program {
  explicit Stage(const TempDir& dir) : Program(dir.path()), dir_(dir) {
    screen("stage", kScreen, [this](rt::Screen& s) {
      s.ctl("Start").onClick = [this, &s] {
        s.ctl("Show").setMovie(file("show.swf"));
        s.ctl("Show").play();
      };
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

#define NEEDS_SOUND_SERVER() \
  if (!gui::movieSoundOut()) GTEST_SKIP() << "no sound server (pulseaudio not installed)"

// The movie's voice stays silent while its page loads the movie: the first moment it sounds, the
// movie's first frame is in the window, unless the voice has waited as long as it may (a machine
// busy enough to keep the picture from coming, where the movie must still be heard).
TEST(HeardMovies, AMovieInSightIsHeardWithItsFirstFrame) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Stage s(dir);
  // As in a show, the engine has started behind the splash: its pages run the player.
  ASSERT_TRUE(settled());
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
  for (QDeadlineTimer d(kWithinMs); !d.hasExpired() && s.pagesOf("Overlay") == 0;) spin(20);
  ASSERT_EQ(s.pagesOf("Overlay"), 1) << "the overlay's movie ahead has no page";
  EXPECT_TRUE(gui::waitForMovieFrames(kWithinMs));
  EXPECT_EQ(s.pagesOf("Cue"), 0);
  s.press("Sound");
  EXPECT_TRUE(firstHeard(s.widget("stage", "Cue"))) << "the cue was not heard";
  EXPECT_TRUE(gui::waitForMovieFrames(kWithinMs));
  EXPECT_EQ(s.pagesOf("Cue"), 0);
  // The overlay, shown, plays on the page it had ready.
  s.press("Go");
  for (QDeadlineTimer d(kWithinMs); !d.hasExpired() && s.colourNow("Overlay") != QColor(kBlue);) spin(20);
  EXPECT_EQ(s.colourNow("Overlay"), QColor(kBlue));
  EXPECT_EQ(s.pagesOf("Overlay"), 1);
}

// On a round screen, as the operator plays it: the cue players hold no page from the screen's
// load to a judgement, and the judgement's cue is heard.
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
}

}  // namespace
