// A player page late to load is waited for, and its movie plays when it comes: on a busy machine
// a page can take longer than the player's load limit, and that is no movie the player cannot
// run. Each test runs in a process of its own (ctest), so that the movie's page is the engine's
// first, with the player's load limit given far below any page's load time.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <string>

#include "../gui/harness.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr unsigned kGreen = 0x00C000, kRed = 0xFF0000;
const QColor kPanel(0x14, 0x18, 0x20);  // the quiet panel: a movie that cannot run

const char* kStage = R"(
Form caption="舞台" size=9000,7000 back=&H404040
Movie Show at=300,300,4500,3000 loop
Button Start at=300,5400,1200,450 caption="放"
)";

struct Stage : guitest::Program {
  explicit Stage(const TempDir& dir) : Program(dir.path()) {
    // A green frame on a red stage: the stage colour shows while the movie is on its way.
    TempDir::writeBytes(
        dir.file("show.swf"),
        swf::movie(kRed, 12, {swf::stageRectangle(kGreen) + swf::tag(26, "\x02" + swf::u16(1) + swf::u16(1))}));
    screen("stage", kStage, [&dir](rt::Screen& s) {
      s.ctl("Start").onClick = [&dir, &s] {
        s.ctl("Show").setMovie(dir.file("show.swf"));
        s.ctl("Show").play();
      };
    });
    show("stage");
  }
  QColor showNow() {
    rt::Control& c = app.find("stage")->ctl("Show");
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window("stage");
    return gui::renderScreen(gui, "stage").pixelColor(w->stage()->mapTo(w, place.center()));
  }
  QWebEngineView* pageOf(const std::string& control) {
    for (QObject* o : widget("stage", control)->children())
      if (auto* v = qobject_cast<QWebEngineView*>(o)) return v;
    return nullptr;
  }
  // Presses Start (first telling the page it is given, once, to loaded) and watches the movie's
  // place until its frame shows: whether it did, and whether the quiet panel showed first.
  void startAndWatch(const std::function<void(QWebEngineView*)>& loaded, bool& framed, bool& panel) {
    QWidget* stage = window("stage")->stage();
    clickAt("stage", centreOf(widget("stage", "Start"), stage));
    bool told = false;
    framed = pumpUntil(
        [&] {
          if (!told)
            if (QWebEngineView* v = pageOf("Show")) {
              told = true;
              loaded(v);
            }
          const QColor c = showNow();
          panel = panel || c == kPanel;
          return c == QColor(kGreen) || panel;
        },
        120000);
  }
};

// Every page is late with the player's load limit far below any page's load time: ctest starts
// each of these tests with QUIZHOST_PLAYER_READY_MS=1 (tests/CMakeLists.txt).
bool everyPageLate() { return qEnvironmentVariableIntValue("QUIZHOST_PLAYER_READY_MS") == 1; }
constexpr const char* kStartLate = "needs QUIZHOST_PLAYER_READY_MS=1 in its environment, as ctest gives it";

TEST(LatePage, AMovieOnAPageLateToLoadPlaysWhenItComes) {
  ASSERT_TRUE(everyPageLate()) << kStartLate;
  TempDir dir;
  Stage s(dir);
  bool framed = false, panel = false;
  s.startAndWatch([](QWebEngineView*) {}, framed, panel);
  EXPECT_TRUE(framed) << "the movie's frame never came";
  EXPECT_FALSE(panel) << "the quiet panel showed for a movie whose page was only late";
}

// Stops the first `times` loads of the page once each is under way (a load stopped before it
// starts leaves no trace); counts the loads that started and those that ended unfinished, and
// notes when the page has gone.
struct StoppedLoads {
  int started = 0, stopped = 0;
  bool gone = false;
};
std::function<void(QWebEngineView*)> stopLoads(int times, StoppedLoads& loads) {
  return [times, &loads](QWebEngineView* v) {
    QWebEnginePage* page = v->page();
    QObject::connect(page, &QWebEnginePage::loadFinished, v, [&loads](bool ok) { loads.stopped += ok ? 0 : 1; });
    QObject::connect(v, &QObject::destroyed, [&loads] { loads.gone = true; });
    auto left = std::make_shared<int>(times);
    QObject::connect(page, &QWebEnginePage::loadStarted, v, [page, left, &loads] {
      ++loads.started;
      if ((*left)-- > 0) QTimer::singleShot(0, page, [page] { page->triggerAction(QWebEnginePage::Stop); });
    });
  };
}

// The page's load ends without the player running in it (stopped here before it loaded): it is
// loaded afresh, and its movie plays.
TEST(LatePage, APageWhoseLoadEndedWithoutThePlayerIsLoadedAfresh) {
  ASSERT_TRUE(everyPageLate()) << kStartLate;
  TempDir dir;
  Stage s(dir);
  bool framed = false, panel = false;
  StoppedLoads loads;
  s.startAndWatch(stopLoads(1, loads), framed, panel);
  EXPECT_EQ(loads.stopped, 1) << "the page's load was not stopped: nothing to load afresh";
  EXPECT_TRUE(framed) << "the movie's frame never came";
  EXPECT_FALSE(panel) << "the quiet panel showed for a movie whose page had only to load again";
}

// A page that never loads the player, however often loaded afresh, is not loaded for ever: after
// its third load its movie has failed, and the quiet panel shows. The page is given back and
// closed then, and no load of it started meanwhile.
TEST(LatePage, APageThatNeverLoadsFailsItsMovieAfterThreeLoads) {
  ASSERT_TRUE(everyPageLate()) << kStartLate;
  TempDir dir;
  Stage s(dir);
  bool framed = false, panel = false;
  StoppedLoads loads;
  s.startAndWatch(stopLoads(1000, loads), framed, panel);
  EXPECT_TRUE(panel) << "the movie whose page never loaded did not fail";
  ASSERT_TRUE(pumpUntil([&] { return loads.gone; }, kPagesWaitMs)) << "the failed page was never closed";
  EXPECT_EQ(loads.started, 3) << "loaded afresh after its movie failed, or too few times before";
  EXPECT_EQ(loads.stopped, 3);
}

}  // namespace
