// A movie's picture in step with its sound for as long as it plays, whatever held one of them on the
// way: the frame a counter movie's player has drawn (each frame its own colour) against where its
// sound stands on the voice's clock, looked at over seconds of the movie. Each look is taken by the
// page in its own step of the movie's frames: the picture that step drew and the step's moment,
// read in the same instant, so that how fast the machine answers the test changes nothing, and
// the sound's place at that moment is the voice's clock's. Each test holds an event that puts them
// apart for good unless the picture follows its sound's clock (the renderer kept from running, the
// sound's stream or server late, the screen hidden) and then expects every look in step.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "../gui/harness.h"
#include "gui/look.h"
#include "gui/movie/sound.h"
#include "gui/movie/view.h"
#include "gui/movie/web_player.h"
#include "media/sound_out.h"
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
// How far a look may find the picture from its sound, in frames: the picture runs ahead of its
// sound by up to 160 ms on purpose (a frame it draws reaches the display that much later), which
// the counter's frame boundaries make one or two of its frames.
constexpr int kToleranceFrames = 2;

const char* const kScreen = R"(
Form caption="步" size=9000,7000 back=&H404040
Movie Show at=300,300,4500,3000 loop
Button Start at=300,5400,1200,450 caption="放"
Button Leave at=1500,5400,1200,450 caption="走"
Button Open at=2700,5400,1200,450 caption="开"
)";
// A screen whose movie starts as it shows, opened from the first one: nothing named it ahead, so
// its page loads the movie at the show.
const char* const kOpened = R"(
Form caption="开" size=9000,7000 back=&H404040
Movie Show at=300,300,4500,3000 autostart loop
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
      s.ctl("Open").onClick = [this] {
        app.show("opened");
        app.hide("step");
      };
    });
    screen("opened", kOpened, [this](rt::Screen& o) { o.ctl("Show").setMovie(movie); });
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
  // Runs the program until the screen's window has been painted: in sight, as the hall sees it when
  // the operator clicks there (a movie started before that starts with its screen, as its intro).
  bool inSight(const std::string& screen) {
    struct Paints : QObject {
      bool seen = false;
      bool eventFilter(QObject*, QEvent* e) override {
        seen = seen || e->type() == QEvent::Paint;
        return false;
      }
    } paints;
    QWidget* w = window(screen);
    w->installEventFilter(&paints);
    w->update();
    const bool painted = pumpUntil([&] { return paints.seen; }, kWithinMs);
    w->removeEventFilter(&paints);
    return painted;
  }
  // The screen whose movie the test looks at.
  std::string shown = "step";
  QWidget* view() { return widget(shown, "Show"); }
  std::optional<double> soundAt() { return gui::movieViewSoundAt(view()); }
  // The counter's frame the window shows in the movie's place (0: none of its frames).
  int frameShown() {
    rt::Control& c = app.find(shown)->ctl("Show");
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window(shown);
    const QColor px = gui::renderScreen(gui, shown).pixelColor(w->stage()->mapTo(w, place.center()));
    return swf::counterFrame(unsigned(px.red()), unsigned(px.green()), unsigned(px.blue()));
  }
  // The counter's frame the player has drawn on its canvas (0: none of its frames, -1: no page).
  // The page's own picture: what the window shows follows it by the display's frames.
  int frameDrawn() {
    if (!page()) return -1;
    const QVariantList px = ask(QStringLiteral("window.quizhostPicture && window.quizhostPicture()")).toList();
    return px.size() < 3 ? 0 : swf::counterFrame(px[0].toUInt(), px[1].toUInt(), px[2].toUInt());
  }
  QWebEnginePage* page() {
    auto* v = view()->findChild<QWebEngineView*>();
    return v ? v->page() : nullptr;
  }
  // What the page answers to the script (invalid: no page).
  QVariant ask(const QString& script) {
    QWebEnginePage* pg = page();
    if (!pg) return {};
    QVariant answer;
    bool answered = false;
    pg->runJavaScript(script, [&](const QVariant& v) {
      answer = v;
      answered = true;
    });
    (void)pumpUntil([&] { return answered; }, kWithinMs);
    return answer;
  }
  // From now on the page notes, in its own steps of the movie's frames (an engine frame, or the
  // hidden page's tick), the counter's frame its player has drawn in that step and the step's
  // moment (ms since the epoch, the page's clock): one look every `everyMs` of the page's time at
  // most. And, as it says it has redrawn (the moment the view shows its picture again), the frame
  // and the moment then.
  void noteLooks(double everyMs) {
    ASSERT_NE(page(), nullptr);
    page()->runJavaScript(
        QStringLiteral(
            "window.testLooks = []; window.testRedrawn = null;"
            "window.testNote = (at) => { const px = window.quizhostPicture() || [0, 0, 0]; return [px[0], px[1], "
            "px[2], "
            "at]; };"
            "window.quizhostStepped = (now) => {"
            "  const at = now + Date.now() - performance.now(), l = window.testLooks;"
            "  if (!l.length || at - l[l.length - 1][3] >= %1) l.push(window.testNote(at)); };"
            "if (!window.testInfo) { window.testInfo = console.info; console.info = (line) => {"
            "  if (String(line).startsWith('quizhost:redrawn')) window.testRedrawn = window.testNote(Date.now());"
            "  window.testInfo(line); }; }")
            .arg(everyMs));
  }
  // The counter's frame and the moment of each look noted so far.
  std::vector<std::pair<int, double>> looksNoted() {
    std::vector<std::pair<int, double>> l;
    for (const QVariant& v : ask(QStringLiteral("window.testLooks || []")).toList()) l.push_back(noted(v.toList()));
    return l;
  }
  // The look noted as the page said it had redrawn; nullopt until it has said so.
  std::optional<std::pair<int, double>> redrawn() {
    const QVariantList l = ask(QStringLiteral("window.testRedrawn")).toList();
    if (l.size() < 4) return std::nullopt;
    return noted(l);
  }
  static std::pair<int, double> noted(const QVariantList& l) {
    return {swf::counterFrame(l.value(0).toUInt(), l.value(1).toUInt(), l.value(2).toUInt()), l.value(3).toDouble()};
  }
  // The moment the sound's clock has the movie's time 0 (ms since the epoch): the sound stands at
  // `at - soundZero()` at the moment `at`. nullopt while the sound does not play.
  std::optional<double> soundZero() {
    const std::optional<double> at = soundAt();
    if (!at) return std::nullopt;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now).count() - *at;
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
  // Runs the program until the movie's frame is in the window and its sound is heard (a sink still
  // playing out what it took before plays it only after that: the test's own null sink, idle,
  // takes nearly two seconds ahead).
  bool started() {
    return pumpUntil(
        [this] {
          const std::optional<double> at = soundAt();
          return frameShown() > 0 && at && *at >= 0;
        },
        kWithinMs);
  }
  const std::string movie;
};

// The system's clock now, in ms since the epoch (the page's looks and the sound's clock are on it).
double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// How far the picture stands from its sound at one look, in frames (ahead: more than 0).
int framesApart(int frame, double soundMs) {
  const int due = int(std::fmod(soundMs, kFrames * kFrameMs) / kFrameMs) + 1;
  int apart = (frame - due) % kFrames;
  if (apart >= kFrames / 2) apart -= kFrames;
  if (apart < -kFrames / 2) apart += kFrames;
  return apart;
}

// kLooks looks at the picture and the sound, taken by the page in its steps at least kLookEveryMs
// apart: how far apart each found them, in frames. Empty when the sound stopped. The sound's clock
// may move meanwhile (it follows where the server plays the sound, a few milliseconds at a time):
// each look is read against the clock as it stood at the look's moment. Taken again when the clock
// jumped meanwhile (a stream the server made again joins its track where it is).
constexpr int kLooks = 15;
constexpr double kLookEveryMs = 100;
constexpr double kClockJumpMs = 40, kSettledMs = 600;
std::vector<int> look(Counter& p) {
  // The looks begin once the clock has kept its place (within kClockJumpMs) for kSettledMs: a server
  // just started may play the stream later than it first said, and the clock then moves back; the
  // picture, ahead of it by that much more for a moment, waits for its sound to come to it.
  std::optional<double> kept;
  double keptSince = 0;
  if (!pumpUntil(
          [&] {
            const std::optional<double> zero = p.soundZero();
            if (!zero) return true;
            if (!kept || std::abs(*zero - *kept) > kClockJumpMs) {
              kept = zero;
              keptSince = nowMs();
            }
            return nowMs() - keptSince >= kSettledMs;
          },
          kWithinMs))
    return {};
  for (int tries = 0; tries < 3; ++tries) {
    std::vector<std::pair<double, double>> zeros;  // (the moment, ms since the epoch; the clock's zero)
    bool stopped = false;
    const auto noteZero = [&] {
      const std::optional<double> zero = p.soundZero();
      if (!zero) stopped = true;
      if (zero && (zeros.empty() || zeros.back().second != *zero))
        zeros.emplace_back(
            std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count(),
            *zero);
    };
    noteZero();
    p.noteLooks(kLookEveryMs);
    std::vector<std::pair<int, double>> noted;
    if (stopped || !pumpUntil(
                       [&] {
                         noteZero();
                         return (noted = p.looksNoted()).size() >= std::size_t(kLooks);
                       },
                       kWithinMs))
      return {};
    noteZero();
    if (stopped) return {};
    const auto [lo, hi] = std::minmax_element(zeros.begin(), zeros.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    if (hi->second - lo->second > kClockJumpMs) continue;
    std::vector<int> l;
    for (const auto& [frame, at] : noted) {
      // The clock the sound kept at the look's moment.
      const auto z =
          std::upper_bound(zeros.begin(), zeros.end(), at, [](double t, const auto& e) { return t < e.first; });
      const double zero = (z == zeros.begin() ? z : std::prev(z))->second;
      // The counter loops: its place a whole number of passes on, never before its start.
      l.push_back(framesApart(frame, at - zero + 100 * kFrames * kFrameMs));
    }
    return l;
  }
  return {};
}

// Every look in step, and the picture ahead of its sound by its lead: a frame it draws reaches the
// display about 117 ms later (160 ms at most on a busy machine), so that against the sound's clock
// the looks find it 1.4 frames ahead on average (1.9 at most), whatever the moment of each look. A
// picture drawn at its sound's clock (no lead) or twice its lead ahead is found out by the average,
// which the counter's whole frames hide from each single look.
constexpr double kLeadFramesLeast = 0.8, kLeadFramesMost = 2.4;
void expectInStep(Counter& p, const char* after) {
  const std::vector<int> l = look(p);
  ASSERT_GE(l.size(), std::size_t(kLooks)) << after << ": the sound stopped, or its clock kept jumping";
  std::string seen;
  for (int off : l) seen += " " + std::to_string(off);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](int off) { return std::abs(off) > kToleranceFrames; }), 0)
      << after << ": the picture stands apart from its sound; frames apart at each look (ahead: more than 0):" << seen;
  const double lead = double(std::accumulate(l.begin(), l.end(), 0)) / double(l.size());
  EXPECT_TRUE(lead >= kLeadFramesLeast && lead <= kLeadFramesMost)
      << after << ": the picture leads its sound by " << lead << " frames on average, not by its lead;" << seen;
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
  const std::optional<double> zero = p.soundZero();
  ASSERT_TRUE(zero.has_value());
  p.noteLooks(kLookEveryMs);
  p.press("other", "Return");
  p.holdPages(1500);
  ASSERT_TRUE(p.soundOnFor(1500));
  std::optional<std::pair<int, double>> shown;
  ASSERT_TRUE(pumpUntil([&] { return (shown = p.redrawn()).has_value(); }, kWithinMs)) << "never redrawn";
  const double soundMs = shown->second - *zero + 100 * kFrames * kFrameMs;
  EXPECT_LE(std::abs(framesApart(shown->first, soundMs)), kToleranceFrames)
      << "shown again with frame " << shown->first << " while the sound was at "
      << std::fmod(soundMs, kFrames * kFrameMs) << " ms";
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

// A movie in sight that its page must load afresh (nothing named it ahead): one that starts with
// the screen a click opens (its intro), one a click starts on the screen shown, and the same
// started again while it plays (its page loads it again). The view's wait for its first frame
// (view.h) and how long it is.
struct LoadedAfresh {
  const char* before;  // pressed first, until its movie is seen and heard (none: nullptr)
  const char* button;
  const char* screen;
  int* wait;
  int bound;
};
const LoadedAfresh kLoadedAfresh[] = {
    {nullptr, "Open", "opened", &gui::movie::freshIntroPictureWaitMs, gui::movie::kFreshIntroPictureWaitMs},
    {nullptr, "Start", "step", &gui::movie::freshPictureWaitMs, gui::movie::kFreshPictureWaitMs},
    {"Start", "Start", "step", &gui::movie::freshPictureWaitMs, gui::movie::kFreshPictureWaitMs},
};

// Lengthens a wait for a first frame while it lives: the test's hold of the frame ends it, not the
// machine's speed.
class LongWait {
 public:
  explicit LongWait(int* wait) : wait_(wait), was_(*wait) { *wait = 600000; }
  ~LongWait() { *wait_ = was_; }
  LongWait(const LongWait&) = delete;
  LongWait& operator=(const LongWait&) = delete;

 private:
  int* wait_;
  int was_;
};

// Runs a test's steps for each case, in a program of its own whose first screen is in sight, the
// case's first movie playing there.
void forEachLoadedAfresh(const std::function<void(Counter&, const LoadedAfresh&)>& steps) {
  for (const LoadedAfresh& c : kLoadedAfresh) {
    SCOPED_TRACE(std::string(c.before ? c.before : "") + " " + c.button);
    TempDir dir;
    Counter p(dir);
    p.shown = c.screen;
    if (!p.inSight("step")) {
      ADD_FAILURE() << "the first screen never came into sight";
      continue;
    }
    if (c.before) p.press("step", c.before);
    if (c.before && !p.started()) {
      ADD_FAILURE() << "the movie started first never played";
      continue;
    }
    steps(p, c);
  }
}

// Such a movie's sound waits for its first frame: while the page's report of that frame is held,
// nothing is heard (no uncork sent), longer than its wait would be. Given, sound and picture start
// together, the picture from the movie's first frame: it stood there until the sound began, and
// goes on with it from there (not from where a sound already under way would be).
TEST(InStep, AMovieLoadedAfreshStartsFromItsFirstFrameWithItsSound) {
  NEEDS_SOUND_SERVER();
  forEachLoadedAfresh([](Counter& p, const LoadedAfresh& c) {
    const LongWait longer(c.wait);
    testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
    const std::uint64_t uncorks = media::SoundOut::uncorksSent();
    p.press("step", c.button);
    ASSERT_TRUE(pumpUntil([] { return gui::movie::WebPlayer::reportsHeld() > 0; }, kWithinMs)) << "never drawn";
    ASSERT_TRUE(gui::movieViewPlays(p.view()));
    for (int i = 0; i < c.bound / 50 + 10; ++i) {
      pumpFor(50);
      ASSERT_FALSE(gui::movieViewSounds(p.view())) << "heard before its picture";
    }
    EXPECT_EQ(media::SoundOut::uncorksSent(), uncorks) << "a start was sent to the server before its picture";
    p.noteLooks(0);
    const double given = nowMs();
    held.letGo();
    ASSERT_TRUE(pumpUntil([&] { return gui::movieViewSounds(p.view()); }, kWithinMs)) << "never heard";
    const std::optional<double> zero = p.soundZero();
    ASSERT_TRUE(zero.has_value());
    // Its first frame leads its sound on the display as every later one does: the sound comes the
    // picture's lead after the view had the frame (which was not before the report was let go).
    EXPECT_GE(*zero - given, gui::movie::pictureLeadMs() - 1)
        << "the sound came with its first frame, not its lead after";
    // The clock as it stood from moment to moment: the server's first reports of where it plays
    // the sound may move it (a fresh sink plays a first stream up to some 100 ms later than it
    // took it), and the picture, ahead, waits for its sound there.
    std::vector<std::pair<double, double>> zeros{{nowMs(), *zero}};
    std::vector<std::pair<int, double>> noted;
    ASSERT_TRUE(pumpUntil(
        [&] {
          if (const std::optional<double> z = p.soundZero(); z && std::abs(*z - zeros.back().second) > 1)
            zeros.emplace_back(nowMs(), *z);
          noted = p.looksNoted();
          return !noted.empty() && noted.back().second >= zeros.back().second + 1000;
        },
        kWithinMs))
        << "the page noted no second of the movie";
    // Before the sound begins it stands at the movie's start; each look is read against the clock
    // as it stood then, but for half a second after a move of over kClockJumpMs (the picture waits
    // there for its sound to come to it).
    std::string seen;
    int apart = 0;
    for (const auto& [frame, at] : noted) {
      seen += " " + std::to_string(frame);
      const auto z =
          std::upper_bound(zeros.begin(), zeros.end(), at, [](double t, const auto& e) { return t < e.first; });
      const auto stood = z == zeros.begin() ? z : std::prev(z);
      const bool moving = stood != zeros.begin() && std::abs(stood->second - std::prev(stood)->second) > kClockJumpMs &&
                          at - stood->first < 500;
      apart += !moving && std::abs(framesApart(frame, std::max(0.0, at - stood->second))) > kToleranceFrames;
    }
    EXPECT_LE(noted.front().first, 1 + kToleranceFrames) << "its first frames were not shown; frames:" << seen;
    EXPECT_EQ(apart, 0) << "the picture stands apart from its sound; frames at each step:" << seen;
  });
}

// Held past its wait, the sound goes on without its picture (on a machine too busy to draw it in
// time the movie is still heard within the bound), and the picture, once it comes, joins the sound
// where it is.
TEST(InStep, AMovieLoadedAfreshIsHeardOnceItsWaitIsOver) {
  NEEDS_SOUND_SERVER();
  forEachLoadedAfresh([](Counter& p, const LoadedAfresh& c) {
    testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
    const std::size_t loads = gui::movie::WebPlayer::loadsInAll();
    QElapsedTimer since;
    since.start();
    p.press("step", c.button);
    // The view has followed the click (a movie started before sounds until then), its page loading.
    ASSERT_TRUE(pumpUntil([&] { return gui::movie::WebPlayer::loadsInAll() > loads; }, kWithinMs));
    ASSERT_TRUE(pumpUntil([&] { return gui::movieViewSounds(p.view()); }, kWithinMs))
        << "never heard while its picture was held";
    EXPECT_GE(since.elapsed(), c.bound) << "heard before its wait for the picture was over";
    held.letGo();
    ASSERT_TRUE(pumpUntil([&] { return p.frameDrawn() > 0; }, kWithinMs)) << "its picture never came";
    ASSERT_TRUE(p.soundOnFor(300));
    expectInStep(p, "after its picture came late");
  });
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
  ASSERT_TRUE(SoundServer::startSink());
  ASSERT_TRUE(pumpUntil([out] { return out->ok() && out->voicesReady(); }, kWithinMs));
  // A server just started may play the stream a moment later than it first says: the clock then
  // moves back, and the picture, ahead of it, waits for the sound to come to it.
  ASSERT_TRUE(p.soundOnFor(1500));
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
  ASSERT_TRUE(SoundServer::startSink());
  ASSERT_TRUE(pumpUntil([&] { return p.soundAt().has_value(); }, kWithinMs)) << "the voice never took the sound";
  ASSERT_TRUE(p.soundOnFor(1500));  // as above
  expectInStep(p, "after the server came");
}

// A sink that plays its sound late by a latency it tells (PulseAudio's null sink with no client
// asking for a short latency renders about two seconds ahead, and says so): the movie's sound is
// heard that long after its start is sent, and the picture stands where the heard sound is: on its
// first frame until the sound is heard, then in step with it.
TEST(InStep, ASinkThatPlaysLateHoldsThePictureUntilItsSoundIsHeard) {
  NEEDS_SOUND_SERVER();
  NullSink& sink = *SoundServer::sink();
  if (sink.pipeWire()) GTEST_SKIP() << "PipeWire's null sink takes nothing ahead";
  TempDir dir;
  Counter p(dir);
  media::SoundOut* out = gui::movie::movieSoundOut();
  ASSERT_NE(out, nullptr);
  // The server again, with nobody holding its sink to a short latency; the tests after this one
  // have it back as it was.
  struct Restore {
    NullSink& sink;
    ~Restore() {
      sink.kill9();
      (void)SoundServer::startSink();
    }
  } restore{sink};
  sink.kill9();
  ASSERT_TRUE(pumpUntil([out] { return !out->ok(); }, kWithinMs));
  ASSERT_TRUE(sink.start());
  ASSERT_TRUE(pumpUntil([out] { return out->ok() && out->voicesReady(); }, kWithinMs));
  const double latency = sink.sinkLatencyMs();
  ASSERT_GT(latency, 1000) << "the sink does not play late";
  p.press("step", "Start");
  ASSERT_TRUE(pumpUntil([&] { return gui::movieViewSounds(p.view()); }, kWithinMs)) << "its start never went";
  const double sent = nowMs();
  p.noteLooks(0);
  std::optional<double> zero;
  ASSERT_TRUE(pumpUntil(
      [&] {
        zero = p.soundZero();
        return zero && *zero < sent + 60000 && p.soundAt().value_or(0) > 500;
      },
      kWithinMs))
      << "never heard";
  EXPECT_NEAR(*zero - sent, latency, 300) << "the sound's clock is not where the sink plays it";
  // Held on its first frames while the sink played what it had taken before (the picture runs
  // ahead of its sound by its lead, 160 ms at most, from then on). The clock runs from the uncork
  // until the server's first report; on a loaded machine that report can come a frame later, and
  // a page does not step back, so the hold may be on the second frame.
  int looks = 0, moved = 0;
  std::string seen;
  for (const auto& [frame, at] : p.looksNoted())
    if (at < *zero - 200) {
      ++looks;
      moved += frame > 2;
      seen += " " + std::to_string(frame);
    }
  EXPECT_GE(looks, 5) << "the page noted too little of the wait";
  EXPECT_EQ(moved, 0) << "the picture ran before its sound was heard; frames:" << seen;
  expectInStep(p, "once its sound was heard");
}

// A sound card whose clock runs 2 % fast (the movie's stream played that much faster than its
// track's rate): the sound's clock follows where the server plays it, 20 ms further each second,
// and the picture follows the clock. After 10 s the clock has moved by about 200 ms, and the
// picture is still where the sound is.
TEST(InStep, APicturesSoundOnACardThatRunsFastIsFollowed) {
  NEEDS_SOUND_SERVER();
  TempDir dir;
  Counter p(dir);
  media::SoundOut::playNewStreamsFaster(1.02);
  p.press("step", "Start");
  ASSERT_TRUE(p.started());
  media::SoundOut::playNewStreamsFaster(1.0);
  ASSERT_TRUE(p.soundOnFor(500));
  const std::optional<double> zero = p.soundZero();
  ASSERT_TRUE(zero.has_value());
  expectInStep(p, "from the start");
  ASSERT_TRUE(p.soundOnFor(10000));
  const std::optional<double> later = p.soundZero();
  ASSERT_TRUE(later.has_value());
  EXPECT_LT(*later - *zero, -120) << "the sound's clock did not follow the sound";
  expectInStep(p, "10 s on");
}

}  // namespace
