// A page's movie moving through its table (gui/movie/web_player.h) with a real page: what each
// move starts and ends (the first frame's turn and the loads it holds back, the wait for the
// movie, the holder told). A race with the page is held in the test: the page's reports are held
// (WebPlayer::holdReports) until the test lets them go, and waits are bounded, never compared.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "../gui/harness.h"
#include "gui/after_frame.h"
#include "gui/caches.h"
#include "gui/movie/engine.h"
#include "gui/movie/next_pages.h"
#include "gui/movie/page_pool.h"
#include "gui/movie/player.h"
#include "gui/movie/scheme.h"
#include "gui/movie/web_player.h"
#include "support/held_reports.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using gui::movie::PagePool;
using gui::movie::WebPlayer;
using State = WebPlayer::State;

constexpr int kWithinMs = 60000;
constexpr unsigned kGreen = 0x00C000, kRed = 0xFF0000;

// A shown window, and pages lent for the movies of dir placed in it: within its area, or set
// aside out of sight (where a page still draws, as a prepared one does).
struct Pages {
  QApplication& app = guitest::qapp();
  TempDir dir;
  QWidget window;
  std::vector<WebPlayer*> lent;

  Pages() {
    TempDir::writeBytes(dir.file("green.swf"), swf::oneColour(kGreen));
    TempDir::writeBytes(dir.file("red.swf"), swf::oneColour(kRed));
    // Its tag list is whole, so it reaches the player; the shape in it is cut short.
    TempDir::writeBytes(dir.file("broken.swf"), swf::movie(kRed, 12, {swf::tag(2, swf::u16(1) + "\xff")}));
    window.resize(640, 480);
    window.show();
    // Pages prepared for an earlier test's screens go back, and none is prepared meanwhile: the
    // pool's pages are the test's.
    gui::prepareNextMovies(QString::fromStdString(dir.path()), {}, nullptr);
  }
  ~Pages() {
    for (WebPlayer* p : lent) {
      p->onFailed = nullptr;
      p->onDrawn = nullptr;
      gui::releaseMoviePlayer(p);
    }
  }
  WebPlayer* lend(bool inSight) {
    auto* p = static_cast<WebPlayer*>(gui::takeMoviePlayer(QString::fromStdString(dir.path())));
    if (!p) return nullptr;
    lent.push_back(p);
    QWidget* v = p->widget();
    v->setParent(&window);
    v->setGeometry(inSight ? QRect(0, 0, 320, 240) : QRect(-400, -300, 320, 240));
    v->show();
    return p;
  }
  void load(WebPlayer* p, const char* movie, gui::MovieMode mode) {
    // The movies are served from the test's folder (lending a page says so; so does every lend).
    gui::movie::Engine::get().handler().dir = QString::fromStdString(dir.path());
    p->load(QString::fromLatin1(movie), true, mode, false, QColor(), false, {});
  }
  // None of the test's pages waits for its movie, and the pool has all its spares running: nothing
  // but the test's own moves sends a page's load out. (Pages other tests left lent are not the
  // test's: they may wait on for a window long gone.) Empty when settled, else what is not.
  std::string unsettled() const {
    const PagePool& pool = PagePool::get();
    for (const WebPlayer* p : lent)
      if (p->waiting()) return std::string("a page of the test waits: ") + WebPlayer::name(p->state());
    for (const WebPlayer* p : pool.idle())
      if (!p->warmed() && !p->retired()) return "a spare is not warmed";
    if (pool.topUpDue()) return "the pool's top-up is due";
    if (WebPlayer::firstFrameAwaited()) return "a first frame is awaited";
    // Pages an earlier test prepared may be kept past this test's start (they hold their movies,
    // ready, and load nothing more): they are not waited for.
    return {};
  }
  bool settled() const { return unsettled().empty(); }
};

// Counts the tells of WebPlayer::waitOver from now on.
struct WaitOverCount {
  QObject context;
  int told = 0;
  WaitOverCount() {
    pumpFor(50);  // a tell posted before is heard before counting
    WebPlayer::waitOver().listen(&context, [this] { ++told; });
  }
};

// What a script gives in the page, once the page has run it and every call sent before it
// (invalid: no answer).
QVariant evaluate(WebPlayer* p, const QString& script) {
  auto got = std::make_shared<std::optional<QVariant>>();
  p->page()->runJavaScript(script, [got](const QVariant& v) { *got = v; });
  pumpUntil([&got] { return got->has_value(); }, kWithinMs);
  return got->value_or(QVariant());
}

// The player's animation frames the page has run so far (-1: no answer).
int playerFrames(WebPlayer* p) {
  const QVariant v = evaluate(p, QStringLiteral("window.quizhostPlayerFrames"));
  return v.isValid() ? v.toInt() : -1;
}

// A movie started from armed takes the first frame's turn at once, and a load meanwhile waits in
// its page; once the turn is over (here it runs out: the first movie's report that it drew is
// held), the load goes out and the movie draws.
TEST(PageMoves, AStartFromArmedTakesTheTurnAndTheLoadsHeldGoOutWhenItEnds) {
  Pages pages;
  WebPlayer* first = pages.lend(true);
  if (!first) GTEST_SKIP() << "the Flash player's files are missing";
  WebPlayer* second = pages.lend(true);
  ASSERT_TRUE(second);
  ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
  pages.load(first, "green.swf", gui::MovieMode::Arm);
  ASSERT_TRUE(pumpUntil([&] { return first->armed() && pages.settled(); }, kWithinMs))
      << WebPlayer::name(first->state()) << "; " << pages.unsettled();

  testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
  first->setPlaying(true);
  EXPECT_STREQ(WebPlayer::name(first->state()), WebPlayer::name(State::DrawingFirst));
  EXPECT_TRUE(WebPlayer::firstFrameAwaited()) << "a start from armed did not take the turn";
  pages.load(second, "red.swf", gui::MovieMode::Play);
  // Both pages draw: the second only once the first has given the turn up.
  ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() >= 2; }, kWithinMs))
      << "the load held during the turn never went out (" << WebPlayer::reportsHeld() << " drawn)";
  EXPECT_FALSE(WebPlayer::firstFrameAwaited());
  held.letGo();
  EXPECT_TRUE(pumpUntil([&] { return first->state() == State::Shown && second->state() == State::Shown; }, kWithinMs))
      << WebPlayer::name(first->state()) << ", " << WebPlayer::name(second->state());
}

// A movie held armed a while before it plays (an intro prepared, then started) shows its first
// frame first: the time it was held, in which its player ran no frames, is not made up for by
// frames run at once. One frame a second, each another colour; what the canvas shows as the page
// says it drew (the report held) is the first frame's, or the second's on a slow machine.
TEST(PageMoves, AMovieStartedAfterALongHoldShowsItsFirstFrameFirst) {
  Pages pages;
  const unsigned colours[] = {0x00C000, 0x0000FF, 0xFF00FF, 0x00FFFF};
  auto place = [](int id, bool move) {
    return swf::tag(26, std::string(1, char(move ? 0x03 : 0x02)) + swf::u16(1) + swf::u16(id));
  };
  std::vector<std::string> frames(1);
  for (int i = 0; i < 4; ++i) frames[0] += swf::stageRectangle(colours[i], i + 1);
  frames[0] += place(1, false);
  for (int i = 2; i <= 4; ++i) frames.push_back(place(i, true));
  TempDir::writeBytes(pages.dir.file("frames.swf"), swf::movie(0x202020, 1, frames));
  WebPlayer* p = pages.lend(true);
  if (!p) GTEST_SKIP() << "the Flash player's files are missing";
  ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
  // Loaded as the program loads a movie, with its stage colour: the page's drawn report waits for
  // something other than it.
  gui::movie::Engine::get().handler().dir = QString::fromStdString(pages.dir.path());
  p->load(QStringLiteral("frames.swf"), true, gui::MovieMode::Arm, false, QColor(0x202020), false, {});
  ASSERT_TRUE(pumpUntil([&] { return p->armed(); }, kWithinMs)) << WebPlayer::name(p->state());
  // Held armed until the page's own clock has gone on two and a half of the movie's frames: a page
  // that made up for the time held would run on to its third frame at once.
  const double armedAt = evaluate(p, QStringLiteral("performance.now()")).toDouble();
  ASSERT_TRUE(pumpUntil([&] { return evaluate(p, QStringLiteral("performance.now()")).toDouble() >= armedAt + 2500; },
                        kWithinMs));
  testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
  p->setPlaying(true);
  ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() >= 1; }, kWithinMs)) << "the movie never drew";
  auto shown = std::make_shared<std::optional<unsigned>>();
  p->page()->runJavaScript(
      QStringLiteral("(() => { const c = document.querySelector('ruffle-player').shadowRoot.querySelector('canvas');"
                     " const d = c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data;"
                     " return (d[0] << 16) | (d[1] << 8) | d[2]; })()"),
      [shown](const QVariant& v) { *shown = v.toUInt(); });
  ASSERT_TRUE(pumpUntil([&] { return shown->has_value(); }, kWithinMs));
  const unsigned c = **shown;
  EXPECT_TRUE(c == colours[0] || c == colours[1]) << "the canvas showed " << std::hex << c << " as the movie drew";
}

// While a movie in sight waits for its picture (a screen just shown), no spare page starts: a page
// starting would hold the renderer's main thread and the picture with it. The spares lent are
// replaced once the picture is there. The picture is held in the test (the page's drawn report).
TEST(PageMoves, NoSparePageStartsWhileAMovieInSightIsWaitedFor) {
  Pages pages;
  WebPlayer* p = pages.lend(true);
  if (!p) GTEST_SKIP() << "the Flash player's files are missing";
  // A movie shown first: the player runs, and the pool has its spares.
  pages.load(p, "red.swf", gui::MovieMode::Play);
  ASSERT_TRUE(pumpUntil(
      [&] {
        return p->state() == State::Shown && pages.settled() &&
               PagePool::get().idle().size() == gui::caches::kSparePages;
      },
      kWithinMs))
      << WebPlayer::name(p->state()) << "; " << pages.unsettled() << "; " << PagePool::get().idle().size() << " spares";
  testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
  WebPlayer* second = pages.lend(true);  // a spare
  ASSERT_TRUE(second);
  const std::size_t started = PagePool::get().started();
  pages.load(second, "green.swf", gui::MovieMode::Play);
  ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() >= 1; }, kWithinMs)) << "the movie never drew";
  // The lend's top-up comes due and passes while the picture is held.
  pumpUntil([&] { return !PagePool::get().topUpDue() || PagePool::get().started() != started; }, kWithinMs);
  pumpFor(50);
  EXPECT_EQ(PagePool::get().started(), started) << "a spare started while the movie in sight was waited for";
  EXPECT_TRUE(second->awaitedInSight());
  held.letGo();
  EXPECT_TRUE(pumpUntil([&] { return second->state() == State::Shown; }, kWithinMs))
      << WebPlayer::name(second->state());
  EXPECT_TRUE(pumpUntil([] { return PagePool::get().idle().size() == gui::caches::kSparePages; }, kWithinMs))
      << "the spare lent was not replaced after the picture";
  EXPECT_GT(PagePool::get().started(), started);
}

// Spare pages start one at a time, each once the last one started has the player running (its
// "warm" report, held in the test): the tasks of pages started together would hold the renderer's
// one main thread back to back, and the picture in sight with it.
TEST(PageMoves, SparePagesStartOneAtATime) {
  Pages pages;
  WebPlayer* p = pages.lend(true);
  if (!p) GTEST_SKIP() << "the Flash player's files are missing";
  // A movie shown first: the player runs, and the pool has its spares.
  pages.load(p, "red.swf", gui::MovieMode::Play);
  auto spares = [] { return PagePool::get().idle().size(); };
  ASSERT_TRUE(pumpUntil(
      [&] { return p->state() == State::Shown && pages.settled() && spares() == gui::caches::kSparePages; }, kWithinMs))
      << WebPlayer::name(p->state()) << "; " << pages.unsettled() << "; " << spares() << " spares";
  testsupport::HeldReports held = testsupport::HeldReports::named("warm");
  const std::size_t started = PagePool::get().started();
  // Every spare lent (out of sight, no movie): as many are to start.
  for (std::size_t i = 0; i < gui::caches::kSparePages; ++i) ASSERT_TRUE(pages.lend(false));
  ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() >= 1; }, kWithinMs)) << "no spare started";
  pumpUntil([] { return !PagePool::get().topUpDue(); }, kWithinMs);
  pumpFor(50);
  EXPECT_EQ(PagePool::get().started(), started + 1) << "spares started before the first one ran the player";
  held.letGo();
  // Its "warm" report heard, the next spare's start is posted: every open page runs the player and
  // no top-up is due, yet the pool is not settled, and a count of pages taken now would miss one.
  const gui::MoviePages now = gui::moviePages();
  EXPECT_EQ(now.warmed, now.open);
  EXPECT_TRUE(now.settling) << "settled between one spare running the player and the next one's start";
  EXPECT_TRUE(pumpUntil(
      [&] {
        return spares() == gui::caches::kSparePages &&
               std::all_of(PagePool::get().idle().begin(), PagePool::get().idle().end(),
                           [](const WebPlayer* spare) { return spare->warmed(); });
      },
      kWithinMs))
      << spares() << " spares";
  EXPECT_GE(PagePool::get().started(), started + gui::caches::kSparePages);
}

// The wait for movies to draw (waitForMovieFrames) is over once none waits, and says so, even when
// a movie starts in the same turn of the event loop just after: its answer is false only when its
// time ran out. The first movie's drawn report is held, and the second is loaded by a look posted
// just after the wait's own, which ends it.
TEST(PageMoves, TheWaitForFramesIsOverWhenNoneWaitsWhateverStartsJustAfter) {
  Pages pages;
  WebPlayer* first = pages.lend(true);
  if (!first) GTEST_SKIP() << "the Flash player's files are missing";
  WebPlayer* second = pages.lend(true);
  ASSERT_TRUE(second);
  ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
  testsupport::HeldReports held = testsupport::HeldReports::named("drawn");
  pages.load(first, "green.swf", gui::MovieMode::Play);
  ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() >= 1; }, kWithinMs)) << "the movie never drew";
  QObject context;
  bool loaded = false;
  QTimer::singleShot(0, &context, [&] {
    // Heard after the wait's own listener, which listens from the wait's start.
    WebPlayer::waitOver().listen(&context, [&] {
      gui::postAfterFrame(&context, [&] {
        if (loaded || first->state() != State::Shown) return;
        loaded = true;
        pages.load(second, "red.swf", gui::MovieMode::Play);
      });
    });
    held.letGo();
  });
  EXPECT_TRUE(gui::waitForMovieFrames(kWithinMs)) << "the wait said its time ran out";
  EXPECT_TRUE(loaded && second->waiting()) << "the second movie did not start as the wait ended";
}

// A page that ends under a movie: the movie fails from any state it is in, the holder is told, and
// a movie waited for is no longer (waitForMovieFrames and the pages prepared next hear it).
TEST(PageMoves, AMovieFailsFromWhereItIsAndIsNoLongerWaitedFor) {
  struct Case {
    const char* what;
    bool inSight;
    State before;  // reached, then the page ends
    bool holdDrawn;
  };
  const Case cases[] = {
      {"drawn out of sight", false, State::Unseen, false},
      {"loaded to play, not drawn yet", true, State::Drawing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pages pages;
    WebPlayer* p = pages.lend(c.inSight);
    if (!p) GTEST_SKIP() << "the Flash player's files are missing";
    int failed = 0;
    p->onFailed = [&failed](const QString&) { ++failed; };
    ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
    WaitOverCount waits;
    std::optional<testsupport::HeldReports> held;
    if (c.holdDrawn) held.emplace([](const QString& what) { return what == QLatin1String("drawn"); });
    pages.load(p, "green.swf", gui::MovieMode::Play);
    if (c.holdDrawn) {
      ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() > 0; }, kWithinMs));
    }
    ASSERT_TRUE(pumpUntil([&] { return p->state() == c.before; }, kWithinMs)) << WebPlayer::name(p->state());
    const bool waited = p->waiting();
    pumpFor(50);
    const int toldBefore = waits.told;

    p->pageEnded(QStringLiteral("the test ended it"));
    EXPECT_STREQ(WebPlayer::name(p->state()), WebPlayer::name(State::Failed));
    EXPECT_TRUE(p->retired());
    EXPECT_TRUE(pumpUntil([&] { return failed > 0; }, kWithinMs)) << "the holder was not told";
    if (waited) {
      EXPECT_TRUE(pumpUntil([&] { return waits.told > toldBefore; }, kWithinMs)) << "the wait for it was not told over";
    }
    EXPECT_EQ(failed, 1);
  }
}

// A movie the player cannot run fails by the page's own report, and the wait for it is told over.
TEST(PageMoves, AMovieThePlayerCannotRunTellsItsWaitOver) {
  Pages pages;
  WebPlayer* p = pages.lend(true);
  if (!p) GTEST_SKIP() << "the Flash player's files are missing";
  ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
  WaitOverCount waits;
  // The page may draw the movie's stage before it finds the fault: held too, so that the movie is
  // still waited for as it fails.
  bool failedSaid = false;
  testsupport::HeldReports held([&failedSaid](const QString& what) {
    failedSaid = failedSaid || what == QLatin1String("failed");
    return what == QLatin1String("failed") || what == QLatin1String("drawn");
  });
  pages.load(p, "broken.swf", gui::MovieMode::Play);
  ASSERT_TRUE(pumpUntil([&failedSaid] { return failedSaid; }, kWithinMs)) << "the page never said it failed";
  ASSERT_TRUE(p->waiting());
  pumpFor(50);
  const int toldBefore = waits.told;
  held.letGo();
  EXPECT_STREQ(WebPlayer::name(p->state()), WebPlayer::name(State::Failed));
  EXPECT_TRUE(pumpUntil([&] { return waits.told > toldBefore; }, kWithinMs)) << "the wait for it was not told over";
}

// A page runs its scripts in its head, before its body is there to hold a movie: a movie loaded
// into a new page whose head has run and whose body is still on its way is played once the body
// is there, not dropped with the page waiting for it for good.
TEST(PageMoves, AMovieLoadedIntoAPageStillArrivingPlaysOnceThePageIsWhole) {
  Pages pages;
  if (gui::movie::playerDir().isEmpty()) GTEST_SKIP() << "the Flash player's files are missing";
  ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
  testsupport::HeldPageBodies bodies;
  // Every report reaches the player as the page says it; a ready one is noted.
  bool saidReady = false;
  testsupport::HeldReports ready([&saidReady](const QString& what) {
    saidReady = saidReady || what == QLatin1String("ready");
    return false;
  });
  auto p = std::make_unique<WebPlayer>();
  p->widget()->setParent(&pages.window);
  p->widget()->setGeometry(0, 0, 320, 240);
  p->widget()->show();
  pages.load(p.get(), "green.swf", gui::MovieMode::Play);
  ASSERT_TRUE(pumpUntil(
      [&] { return evaluate(p.get(), QStringLiteral("typeof window.quizhost")).toString() == QLatin1String("object"); },
      kWithinMs))
      << "the page's head never ran";
  // Whatever the page said in its head has reached the player by now, and whatever it was sent on
  // hearing it has run (the page's reports and answers come in order).
  evaluate(p.get(), QStringLiteral("0"));
  ASSERT_FALSE(saidReady) << "the page said it was ready before its body was there";
  bodies.letGo();
  EXPECT_TRUE(pumpUntil([&] { return p->drawn(); }, kWithinMs)) << p->describe().toStdString();
}

// A page kept shown with its movie paused (held still, armed, stopped at its end) runs none of the
// player's frames: each would cost the renderer a frame of the page for nothing. Counted while
// another movie plays beside it, then again once it plays.
TEST(PageMoves, APausedMovieRunsNoFramesUntilItPlaysAgain) {
  Pages pages;
  WebPlayer* playing = pages.lend(true);
  if (!playing) GTEST_SKIP() << "the Flash player's files are missing";
  struct Case {
    const char* what;
    gui::MovieMode mode;
    bool inSight;
  };
  const Case cases[] = {{"held still in sight", gui::MovieMode::Still, true},
                        {"held still out of sight", gui::MovieMode::Still, false},
                        {"armed out of sight", gui::MovieMode::Arm, false}};
  std::vector<WebPlayer*> paused;
  for (const Case& c : cases) paused.push_back(pages.lend(c.inSight));
  ASSERT_TRUE(pumpUntil([&] { return pages.settled(); }, kWithinMs)) << pages.unsettled();
  pages.load(playing, "green.swf", gui::MovieMode::Play);
  for (std::size_t i = 0; i < paused.size(); ++i) pages.load(paused[i], "red.swf", cases[i].mode);
  ASSERT_TRUE(pumpUntil(
      [&] {
        if (playing->state() != State::Shown) return false;
        for (std::size_t i = 0; i < paused.size(); ++i)
          if (cases[i].mode == gui::MovieMode::Arm ? !paused[i]->armed() : !paused[i]->drawn()) return false;
        return true;
      },
      kWithinMs));
  std::vector<int> before;
  for (WebPlayer* p : paused) before.push_back(playerFrames(p));
  const int playingBefore = playerFrames(playing);
  ASSERT_TRUE(pumpUntil([&] { return playerFrames(playing) >= playingBefore + 20; }, kWithinMs))
      << "the movie playing ran " << playerFrames(playing) - playingBefore << " frames";
  for (std::size_t i = 0; i < paused.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // A frame asked for before it paused may still run.
    EXPECT_LE(playerFrames(paused[i]), before[i] + 1) << "a paused movie's player ran frames";
    const int pausedFrames = playerFrames(paused[i]);
    paused[i]->setPlaying(true);
    EXPECT_TRUE(pumpUntil([&] { return playerFrames(paused[i]) >= pausedFrames + 5; }, kWithinMs))
        << "it did not run again once played";
  }
}

}  // namespace
