// The round screens' backgrounds as the hall sees them: every movie path of the show holds a movie
// of its own colour (drawn over a stage of a near colour, so that the stage shown before the first
// frame is told apart from the frame), the real screens run their set-up passes, and the window's
// picture must show the background's movie wherever nothing lies in front of it.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../gui/show.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "support/movie_paths.h"
#include "support/swf_writer.h"

namespace {

void spin(int ms) {
  QDeadlineTimer d(ms);
  while (!d.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The program with a coloured movie at every movie path and one round screen shown, past its
// intro, layout and style passes.
struct RoundWithMovies : guitest::Show {
  explicit RoundWithMovies(const std::string& screen)
      : Show(screen,
             [](Show& show) {
               for (std::size_t i = 0; i < std::size(swf::kMoviePaths); ++i) {
                 const std::string file = show.app.path(swf::kMoviePaths[i].path);
                 std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                 TempDir::writeBytes(
                     file, swf::tone(swf::movieColour(i), 400 + 100 * double(i), swf::kMoviePaths[i].seconds));
               }
             }),
        name(screen) {}
  // The colour the movie at a fixed path draws; none for a path that holds no movie.
  static std::optional<QColor> colourAt(const std::string& fixedPath) {
    for (std::size_t i = 0; i < std::size(swf::kMoviePaths); ++i)
      if (fixedPath == swf::kMoviePaths[i].path) return QColor(QRgb(swf::movieColour(i)));
    return std::nullopt;
  }
  struct Seen {
    // Points of the control with nothing in front, those showing the movie, and those showing its
    // frame (its stage alone is also what the cover shows before the frame).
    int open = 0, coloured = 0, drawn = 0;
  };
  // Points on a grid over the control's place where the control itself is in front, and how many of
  // them show the colour in the window's picture.
  Seen look(const std::string& control, QColor colour) {
    g.sync();
    gui::ScreenWindow* w = g.window(name);
    QWidget* box = g.widget(name, control);
    const QImage shot = gui::renderScreen(g, name);
    Seen seen;
    if (!w || !box || !box->isVisible() || shot.isNull()) return seen;
    const QRect place(box->mapTo(w, QPoint(0, 0)), box->size());
    // What lies in front of the box: its visible siblings stacked above it.
    std::vector<QRect> above;
    const QObjectList& siblings = box->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(box) + 1; i < siblings.size(); ++i)
      if (auto* sw = qobject_cast<QWidget*>(siblings[i]); sw && sw->isVisible())
        above.push_back(QRect(sw->mapTo(w, QPoint(0, 0)), sw->size()));
    for (int y = place.top() + 4; y < place.bottom(); y += 8)
      for (int x = place.left() + 4; x < place.right(); x += 8) {
        if (!w->rect().contains(x, y) ||
            std::any_of(above.begin(), above.end(), [&](const QRect& a) { return a.contains(x, y); }))
          continue;
        ++seen.open;
        // The movie's frame, or its stage beside it where the place is wider than the movie.
        const QColor px = shot.pixelColor(x, y);
        const QColor stage(QRgb(colour.rgb() ^ 0x2));
        seen.drawn += px == colour;
        seen.coloured += px == colour || px == stage;
      }
    return seen;
  }

  std::string name;
};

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
    // Shown once its page's frame has reached the window: allowed a minute, as a round screen's
    // pages load one after another in the engine's one renderer, which on a machine whose every
    // core is busy several times over takes seconds a page.
    RoundWithMovies::Seen seen;
    for (QDeadlineTimer d(60000); !d.hasExpired(); spin(100)) {
      seen = r.look("bbb", *colour);
      if (seen.open > 0 && mostly(seen) && seen.drawn > 0) break;
    }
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
    for (QDeadlineTimer d(120000); !d.hasExpired() && !settled();) spin(50);
    ASSERT_TRUE(settled());
    const std::size_t before = gui::moviePages().started;
    ASSERT_TRUE(r.clickOn(c.screen, c.button));
    const std::optional<QColor> colour = RoundWithMovies::colourAt(c.overlay);
    ASSERT_TRUE(colour);
    RoundWithMovies::Seen seen;
    for (QDeadlineTimer d(60000); !d.hasExpired(); spin(50)) {
      seen = r.look("sh8", *colour);
      if (seen.open > 0 && seen.drawn > 0) break;
    }
    EXPECT_GT(seen.drawn, 0) << "the overlay is in sight";
    for (QDeadlineTimer d(60000); !d.hasExpired() && !settled();) spin(50);
    EXPECT_TRUE(settled());
    EXPECT_EQ(gui::moviePages().started, before) << "pages started by the judgement";
  }
}

}  // namespace
