// The page part of a movie view on its own (gui/movie/view_page.h): each move of its table of
// states, from the state it starts in to the one the move leads to. The moves are made on the
// control's behalf as the view makes them; what the page holds changes at the move, before the
// page has loaded anything, so no frame is waited for.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "../gui/harness.h"
#include "gui/movie/files.h"
#include "gui/movie/view_page.h"
#include "gui/movie/web_player.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"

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

const char* name(Held h) {
  static const char* const names[] = {"None", "Armed", "Still", "Started"};
  return names[int(h)];
}

struct Move {
  const char* what;
  std::vector<std::function<void(ViewPage&)>> before;  // from None, to reach the state the move starts in
  std::function<void(ViewPage&)> move;
  Held want;
  bool playing;    // the page's movie plays (only a started movie may)
  int loads = -1;  // movies the move loads into pages (-1: not looked at)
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
      {"started, a new start: started from the top", {play(a)}, play(aAgain), Held::Started, true},
      {"started, another movie: the page goes beneath, a new one started", {play(a)}, play(b), Held::Started, true},
      {"a page kept with the movie: still, then started", {play(a), play(b)}, play(a), Held::Started, true},
      {"any, released: none", {play(a)}, [](ViewPage& p) { p.release(); }, Held::None, false},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    PlainBox box;
    ViewPage::Host host;
    host.checked = [&checked](const Start&) { return &checked; };
    host.ownSound = [](const Start&) { return false; };
    host.voiceAhead = [](const std::string&, const gui::MovieFileCheck&) {};
    host.failed = [](const Start&, const QString&) {};
    host.noPlayer = [](const Start&) {};
    host.drawn = host.started = host.uncounted = host.changed = [] {};
    host.heardAfter = [](int) {};
    ViewPage page(c, QString::fromStdString(dir.path()), box, host);
    for (const auto& step : m.before) step(page);
    const std::size_t loadsBefore = gui::movie::WebPlayer::loadsInAll();
    m.move(page);
    if (m.loads >= 0) {
      EXPECT_EQ(gui::movie::WebPlayer::loadsInAll() - loadsBefore, std::size_t(m.loads));
    }
    ASSERT_STREQ(name(page.held()), name(m.want));
    EXPECT_EQ(page.playing(), m.playing);
    EXPECT_EQ(page.holdsPages(), m.want != Held::None);
  }
}

}  // namespace
