// The round screens' backgrounds as the hall sees them: every movie path of the show holds a movie
// of its own colour (drawn over a stage of a near colour, so that the stage shown before the first
// frame is told apart from the frame), the real screens run their set-up passes, and the window's
// picture must show the background's movie wherever nothing lies in front of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/movie/player.h"
#include "round_with_movies.h"
#include "support/wait.h"

namespace {

using movietest::RoundWithMovies;

// Nearly every open point: a few show captions and frames that the screen paints in front of the
// background without a widget of their own.
bool mostly(const RoundWithMovies::Seen& s) { return s.coloured * 100 >= s.open * 95; }

TEST(RoundBackgrounds, EachRoundScreensBackgroundShowsItsMovie) {
  const std::string art = "\\动画录像图片存放处\\片头背景动画\\";
  const std::string small = art + "使用背景\\小背景";
  struct Case {
    const char* screen;
    std::string movie;  // the background's movie once the set-up passes are done
  } cases[] = {
      {"bida1", small + "1.swf"},   {"bida2", small + "1.swf"},   {"bida3", small + "1.swf"},
      {"qida1", small + "1.swf"},   {"qida2", small + "1.swf"},   {"qida3", small + "1.swf"},
      {"xzi", small + "1.swf"},     {"qjal", small + "1.swf"},    {"lunshu", small + "1.swf"},
      {"jst", small + "1.swf"},     {"fexian1", small + "1.swf"}, {"fexian2", small + "1.swf"},
      {"fexian3", small + "1.swf"}, {"sudati", art + "sdbj.swf"}, {"gzh1", art + "bj.swf"},
      {"gzh2", art + "bj.swf"},     {"gzh3", art + "bj.swf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    RoundWithMovies r(c.screen);
    rt::Control& back = r.app.find(c.screen)->ctl("bbb");
    EXPECT_EQ(back.movie(), r.app.path(c.movie));
    const std::optional<QColor> colour = RoundWithMovies::colourAt(c.movie);
    ASSERT_TRUE(colour);
    // Shown once its page's frame has reached the window: allowed the safety net, as a round
    // screen's pages load one after another in the engine's one renderer, which on a machine whose
    // every core is busy several times over took more than a minute for the screen.
    RoundWithMovies::Seen seen;
    (void)pumpUntil(
        [&] {
          seen = r.look("bbb", *colour);
          return seen.open > 0 && mostly(seen) && seen.drawn > 0;
        },
        kPagesWaitMs, 100);
    EXPECT_GT(seen.open, 0);
    EXPECT_GT(seen.drawn, 0);
    EXPECT_TRUE(mostly(seen)) << "of " << seen.open << " points in sight, " << seen.coloured
                              << " show the movie's colour " << colour->name().toStdString();
  }
}

// The movie layer has nothing left to start: every page runs the player, no spare is due, the
// movies the screen names ahead are loaded.
bool settled() {
  const gui::MoviePages p = gui::moviePages();
  return p.open > 0 && p.warmed == p.open && !p.settling;
}

// A page that starts loads and compiles the player's code on the renderer's one thread, which every
// page shares: the looping backdrop stands still meanwhile. A screen loaded and settled starts no
// page at its first judgement (its cue and its overlay were loaded with the screen), and none
// after it (no spare lent that must be replaced).
TEST(RoundBackgrounds, FirstJudgementStartsNoPage) {
  struct Case {
    const char* screen;
    const char* button;   // group 1's 正确 or 错误
    const char* overlay;  // the feedback overlay's movie it shows
  } cases[] = {{"bida1", "jjf1", "\\x.swf"}, {"bida1", "C01", "\\k.swf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.button);
    RoundWithMovies r(c.screen);
    ASSERT_TRUE(pumpUntil(settled, kPagesWaitMs));
    const std::size_t before = gui::moviePages().started;
    ASSERT_TRUE(r.clickOn(c.screen, c.button));
    const std::optional<QColor> colour = RoundWithMovies::colourAt(c.overlay);
    ASSERT_TRUE(colour);
    RoundWithMovies::Seen seen;
    (void)pumpUntil(
        [&] {
          seen = r.look("sh8", *colour);
          return seen.open > 0 && seen.drawn > 0;
        },
        kPagesWaitMs, 50);
    EXPECT_GT(seen.drawn, 0) << "the overlay is in sight";
    EXPECT_TRUE(pumpUntil(settled, kPagesWaitMs));
    EXPECT_EQ(gui::moviePages().started, before) << "pages started by the judgement";
  }
}

}  // namespace
