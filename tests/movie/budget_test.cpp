// One budget for the pages kept by movie controls: a hidden screen's pages go first (its hidden
// players before its backgrounds, its pages ahead whatever the budget), a shown screen's hidden
// players keep theirs, a stake switch back finds its background's page where it was, and spares
// fill only the room under the ceiling of pages open.
#include <gtest/gtest.h>

#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../gui/harness.h"
#include "gui/caches.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr unsigned kGreen = 0x00C000, kBlue = 0x0000FF, kGrey = 0x808080, kStage = 0x202020;
constexpr int kCues = 10;  // more hidden players than the budget keeps for a hidden screen
// The safety net of every wait: how long a screen's pages may take to load and draw, or be asked
// back, on a machine whose every core is busy. A wait ends as soon as what it waits for happens.
constexpr int kLoadMs = kPagesWaitMs;

// A risk screen's kind of screen: backgrounds that play (Back, Back2, ...), hidden cue players
// each given its movie (armed on pages of their own), a hidden overlay that names movies ahead
// (loaded on pages kept beneath it), and the stake switch to the other screen.
std::string design(const char* caption, int backs, int cues) {
  std::string d = std::string("Form caption=\"") + caption + "\" size=9000,7000 back=&H404040\n" +
                  "Movie Back at=300,300,4500,3000 loop\n" + "Button Switch at=300,5400,1200,450 caption=\"换\"\n";
  for (int i = 2; i <= backs; ++i)
    d += "Movie Back" + std::to_string(i) + " at=" + std::to_string(4800 + 600 * ((i - 2) % 6)) + "," +
         std::to_string(300 + 600 * ((i - 2) / 6)) + ",495,495 loop\n";
  for (int i = 1; i <= cues; ++i)
    d += "Movie Cue" + std::to_string(i) + " at=" + std::to_string(300 + 600 * i) + ",3600,495,495 hidden\n";
  d += "Movie Over at=300,300,4500,3000 hidden\n";
  return d;
}

struct Stakes : guitest::Program {
  // ahead: how many movies the overlay names ahead.
  Stakes(const TempDir& dir, int backs, int cues, int ahead = 0) : Program(dir.path()), backs(backs), cues(cues) {
    // The backgrounds draw their colour over a dark stage: their colour is their frame, not the
    // stage colour shown before it.
    const std::string place = swf::tag(26, "\x02" + swf::u16(1) + swf::u16(1));
    TempDir::writeBytes(dir.file("ten.swf"), swf::movie(kStage, 12, {swf::stageRectangle(kGreen) + place}));
    TempDir::writeBytes(dir.file("twenty.swf"), swf::movie(kStage, 12, {swf::stageRectangle(kBlue) + place}));
    TempDir::writeBytes(dir.file("cue.swf"), swf::oneColour(kGrey));
    std::vector<std::string> overlays;
    for (int i = 1; i <= ahead; ++i) {
      overlays.push_back(dir.file("over" + std::to_string(i) + ".swf"));
      TempDir::writeBytes(overlays.back(), swf::oneColour(kGrey + unsigned(i)));
    }
    const auto wire = [&dir, backs, cues, overlays](const char* back, const char* other) {
      return [&dir, back, other, backs, cues, overlays](rt::Screen& s) {
        s.ctl("Over").moviesAhead = overlays;
        for (const std::string& name : backNames(backs)) {
          s.ctl(name).setMovie(dir.file(back));
          s.ctl(name).play();
        }
        for (int i = 1; i <= cues; ++i) s.ctl("Cue" + std::to_string(i)).setMovie(dir.file("cue.swf"));
        s.ctl("Switch").onClick = [&s, other] {
          s.app().show(other);
          s.app().hide(s.name());
        };
      };
    };
    screen("ten", design("十分", backs, cues), wire("ten.swf", "twenty"));
    screen("twenty", design("二十分", backs, cues), wire("twenty.swf", "ten"));
    show("ten");
  }
  static std::vector<std::string> backNames(int backs) {
    std::vector<std::string> names = {"Back"};
    for (int i = 2; i <= backs; ++i) names.push_back("Back" + std::to_string(i));
    return names;
  }
  void switchFrom(const std::string& screen) {
    QWidget* stage = window(screen)->stage();
    clickAt(screen, centreOf(widget(screen, "Switch"), stage));
  }
  // The page a movie control holds (null: none).
  QWebEngineView* pageOf(const std::string& screen, const std::string& control) const {
    QWidget* box = widget(screen, control);
    if (!box) return nullptr;
    for (QObject* o : box->children())
      if (auto* v = qobject_cast<QWebEngineView*>(o)) return v;
    return nullptr;
  }
  // Every page a movie control's box holds: the one shown and those kept beneath it.
  int pagesIn(const std::string& screen, const std::string& control) const {
    QWidget* box = widget(screen, control);
    int n = 0;
    if (box)
      for (QObject* o : box->children()) n += qobject_cast<QWebEngineView*>(o) != nullptr;
    return n;
  }
  int cuePages(const std::string& screen) const {
    int n = 0;
    for (int i = 1; i <= cues; ++i) n += pageOf(screen, "Cue" + std::to_string(i)) != nullptr;
    return n;
  }
  QColor backNow(const std::string& screen, const std::string& back = "Back") {
    rt::Control& c = app.find(screen)->ctl(back);
    const QRect place = gui::pixelRect(c.left, c.top, c.width, c.height);
    gui::ScreenWindow* w = window(screen);
    return gui::renderScreen(gui, screen).pixelColor(w->stage()->mapTo(w, place.center()));
  }
  bool allBacksShow(const std::string& screen, unsigned colour) {
    for (const std::string& name : backNames(backs))
      if (backNow(screen, name) != QColor(colour)) return false;
    return true;
  }
  const int backs, cues;
};

TEST(MovieBudget, AHiddenScreensPlayersGoFirstAndItsBackgroundWaitsForTheSwitchBack) {
  TempDir dir;
  Stakes s(dir, 1, kCues);
  ASSERT_TRUE(pumpUntil([&] { return s.cuePages("ten") == kCues && s.backNow("ten") == QColor(kGreen); }, kLoadMs));
  ASSERT_TRUE(gui::waitForMovieFrames(kLoadMs));
  QWebEngineView* tenBack = s.pageOf("ten", "Back");
  ASSERT_TRUE(tenBack);

  s.switchFrom("ten");
  ASSERT_TRUE(
      pumpUntil([&] { return s.cuePages("twenty") == kCues && s.backNow("twenty") == QColor(kBlue); }, kLoadMs));
  // The hidden screen gives back hidden players until the budget holds; its background stays.
  EXPECT_TRUE(pumpUntil([&] { return s.cuePages("ten") < kCues; }, kLoadMs))
      << "the hidden screen still holds a page for each of its " << kCues << " hidden cues";
  EXPECT_EQ(s.pageOf("ten", "Back"), tenBack);
  // The shown screen's hidden players keep theirs, however many.
  EXPECT_EQ(s.cuePages("twenty"), kCues);

  // The stake switch back: its background's page shows at once, and its cues are armed again.
  s.switchFrom("twenty");
  EXPECT_TRUE(pumpUntil([&] { return s.backNow("ten") == QColor(kGreen); }, kLoadMs))
      << "the background never showed again after the switch back";
  EXPECT_EQ(s.pageOf("ten", "Back"), tenBack) << "the background was shown on another page than the one it kept";
  EXPECT_TRUE(pumpUntil([&] { return s.cuePages("ten") == kCues; }, kLoadMs));
}

TEST(MovieBudget, ABackgroundAskedBackShowsItsMovieAgainOnTheSwitchBack) {
  // More backgrounds than the budget keeps for a hidden screen: some are asked back, and show
  // their movie again on spare pages when their screen is shown again.
  constexpr int kBacks = 10;
  TempDir dir;
  Stakes s(dir, kBacks, 0);
  ASSERT_TRUE(gui::waitForMovieFrames(kLoadMs));
  ASSERT_TRUE(pumpUntil([&] { return s.allBacksShow("ten", kGreen); }, kLoadMs));
  s.switchFrom("ten");
  ASSERT_TRUE(pumpUntil([&] { return s.allBacksShow("twenty", kBlue); }, kLoadMs));
  ASSERT_TRUE(gui::waitForMovieFrames(kLoadMs));
  const auto pages = [&] {
    int n = 0;
    for (const std::string& name : Stakes::backNames(kBacks)) n += s.pageOf("ten", name) != nullptr;
    return n;
  };
  EXPECT_TRUE(pumpUntil([&] { return pages() < kBacks; }, kLoadMs)) << "no background of the hidden screen asked back";
  ASSERT_TRUE(gui::waitForMovieFrames(kLoadMs));
  s.switchFrom("twenty");
  EXPECT_TRUE(pumpUntil([&] { return s.allBacksShow("ten", kGreen); }, kLoadMs))
      << "a background asked back never showed its movie again after the switch back";
}

// A hidden screen's pages kept ahead go back whatever the budget (they would hold memory for
// nothing while it is hidden) and are loaded again once it shows; its background keeps its page.
// Across the stake switches, spares never take the pages open past the ceiling.
TEST(MovieBudget, AHiddenScreensPagesAheadGoAndSparesStayUnderTheCeiling) {
  constexpr int kBacks = 4, kAhead = 2;  // two such screens hold fewer pages than the budget keeps
  TempDir dir;
  Stakes s(dir, kBacks, 0, kAhead);
  std::size_t most = 0;
  const auto until = [&](const std::function<bool()>& done, int ms) {
    return pumpUntil(
        [&] {
          most = std::max(most, gui::moviePages().open);
          return done();
        },
        ms);
  };
  ASSERT_TRUE(until([&] { return s.allBacksShow("ten", kGreen) && s.pagesIn("ten", "Over") == kAhead; }, kLoadMs));
  QWebEngineView* tenBack = s.pageOf("ten", "Back");
  ASSERT_TRUE(tenBack);
  for (int round = 0; round < 2; ++round) {
    s.switchFrom("ten");
    ASSERT_TRUE(
        until([&] { return s.allBacksShow("twenty", kBlue) && s.pagesIn("twenty", "Over") == kAhead; }, kLoadMs));
    EXPECT_TRUE(until([&] { return s.pagesIn("ten", "Over") == 0; }, kLoadMs))
        << "the hidden screen still holds its pages ahead";
    EXPECT_EQ(s.pageOf("ten", "Back"), tenBack);
    s.switchFrom("twenty");
    EXPECT_TRUE(until([&] { return s.allBacksShow("ten", kGreen); }, kLoadMs))
        << "the backgrounds never showed again after the switch back";
    EXPECT_EQ(s.pageOf("ten", "Back"), tenBack);
    EXPECT_TRUE(until([&] { return s.pagesIn("ten", "Over") == kAhead; }, kLoadMs))
        << "the pages ahead were not loaded again when their screen showed";
    EXPECT_TRUE(until([&] { return s.pagesIn("twenty", "Over") == 0; }, kLoadMs))
        << "the screen hidden by the switch back still holds its pages ahead";
  }
  ASSERT_TRUE(until([] { return !gui::moviePages().settling; }, kLoadMs));
  EXPECT_LE(most, gui::caches::kPagesInAll);
  EXPECT_GE(gui::moviePages().open, std::size_t(2 * kBacks + kAhead + 1)) << "no spare waits";
}

}  // namespace
