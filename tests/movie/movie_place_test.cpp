// A movie's place as the hall sees it. At a screen change, frame by frame: from the first frame the
// screen (or the panel holding the movie) is in sight until the movie's own frame, the place shows
// the movie's stage colour or the movie, never the black of the frame it lies in nor the window's
// own colour. Where a movie cannot play, the quiet panel names it where the display shows it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/movie/page_pool.h"
#include "gui/movie/player.h"
#include "gui/movie/web_player.h"
#include "round_with_movies.h"
#include "support/held_reports.h"
#include "support/wait.h"

namespace {

using movietest::RoundWithMovies;

// What one of the watched places showed, sample after sample.
struct Watch {
  std::string control;
  int samplesInSight = 0, samplesDrawn = 0;
  std::vector<std::string> wrong;  // the samples that showed something else, and what
};

// Whether a point shows the movie: its frame, its stage (the box and the cover before the frame,
// the player beside a frame narrower than the place) or the page's background, one step off the
// stage in blue.
bool showsMovie(const QColor& seen, const QColor& movie) {
  const QRgb c = movie.rgb() & 0xFFFFFF, s = seen.rgb() & 0xFFFFFF;
  return s == c || s == (c ^ 0x2) || s == (c ^ 0x3);
}

// Samples the screen's window until every watched control shows its movie's frame (at most a
// minute), and judges each sample: at most a twentieth of a place's open points may show something
// other than its movie (a caption the screen paints over it). The screen's clock runs on up to
// clockMs (its set-up passes run meanwhile, as in a show): in step with the time passing, or, with
// stepMs, by stepMs a sample, so that a moment between two of its timers is sampled at every step
// however long a sample takes. A control that has no movie yet is judged against the movie at the
// fixed path coming (none: it is not judged until it has one).
std::vector<Watch> watch(RoundWithMovies& r, const std::string& screen, const std::vector<std::string>& controls,
                         int clockMs, int stepMs = 0, const char* coming = nullptr) {
  std::vector<Watch> watches;
  for (const std::string& c : controls) watches.push_back(Watch{c, 0, 0, {}});
  QElapsedTimer since;
  since.start();
  int clock = 0;
  // One sample of every watched control: true once each shows its movie's frame.
  const auto sample = [&] {
    const qint64 due = stepMs > 0 ? qint64(clock) + stepMs : since.elapsed();
    if (const int now = int(std::min<qint64>(due, clockMs)); now > clock) {
      r.g.advance(now - clock);
      clock = now;
    }
    const QImage shot = gui::renderScreen(r.g, screen);
    bool allDrawn = true;
    for (Watch& w : watches) {
      const rt::Control& c = r.app.find(screen)->ctl(w.control);
      std::optional<QColor> movie = r.colourOfMovie(c.movie());
      if (!movie && c.movie().empty() && coming) movie = RoundWithMovies::colourAt(coming);
      const std::vector<QColor> points = r.pointsOf(screen, w.control, shot);
      if (!movie || points.empty()) {
        allDrawn = false;
        continue;
      }
      ++w.samplesInSight;
      int other = 0, drawn = 0;
      std::map<QRgb, int> others;
      for (const QColor& p : points) {
        drawn += (p.rgb() & 0xFFFFFF) == (movie->rgb() & 0xFFFFFF);
        if (!showsMovie(p, *movie)) ++other, ++others[p.rgb() & 0xFFFFFF];
      }
      if (other * 20 > int(points.size())) {
        const auto most = std::max_element(others.begin(), others.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        w.wrong.push_back("sample " + std::to_string(w.samplesInSight) + ": " + std::to_string(other) + " of " +
                          std::to_string(points.size()) + " points, mostly " +
                          QColor(most->first).name().toStdString() + ", where the movie is " +
                          movie->name().toStdString());
      }
      if (drawn > 0)
        ++w.samplesDrawn;
      else
        allDrawn = false;
    }
    return allDrawn;
  };
  (void)pumpUntil(sample, kPagesWaitMs);
  return watches;
}

// The screen's clock runs on, a tick at a time, until the control is shown (at most limitMs).
void advanceUntilShown(RoundWithMovies& r, const std::string& screen, const std::string& control, int limitMs) {
  for (int t = 0; t < limitMs && !r.app.find(screen)->ctl(control).visible; t += 10) r.g.advance(10);
}

TEST(MoviePlace, ShowsTheMoviesStageColourFromTheFirstFrameItIsInSight) {
  struct Case {
    const char* what;
    const char* start;  // the screen shown first
    int settleMs;       // its clock run on before the step
    std::function<void(RoundWithMovies&)> step;
    const char* screen;  // the screen in sight after the step
    std::vector<std::string> controls;
  };
  const Case cases[] = {
      {"the next round's intro, by 顺序 > 确定",
       "bida1",
       8000,
       [](RoundWithMovies& r) { ASSERT_TRUE(r.chooseMenu("bida1", QStringLiteral("顺序"), QStringLiteral("确定"))); },
       "qida1",
       {"dhf1"}},
      {"the first switch to the twenty-point stake",
       "fexian1",
       8000,
       [](RoundWithMovies& r) {
         ASSERT_TRUE(r.chooseMenu("fexian1", QStringLiteral("选择分数"), QStringLiteral("二十分风险题")));
       },
       "fexian2",
       {"bbb", "bjflash"}},
      {"an animation, by 播放 > 动画1",
       "bida1",
       8000,
       [](RoundWithMovies& r) { ASSERT_TRUE(r.chooseMenu("bida1", QStringLiteral("播放"), QStringLiteral("动画1"))); },
       "bida1",
       {"dhf1"}},
      {"a fresh screen's intro", "jst", 0, [](RoundWithMovies&) {}, "jst", {"dhf1"}},
      {"a fresh screen's question panel, once its backdrop is loaded",
       "bida1",
       0,
       [](RoundWithMovies& r) {
         for (int t = 0; t < 8000 && r.app.find("bida1")->ctl("bjflash").movie().empty(); t += 10) r.g.advance(10);
       },
       "bida1",
       {"bjflash"}},
      {"the speed round's backdrop after its intro",
       "sudati",
       0,
       [](RoundWithMovies& r) { advanceUntilShown(r, "sudati", "sdk", 20000); },
       "sudati",
       {"bbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoundWithMovies r(c.start, c.settleMs);
    c.step(r);
    for (const Watch& w : watch(r, c.screen, c.controls, 1000)) {
      SCOPED_TRACE(w.control);
      EXPECT_GT(w.samplesInSight, 0) << "never in sight";
      EXPECT_GT(w.samplesDrawn, 0) << "the movie's frame never showed";
      EXPECT_TRUE(w.wrong.empty()) << w.wrong.size() << " of " << w.samplesInSight << " samples show another colour; "
                                   << w.wrong.front();
    }
  }
}

// At the end of an intro the screen hides the intro's panel a moment before its next timer gives
// the question panel's backdrop its movie: the backdrop's place, in sight from that frame on, shows
// the colour of the movie it is about to be given, then the movie, never a panel of its own.
TEST(MoviePlace, TheQuestionBackdropsPlaceShowsItsComingMovieAsTheIntroEnds) {
  const char* const backdrop = "\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf";
  // The clock run on while the intro still covers the panel: 100 ms before its end (the screen's
  // intro timer), the backdrop's timer 50 ms after that.
  const std::pair<const char*, int> screens[] = {{"qida1", 6400}, {"fexian1", 6900}};
  for (const auto& [screen, settleMs] : screens) {
    SCOPED_TRACE(screen);
    RoundWithMovies r(screen, settleMs);
    ASSERT_TRUE(r.app.find(screen)->ctl("dh1").visible);
    ASSERT_TRUE(r.app.find(screen)->ctl("bjflash").movie().empty());
    for (const Watch& w : watch(r, screen, {"bjflash"}, 1000, 10, backdrop)) {
      EXPECT_GT(w.samplesInSight, 0) << "never in sight";
      EXPECT_GT(w.samplesDrawn, 0) << "the movie's frame never showed";
      EXPECT_TRUE(w.wrong.empty()) << w.wrong.size() << " of " << w.samplesInSight << " samples show another colour; "
                                   << w.wrong.front();
    }
  }
}

// Back on a risk screen left for another stake (a screen hidden, then shown again), the place of
// its background shows the movie's stage colour until the page has painted again since the return
// (the background page's report of it held here), never what the view showed as the screen left
// nor the black of a view whose picture the engine dropped meanwhile; then the movie.
TEST(MoviePlace, AReturnToAHiddenScreenShowsTheStageUntilThePageHasPaintedAgain) {
  using gui::movie::WebPlayer;
  RoundWithMovies r("fexian1", 8000);
  const std::optional<QColor> colour = r.colourOfMovie(r.app.find("fexian1")->ctl("bbb").movie());
  ASSERT_TRUE(colour);
  ASSERT_TRUE(pumpUntil([&] { return r.look("bbb", *colour).drawn > 0; }, 60000)) << "the background never showed";
  // The background's page: the one lent to its view.
  QWidget* place = r.g.widget("fexian1", "bbb");
  const WebPlayer* background = nullptr;
  for (const WebPlayer* p : gui::movie::PagePool::get().lent())
    if (place->isAncestorOf(p->widget())) background = p;
  ASSERT_TRUE(background) << "no page in the background's view";
  ASSERT_TRUE(r.chooseMenu("fexian1", QStringLiteral("选择分数"), QStringLiteral("三十分风险题")));
  ASSERT_TRUE(r.app.isShown("fexian3"));
  ASSERT_FALSE(r.app.isShown("fexian1"));
  // The screen left goes out of sight with its window, in an event of its own.
  ASSERT_TRUE(pumpUntil([&] { return !place->isVisible(); }, 60000)) << "the background's window was not hidden";
  testsupport::HeldReports redrawn = testsupport::HeldReports::named("redrawn");
  ASSERT_TRUE(r.chooseMenu("fexian3", QStringLiteral("选择分数"), QStringLiteral("十分风险题")));
  ASSERT_TRUE(r.app.isShown("fexian1"));
  ASSERT_TRUE(pumpUntil([&] { return WebPlayer::reportsHeld(background) > 0; }, 60000))
      << "the background's page did not paint again";
  const RoundWithMovies::Seen held = r.look("bbb", *colour);
  ASSERT_GT(held.open, 0) << "the background's place is not in sight";
  EXPECT_EQ(held.drawn, 0) << "the view's picture shows before the page's report of it";
  EXPECT_EQ(held.coloured, held.open) << "points of the place show neither the stage nor the movie";
  redrawn.letGo();
  EXPECT_TRUE(pumpUntil([&] { return r.look("bbb", *colour).drawn > 0; }, 60000)) << "the background never came back";
}

// The splash's player reaches past the display on every side (and past its window, which is the
// display's size); its movie is missing, so the quiet panel names it.
TEST(MoviePlace, TheQuietPanelNamesAMissingMovieWhereTheDisplayShowsIt) {
  guitest::Show show("zzz", {}, 0);
  gui::ScreenWindow* w = show.g.window("zzz");
  ASSERT_TRUE(w);
  const QRgb panel = 0x141820, form = 0x000000;
  // The rows of the window's picture holding ink that is neither the panel's nor the form's.
  const auto inkRows = [&] {
    std::vector<int> rows;
    const QImage shot = gui::renderScreen(show.g, "zzz");
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (const QRgb p = shot.pixel(x, y) & 0xFFFFFF; p != panel && p != form) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  std::vector<int> rows;
  (void)pumpUntil(
      [&] {
        rows = inkRows();
        return !rows.empty();
      },
      10000, 20);
  ASSERT_FALSE(rows.empty()) << "no name in sight";
  EXPECT_GE(rows.back() - rows.front() + 1, 8) << "the name's rows in sight: " << rows.front() << " to " << rows.back();
  EXPECT_LT(rows.back(), w->height() - 2) << "the name runs to the window's edge";
}

}  // namespace
