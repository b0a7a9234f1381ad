// A movie control given another movie: the frames the hall sees between the click and the new
// movie's first frame hold nothing of the movie before (the feedback overlay going from "correct"
// to a false start's penalty, or from one judgement to the next).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../gui/harness.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "gui/movie/web_player.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr unsigned kGreen = 0x00C000, kRed = 0xFF0000, kBlue = 0x0000FF;
const QColor kScreen(0x40, 0x40, 0x40);

// An overlay over the screen, hidden until a judgement shows it with its movie.
const char* kHall = R"(
Form caption="大厅" size=9000,7000 back=&H404040
Movie Over at=300,300,4500,3000 hidden
Button Right at=300,5400,1200,450 caption="对"
Button Foul at=1500,5400,1200,450 caption="犯"
Button Late at=2700,5400,1200,450 caption="时"
Button Clear at=3900,5400,1200,450 caption="清"
)";

struct Hall : guitest::Program {
  explicit Hall(const TempDir& dir) : Program(dir.path()) {
    for (const auto& [name, colour] : {std::pair("right.swf", kGreen), {"foul.swf", kRed}, {"late.swf", kBlue}})
      TempDir::writeBytes(dir.file(name), swf::oneColour(colour));
    screen("hall", kHall, [&dir](rt::Screen& s) {
      const auto judge = [&s](const std::string& movie) {
        rt::Control& over = s.ctl("Over");
        over.visible = true;
        over.setMovie(movie);
        over.play();
      };
      s.ctl("Right").onClick = [=, &dir] { judge(dir.file("right.swf")); };
      s.ctl("Foul").onClick = [=, &dir] { judge(dir.file("foul.swf")); };
      s.ctl("Late").onClick = [=, &dir] { judge(dir.file("late.swf")); };
      s.ctl("Clear").onClick = [&s] {
        s.ctl("Over").stop();
        s.ctl("Over").visible = false;
      };
    });
    show("hall");
  }
  void press(const std::string& button) {
    QWidget* stage = window("hall")->stage();
    clickAt("hall", centreOf(widget("hall", button), stage));
  }
  // The overlay's place as the window shows it now.
  QColor overlayNow() {
    rt::Control& c = app.find("hall")->ctl("Over");
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window("hall");
    return gui::renderScreen(gui, "hall").pixelColor(w->stage()->mapTo(w, place.center()));
  }
  // Presses the button and samples the overlay's place frame by frame until it shows colour (or
  // the bound passes): every colour seen on the way, in order.
  std::vector<QColor> pressAndWatch(const std::string& button, unsigned colour) {
    press(button);
    std::vector<QColor> seen;
    (void)pumpUntil(
        [&] {
          seen.push_back(overlayNow());
          return seen.back() == QColor(colour);
        },
        60000);
    return seen;
  }
};

// Whether a sample is the colour to the eye: the page's own background before the first frame is
// the stage colour one step off in blue.
bool looks(const QColor& seen, unsigned colour) {
  const QColor c(colour);
  return std::abs(seen.red() - c.red()) <= 1 && std::abs(seen.green() - c.green()) <= 1 &&
         std::abs(seen.blue() - c.blue()) <= 1;
}

// Whether any sample shows the colour.
bool anyOf(const std::vector<QColor>& seen, unsigned colour) {
  for (const QColor& c : seen)
    if (c == QColor(colour)) return true;
  return false;
}

// Each case also with the last movie's first frame not yet in the view at the switch: its page's
// report that it has drawn is held until the next movie has shown.
TEST(MovieSwitch, NothingOfTheLastMovieShowsBeforeTheNextOnesFirstFrame) {
  struct Case {
    const char* what;
    std::vector<const char*> before;  // the buttons pressed first, each waited for
    const char* next;
    unsigned last, colour;
    bool lastDrawnHeld;  // the last movie's report that it has drawn is held across the switch
  };
  const Case cases[] = {
      {"a false start after a correct judgement, cleared between", {"Right", "Clear"}, "Foul", kGreen, kRed, false},
      {"switched while shown", {"Right"}, "Foul", kGreen, kRed, false},
      {"switched while shown, before its first frame", {"Right"}, "Foul", kGreen, kRed, true},
      {"back to a movie the overlay held before", {"Right", "Foul"}, "Right", kRed, kGreen, false},
      {"back to a movie held before, the last one before its first frame",
       {"Right", "Foul"},
       "Right",
       kRed,
       kGreen,
       true},
      {"a third movie after two", {"Right", "Clear", "Foul", "Clear"}, "Late", kRed, kBlue, false},
  };
  using gui::movie::WebPlayer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Hall h(dir);
    for (std::size_t i = 0; i < c.before.size(); ++i) {
      const std::string b = c.before[i];
      if (b == "Clear") {
        h.press(b);
        ASSERT_TRUE(gui::waitForMovieFrames(60000));
        continue;
      }
      const bool last = i + 1 == c.before.size();
      if (last) {
        // The kept pages of the movies before have loaded again and drawn beneath.
        ASSERT_TRUE(gui::waitForMovieFrames(60000));
        if (c.lastDrawnHeld) WebPlayer::holdReports = [](const QString& what) { return what == "drawn"; };
      }
      ASSERT_TRUE(anyOf(h.pressAndWatch(b, b == "Right" ? kGreen : kRed), b == "Right" ? kGreen : kRed));
    }
    if (c.lastDrawnHeld) {
      ASSERT_TRUE(pumpUntil([] { return WebPlayer::reportsHeld() > 0; }, 60000)) << "the last movie never drew";
      WebPlayer::holdReports = nullptr;
    } else {
      ASSERT_TRUE(gui::waitForMovieFrames(60000));
    }
    const std::vector<QColor> seen = h.pressAndWatch(c.next, c.colour);
    WebPlayer::releaseReports();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), QColor(c.colour)) << "the new movie never showed";
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_FALSE(looks(seen[i], c.last)) << "sample " << i << " of " << seen.size() << " shows the last movie";
      EXPECT_TRUE(looks(seen[i], c.colour) || seen[i] == kScreen)
          << "sample " << i << ": " << seen[i].name().toStdString();
    }
  }
}

}  // namespace
