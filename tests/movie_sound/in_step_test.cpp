// A movie's picture in step with its sound for as long as it plays, whatever held one of them on the
// way: the frame a counter movie's player has drawn (each frame its own colour) against where its
// sound stands on the voice's clock, looked at over seconds of the movie. Each test holds an event
// that puts them apart for good unless the picture follows its sound's clock (the renderer kept
// from running, the sound's stream or server late, the screen hidden) and then counts the looks
// that find the picture away from its sound.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "../gui/harness.h"
#include "gui/look.h"
#include "gui/movie/sound.h"
#include "gui/movie/view.h"
#include "gui/movie/web_player.h"
#include "sound_server.h"
#include "support/held_reports.h"
#include "support/null_sink.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr int kWithinMs = kPagesWaitMs;
constexpr double kFrameMs = 1000.0 / 12;
constexpr double kSeconds = 4;  // the counter's length: 48 frames, then round again
constexpr int kFrames = 48;
// How far the looks may find the picture from its sound, in frames, half of them at least (the
// median): a look reads the sound's place before and after the page answers, and a busy machine
// holds a page's answer back now and then; a picture that stands apart from its sound is apart at
// every look.
constexpr int kToleranceFrames = 2;

const char* const kScreen = R"(
Form caption="步" size=9000,7000 back=&H404040
Movie Show at=300,300,4500,3000 loop
Button Start at=300,5400,1200,450 caption="放"
Button Leave at=1500,5400,1200,450 caption="走"
)";
const char* const kOther = R"(
Form caption="次" size=9000,7000 back=&H202020
Button Return at=300,5400,1200,450 caption="回"
)";

struct Counter : guitest::Program {
  explicit Counter(const TempDir& dir) : Program(dir.path()), movie(dir.file("counter.swf")) {
    TempDir::writeBytes(movie, swf::counter(500, kSeconds));
    screen("step", kScreen, [this](rt::Screen& s) {
      s.ctl("Start").onClick = [this, &s] {
        s.ctl("Show").setMovie(movie);
        s.ctl("Show").play();
      };
      s.ctl("Leave").onClick = [this] {
        app.show("other");
        app.hide("step");
      };
    });
    screen("other", kOther, [this](rt::Screen& o) {
      o.ctl("Return").onClick = [this] {
        app.show("step");
        app.hide("other");
      };
    });
    gui.startClock();
    show("step");
  }
  void press(const std::string& screen, const std::string& button) {
    clickAt(screen, centreOf(widget(screen, button), window(screen)->stage()));
  }
  QWidget* view() { return widget("step", "Show"); }
  std::optional<double> soundAt() { return gui::movieViewSoundAt(view()); }
  // The counter's frame the window shows in the movie's place (0: none of its frames).
  int frameShown() {
    rt::Control& c = app.find("step")->ctl("Show");
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window("step");
    const QColor px = gui::renderScreen(gui, "step").pixelColor(w->stage()->mapTo(w, place.center()));
    return swf::counterFrame(unsigned(px.red()), unsigned(px.green()), unsigned(px.blue()));
  }
  // The counter's frame the player has drawn on its canvas (0: none of its frames, -1: no answer).
  // The page's own picture: what the window shows follows it by the display's frames.
  int frameDrawn() {
    auto* page = view()->findChild<QWebEngineView*>();
    if (!page) return -1;
    int frame = -1;
    bool answered = false;
    page->page()->runJavaScript(
        QStringLiteral("window.quizhostPicture && window.quizhostPicture()"), [&](const QVariant& v) {
          const QVariantList px = v.toList();
          frame = px.size() < 3 ? 0 : swf::counterFrame(px[0].toUInt(), px[1].toUInt(), px[2].toUInt());
          answered = true;
        });
    (void)pumpUntil([&] { return answered; }, kWithinMs);
    return frame;
  }
  // From now on the page notes the counter's frame its player has drawn, and the time, as it says
  // it has redrawn: the moment the view shows its picture again.
  void noteRedrawn() {
    auto* page = view()->findChild<QWebEngineView*>();
    ASSERT_NE(page, nullptr);
    page->page()->runJavaScript(
        QStringLiteral("{ const info = console.info; console.info = (line) => {"
                       "    if (String(line).startsWith('quizhost:redrawn'))"
                       "      window.testRedrawn = { px: window.quizhostPicture(), at: Date.now() };"
                       "    info(line); }; }"));
  }
  // The frame noted as the page said it had redrawn, and where the sound stood at that moment
  // (ms); nullopt until it has said so.
  std::optional<std::pair<int, double>> redrawn() {
    auto* page = view()->findChild<QWebEngineView*>();
    if (!page) return std::nullopt;
    QVariantList noted;
    bool answered = false;
    page->page()->runJavaScript(
        QStringLiteral("window.testRedrawn ? [...window.testRedrawn.px, window.testRedrawn.at] : []"),
        [&](const QVariant& v) {
          noted = v.toList();
          answered = true;
        });
    (void)pumpUntil([&] { return answered; }, kWithinMs);
    const std::optional<double> now = soundAt();
    const double sinceMs = double(QDateTime::currentMSecsSinceEpoch()) - noted.value(4).toDouble();
    if (noted.size() < 5 || !now) return std::nullopt;
    const int frame = swf::counterFrame(noted[0].toUInt(), noted[1].toUInt(), noted[2].toUInt());
    // The counter loops: its place a whole number of passes on, never before its start.
    return std::pair{frame, *now - sinceMs + 100 * kFrames * kFrameMs};
  }
  // The renderer, which runs every page, kept busy for ms: no page runs a frame meanwhile.
  void holdPages(int ms) {
    auto* page = view()->findChild<QWebEngineView*>();
    ASSERT_NE(page, nullptr);
    page->page()->runJavaScript(
        QStringLiteral("{ const end = performance.now() + %1; while (performance.now() < end); }").arg(ms));
  }
  // Runs the program until the sound has gone on `ms` past where it is now.
  bool soundOnFor(double ms) {
    const std::optional<double> from = soundAt();
    return from && pumpUntil(
                       [&] {
                         const std::optional<double> at = soundAt();
                         return at && *at >= *from + ms;
                       },
                       kWithinMs);
  }
  // Runs the program until the movie's frame is in the window and its sound plays.
  bool started() {
    return pumpUntil([this] { return frameShown() > 0 && soundAt(); }, kWithinMs);
  }
  const std::string movie;
};

// How far the picture stands from its sound at one look, in frames (ahead: more than 0).
int framesApart(int frame, double soundMs) {
  const int due = int(std::fmod(soundMs, kFrames * kFrameMs) / kFrameMs) + 1;
  int apart = (frame - due) % kFrames;
  if (apart >= kFrames / 2) apart -= kFrames;
  if (apart < -kFrames / 2) apart += kFrames;
  return apart;
}

// Looks at the picture and the sound kLooks times, the sound gone on at least kLookEveryMs between
// two looks (however long a busy machine takes to answer one): how far apart each look found them,
// in frames. Empty when the sound stopped.
constexpr int kLooks = 15;
constexpr double kLookEveryMs = 100;
std::vector<int> look(Counter& p) {
  std::vector<int> l;
  while (l.size() < std::size_t(kLooks)) {
    const std::optional<double> before = p.soundAt();
    const int frame = p.frameDrawn();
    const std::optional<double> after = p.soundAt();
    if (!before || !after) return {};
    // The frame was taken between the two readings of the sound: apart only if it is far from both.
    const int a = framesApart(frame, *before), b = framesApart(frame, *after);
    l.push_back(std::abs(a) < std::abs(b) ? a : b);
    if (!p.soundOnFor(kLookEveryMs)) return {};
  }
  return l;
}

void expectInStep(Counter& p, const char* after) {
  std::vector<int> l = look(p);
  ASSERT_EQ(l.size(), std::size_t(kLooks)) << after << ": the sound stopped";
  std::string seen;
  for (int off : l) seen += " " + std::to_string(off);
  std::nth_element(l.begin(), l.begin() + std::ptrdiff_t(l.size() / 2), l.end());
  EXPECT_LE(std::abs(l[l.size() / 2]), kToleranceFrames)
      << after << ": the picture stands apart from its sound; frames apart at each look (ahead: more than 0):" << seen;
}

#define NEEDS_SOUND_SERVER() \
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)"

// The renderer held for a second and a half while the sound goes on: once it runs again, the
// picture catches up with its sound and stays with it.
TEST(InStep, APicturesFramesHeldCatchUpWithItsSound) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Counter p(dir);
  p.press("step", "Start");
  ASSERT_TRUE(p.started());
  expectInStep(p, "from the start");
  const int before = p.frameDrawn();
  p.holdPages(1500);
  ASSERT_TRUE(p.soundOnFor(1500));
  // The picture moves again (the renderer is free), and has had a moment to catch up.
  ASSERT_TRUE(pumpUntil([&] { return p.frameDrawn() != before; }, kWithinMs));
  ASSERT_TRUE(p.soundOnFor(300));
  expectInStep(p, "after the renderer was held");
}

// The screen hidden while its looping movie plays on: out of sight, its page gets no frames from
// the engine, yet its picture goes on with its voice (unseen, muted). Then shown again as the
// renderer is kept busy: once the page runs again, the picture is where the sound is, not where
// the renderer left it.
TEST(InStep, APageHiddenAndShownAgainGoesOnWhereItsSoundIs) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Counter p(dir);
  p.press("step", "Start");
  ASSERT_TRUE(p.started());
  p.press("step", "Leave");
  ASSERT_TRUE(pumpUntil([&] { return !p.window("step")->isVisible(); }, kWithinMs));
  ASSERT_TRUE(p.soundOnFor(1500));
  expectInStep(p, "while its screen is hidden");
  // Shown again while the renderer is kept busy a second and a half more: the page resumes late.
  // The picture the view shows again is where the sound is, not the frame it was left at nor one
  // on its way to catch up.
  p.noteRedrawn();
  p.press("other", "Return");
  p.holdPages(1500);
  ASSERT_TRUE(p.soundOnFor(1500));
  std::optional<std::pair<int, double>> shown;
  ASSERT_TRUE(pumpUntil([&] { return (shown = p.redrawn()).has_value(); }, kWithinMs)) << "never redrawn";
  EXPECT_LE(std::abs(framesApart(shown->first, shown->second)), kToleranceFrames)
      << "shown again with frame " << shown->first << " while the sound was at "
      << std::fmod(shown->second, kFrames * kFrameMs) << " ms";
  ASSERT_TRUE(pumpUntil([&] { return p.frameDrawn() > 0; }, kWithinMs));
  ASSERT_TRUE(p.soundOnFor(300));
  expectInStep(p, "after the screen was shown again");
}

// A movie whose sound waits for its picture (the splash's opening, whose page is the program's
// first): while its first frame is held back (the page's report of it held), nothing is heard; once
// it comes, sound and picture start together and stay together.
TEST(InStep, AnOpeningIsHeardOnlyWithItsPicture) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Counter p(dir);
  p.app.find("step")->ctl("Show").soundWaitsForPictureMs = 60000;
  testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
  p.press("step", "Start");
  ASSERT_TRUE(pumpUntil([] { return gui::movie::WebPlayer::reportsHeld() > 0; }, kWithinMs));
  // Its picture is drawn in the page; its report has not reached the program: nothing heard yet,
  // however long the program runs meanwhile.
  for (int i = 0; i < 20; ++i) {
    pumpFor(50);
    ASSERT_FALSE(gui::movieViewSounds(p.view())) << "heard before its picture";
  }
  held.letGo();
  ASSERT_TRUE(pumpUntil([&] { return gui::movieViewSounds(p.view()); }, kWithinMs));
  expectInStep(p, "from its first frame");
}

// The sound server killed before the start, and back a second and a half later: the voice's stream
// comes late, and the sound joins the movie where its picture is rather than from its start.
TEST(InStep, AVoiceWhoseStreamComesLateJoinsItsPicture) {
  NEEDS_SOUND_SERVER();
  NullSink& sink = *SoundServer::sink();
  TempDir dir;
  Counter p(dir);
  media::SoundOut* out = gui::movie::movieSoundOut();
  ASSERT_NE(out, nullptr);
  // The movie's voice made and armed first, as a screen's load makes it.
  p.press("step", "Start");
  ASSERT_TRUE(p.started());
  sink.kill9();
  ASSERT_TRUE(pumpUntil([out] { return !out->ok(); }, kWithinMs));
  // A new start while there is no server: heard once it is back.
  p.press("step", "Start");
  ASSERT_TRUE(pumpUntil([&] { return p.frameShown() > 0; }, kWithinMs));
  pumpFor(1500);
  ASSERT_TRUE(sink.start());
  ASSERT_TRUE(pumpUntil([out] { return out->ok() && out->voicesReady(); }, kWithinMs));
  ASSERT_TRUE(p.soundOnFor(300));
  expectInStep(p, "after the stream came");
}

// No server at the program's start (QUIZHOST_TEST_SERVER_LATER=1), run twice: with a sound card
// (QUIZHOST_SOUND_CARD=1: the movie plays with the player's sound, which reaches no server that
// comes later, and the program's voice takes the sound over) and without one (0: the movie's voice
// is the program's from the start, waiting silent for a server). Once a server comes, the sound
// joins the picture where it is, and the picture keeps with it.
TEST(InStep, ASoundServerThatComesLateJoinsThePicture) {
  if (!havePulseaudio()) GTEST_SKIP() << "pulseaudio is not installed";
  ASSERT_FALSE(soundServerFound()) << "a server was there from the start";
  TempDir dir;
  Counter p(dir);
  p.press("step", "Start");
  ASSERT_TRUE(pumpUntil([&] { return p.frameShown() > 0; }, kWithinMs));
  pumpFor(1500);
  ASSERT_TRUE(SoundServer::sink()->start());
  ASSERT_TRUE(pumpUntil([&] { return p.soundAt().has_value(); }, kWithinMs)) << "the voice never took the sound";
  ASSERT_TRUE(p.soundOnFor(300));
  expectInStep(p, "after the server came");
}

}  // namespace
