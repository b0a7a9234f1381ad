// The program with a movie of its own colour at every movie path of the show (each drawn over a
// stage of a near colour, so that the stage shown before the first frame is told apart from the
// frame) and a round screen shown, and what the window's picture shows of a movie control.
#pragma once

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../gui/show.h"
#include "gui/look.h"
#include "support/movie_paths.h"
#include "support/swf_writer.h"

namespace movietest {

struct RoundWithMovies : guitest::Show {
  // settleMs: the clock run on after the screen is shown (past the intro and the set-up passes).
  explicit RoundWithMovies(const std::string& screen, int settleMs = 8000)
      : Show(
            screen,
            [](Show& show) {
              for (std::size_t i = 0; i < std::size(swf::kMoviePaths); ++i) {
                const std::string file = show.app.path(swf::kMoviePaths[i].path);
                std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                TempDir::writeBytes(file,
                                    swf::tone(swf::movieColour(i), 400 + 100 * double(i), swf::kMoviePaths[i].seconds));
              }
            },
            settleMs),
        name(screen) {}
  // The colour the movie at a fixed path draws; none for a path that holds no movie.
  static std::optional<QColor> colourAt(const std::string& fixedPath) {
    for (std::size_t i = 0; i < std::size(swf::kMoviePaths); ++i)
      if (fixedPath == swf::kMoviePaths[i].path) return QColor(QRgb(swf::movieColour(i)));
    return std::nullopt;
  }
  // The colour the movie a control holds draws (its full path); none for no movie of the show's.
  std::optional<QColor> colourOfMovie(const std::string& movie) const {
    for (std::size_t i = 0; i < std::size(swf::kMoviePaths); ++i)
      if (movie == app.path(swf::kMoviePaths[i].path)) return QColor(QRgb(swf::movieColour(i)));
    return std::nullopt;
  }
  // What the window's picture shot of the screen shows on a grid of points over the control's
  // place where the control itself is in front (none while it is not in sight).
  std::vector<QColor> pointsOf(const std::string& screen, const std::string& control, const QImage& shot) {
    std::vector<QColor> points;
    gui::ScreenWindow* w = g.window(screen);
    QWidget* box = g.widget(screen, control);
    if (!w || !box || !gui::showsInWindow(box) || shot.isNull()) return points;
    const QRect place(box->mapTo(w, QPoint(0, 0)), box->size());
    // What lies in front of the box: the visible siblings stacked above it and above each widget
    // holding it (a panel in front of the frame the box lies in covers it too).
    std::vector<QRect> above;
    for (const QWidget* in = box; in != w && in->parentWidget(); in = in->parentWidget()) {
      const QObjectList& siblings = in->parentWidget()->children();
      for (qsizetype i = siblings.indexOf(in) + 1; i < siblings.size(); ++i)
        if (auto* sw = qobject_cast<QWidget*>(siblings[i]); sw && sw->isVisible())
          above.push_back(QRect(sw->mapTo(w, QPoint(0, 0)), sw->size()));
    }
    for (int y = place.top() + 4; y < place.bottom(); y += 8)
      for (int x = place.left() + 4; x < place.right(); x += 8)
        if (w->rect().contains(x, y) &&
            std::none_of(above.begin(), above.end(), [&](const QRect& a) { return a.contains(x, y); }))
          points.push_back(shot.pixelColor(x, y));
    return points;
  }
  struct Seen {
    // Points of the control with nothing in front, those showing the movie, and those showing its
    // frame (its stage alone is also what the cover shows before the frame).
    int open = 0, coloured = 0, drawn = 0;
  };
  Seen look(const std::string& control, QColor colour) {
    const std::vector<QColor> points = pointsOf(name, control, gui::renderScreen(g, name));
    Seen seen;
    seen.open = int(points.size());
    // The movie's frame, or its stage beside it where the place is wider than the movie.
    const QColor stage(QRgb(colour.rgb() ^ 0x2));
    for (const QColor& px : points) {
      seen.drawn += px == colour;
      seen.coloured += px == colour || px == stage;
    }
    return seen;
  }

  std::string name;
};

}  // namespace movietest
