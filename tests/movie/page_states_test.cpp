// The page part of a movie view on its own (gui/movie/view_page.h): each move of its table of
// states, from the state it starts in to the one the move leads to. The moves are made on the
// control's behalf as the view makes them; what the page holds changes at the move, before the
// page has loaded anything, so no frame is waited for (but for a page prepared for the screen,
// which is taken once it is ready). A move the table does not have fails the test (ViewPage::to
// reports it; guitest::qapp).
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "../gui/harness.h"
#include "gui/movie/files.h"
#include "gui/movie/next_pages.h"
#include "gui/movie/sound.h"
#include "gui/movie/view_page.h"
#include "gui/movie/web_player.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using gui::movie::Held;
using gui::movie::Start;
using gui::movie::ViewPage;

constexpr unsigned kGreen = 0x00C000, kRed = 0xFF0000;

// A box with no cover: the pages' views lie in a plain widget.
class PlainBox : public gui::movie::PageBox {
 public:
  QWidget* widget() override { return &widget_; }
  void showPage(QWidget*) override {}
  void keepPage(QWidget*) override {}
  void unkeepPage(QWidget*) override {}
  void placeKept() override {}
  void coverWith(QColor) override {}
  void raiseCover() override {}
  void hideCover() override {}

 private:
  QWidget widget_;
};

// A view's host for the page part: every file checked as `checked`, the movie's sound the
// program's or the player's, and nothing to tell.
ViewPage::Host hostOf(const gui::MovieFileCheck& checked, bool ownSound) {
  ViewPage::Host host;
  host.checked = [&checked](const Start&) { return &checked; };
  host.ownSound = [ownSound](const Start&) { return ownSound; };
  host.voiceAhead = [](const std::string&, const gui::MovieFileCheck&) {};
  host.failed = [](const Start&, const QString&) {};
  host.noPlayer = [](const Start&) {};
  host.drawn = host.started = host.uncounted = host.changed = [] {};
  host.heardAfter = [](int) {};
  return host;
}

struct Move {
  const char* what;
  std::vector<std::function<void(ViewPage&)>> before;  // from None, to reach the state the move starts in
  std::function<void(ViewPage&)> move;
  Held want;
  bool playing;    // the page's movie plays (only a started movie may)
  int loads = -1;  // movies the move loads into pages (-1: not looked at)
  // Whether a page, shown or kept beneath, still holds the movie the page held before the move
  // (unset: not looked at).
  std::optional<bool> keepsTheMovieBefore = std::nullopt;
};

TEST(PageStates, EachMoveOfTheTable) {
  TempDir dir;
  TempDir::writeBytes(dir.file("a.swf"), swf::oneColour(kGreen));
  TempDir::writeBytes(dir.file("b.swf"), swf::oneColour(kRed));
  guitest::Program prog(dir.path());
  prog.screen("hall", "Form caption=\"大厅\" size=9000,7000\nMovie M at=300,300,4500,3000\n");
  rt::Control& c = prog.show("hall").ctl("M");
  gui::MovieFileCheck checked;  // a movie with the player's own sound, nothing wrong with it
  const Start a{dir.file("a.swf"), 0}, aAgain{dir.file("a.swf"), 1}, b{dir.file("b.swf"), 0};

  const auto play = [](const Start& s) { return [s](ViewPage& p) { p.play(s); }; };
  const auto hold = [](const Start& s) { return [s](ViewPage& p) { p.hold(s); }; };
  const auto arm = [](const Start& s, const Start& heard = {}) { return [s, heard](ViewPage& p) { p.arm(s, heard); }; };
  const Move moves[] = {
      {"none, plays: started", {}, play(a), Held::Started, true},
      {"none, shown not playing: still", {}, hold(a), Held::Still, false},
      {"none, hidden not playing: armed", {}, arm(a), Held::Armed, false},
      {"armed, plays: started", {arm(a)}, play(a), Held::Started, true, 0},
      {"still, plays: started", {hold(a)}, play(a), Held::Started, true, 0},
      {"armed, shown not playing: still", {arm(a)}, hold(a), Held::Still, false},
      {"started, shown stopped: paused in place", {play(a)}, hold(a), Held::Started, false},
      {"started, hidden stopped: armed again", {play(a)}, arm(a), Held::Armed, false},
      {"started and paused, hidden: goes on where it was", {play(a), hold(a)}, arm(a), Held::Started, false, 0},
      {"started and paused, heard out: armed again", {play(a), hold(a)}, arm(a, a), Held::Armed, false},
      {"started and paused, plays the same start: plays on", {play(a), hold(a)}, play(a), Held::Started, true, 0},
      {"still, hidden not playing: stays still", {hold(a)}, arm(a), Held::Still, false, 0},
      {"armed, hidden not playing: stays armed", {arm(a)}, arm(a), Held::Armed, false, 0},
      {"started, a new start: loaded again, started from the top", {play(a)}, play(aAgain), Held::Started, true, 1},
      {"started and paused, a new start: loaded again, started from the top",
       {play(a), hold(a)},
       play(aAgain),
       Held::Started,
       true,
       1},
      {"started, another movie: the page goes beneath, a new one started",
       {play(a)},
       play(b),
       Held::Started,
       true,
       1,
       true},
      {"still, another movie shown: the page goes beneath, a new one still",
       {hold(a)},
       hold(b),
       Held::Still,
       false,
       1,
       true},
      {"armed, another movie hidden: the page loaded again armed, the movie before dropped",
       {arm(a)},
       arm(b),
       Held::Armed,
       false,
       1,
       false},
      {"still, another movie hidden: the page loaded again armed, the movie before dropped",
       {hold(a)},
       arm(b),
       Held::Armed,
       false,
       1,
       false},
      {"started, another movie hidden: the page loaded again armed, the movie before dropped",
       {play(a)},
       arm(b),
       Held::Armed,
       false,
       1,
       false},
      {"a page kept with the movie: still, then started", {play(a), play(b)}, play(a), Held::Started, true},
      {"any, released: none", {play(a)}, [](ViewPage& p) { p.release(); }, Held::None, false},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    PlainBox box;
    ViewPage page(c, QString::fromStdString(dir.path()), box, hostOf(checked, false));
    for (const auto& step : m.before) step(page);
    const std::size_t loadsBefore = gui::movie::WebPlayer::loadsInAll();
    m.move(page);
    if (m.loads >= 0) {
      EXPECT_EQ(gui::movie::WebPlayer::loadsInAll() - loadsBefore, std::size_t(m.loads));
    }
    ASSERT_STREQ(ViewPage::name(page.held()), ViewPage::name(m.want));
    EXPECT_EQ(page.playing(), m.playing);
    EXPECT_EQ(page.holdsPages(), m.want != Held::None);
    if (m.keepsTheMovieBefore) {
      EXPECT_EQ(page.hasMovie(a.movie), *m.keepsTheMovieBefore);
    }
  }
}

// A page prepared for the screen with the movie (next_pages.h) is taken as it was prepared, not
// loaded afresh: on its first frame (drawn, silent) when the program makes the movie's sound, else
// armed before it; in either its start is only a play. Run in both movie programs: the player's own sound in
// test_movie (QUIZHOST_PLAYER_SOUND=1), the program's in test_movie_sound (ctest HeardPageStates).
TEST(PageStates, APreparedPageIsTakenAsItWasPrepared) {
  TempDir dir;
  TempDir::writeBytes(dir.file("a.swf"), swf::oneColour(kGreen));
  guitest::Program prog(dir.path());
  prog.screen("hall", "Form caption=\"大厅\" size=9000,7000\nMovie M at=300,300,4500,3000\n");
  rt::Control& c = prog.show("hall").ctl("M");
  gui::MovieFileCheck checked;
  const Start a{dir.file("a.swf"), 0};
  const QString movie = QString::fromStdString(a.movie);
  // A movie with no sound of the player's: the program's sound, when the program makes any.
  const bool ownSound = gui::movie::movieSoundOut() != nullptr;
  const Held prepared = ownSound ? Held::Still : Held::Armed;
  const std::pair<const char*, std::function<void(ViewPage&)>> moves[] = {
      {"hidden, not playing", [&a](ViewPage& p) { p.arm(a, {}); }},
      {"shown, not playing", [&a](ViewPage& p) { p.hold(a); }},
      {"plays", [&a](ViewPage& p) { p.play(a); }},
  };
  const Held want[] = {prepared, Held::Still, Held::Started};
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    SCOPED_TRACE(moves[i].first);
    gui::prepareNextMovies(QString::fromStdString(dir.path()), {{a.movie, c.loop}}, prog.window("hall"));
    ASSERT_TRUE(pumpUntil([&] { return gui::movie::preparedReady(movie, c.loop, ownSound); }, kPagesWaitMs))
        << "the page was never prepared";
    PlainBox box;
    ViewPage page(c, QString::fromStdString(dir.path()), box, hostOf(checked, ownSound));
    const std::size_t loadsBefore = gui::movie::WebPlayer::loadsInAll();
    moves[i].second(page);
    EXPECT_EQ(gui::movie::WebPlayer::loadsInAll(), loadsBefore) << "loaded afresh, not taken";
    EXPECT_STREQ(ViewPage::name(page.held()), ViewPage::name(want[i]));
  }
  gui::prepareNextMovies(QString::fromStdString(dir.path()), {}, nullptr);
}

// The moves ViewPage::to makes, and no other: every pair of states (to itself: loaded again).
TEST(PageStates, OnlyTheTablesMovesAreMade) {
  const Held states[] = {Held::None, Held::Armed, Held::Still, Held::Started};
  const std::pair<Held, Held> table[] = {
      {Held::None, Held::Armed},      {Held::None, Held::Still},   {Held::None, Held::Started},
      {Held::Armed, Held::None},      {Held::Armed, Held::Armed},  {Held::Armed, Held::Still},
      {Held::Armed, Held::Started},   {Held::Still, Held::None},   {Held::Still, Held::Armed},
      {Held::Still, Held::Started},   {Held::Started, Held::None}, {Held::Started, Held::Armed},
      {Held::Started, Held::Started},
  };
  for (Held from : states)
    for (Held to : states)
      EXPECT_EQ(ViewPage::moves(from, to),
                std::find(std::begin(table), std::end(table), std::pair(from, to)) != std::end(table))
          << ViewPage::name(from) << " -> " << ViewPage::name(to);
}

}  // namespace
