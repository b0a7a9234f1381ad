// The engine's first start, in a process of its own (ctest runs this suite apart from the other
// movie tests, which share one engine started long before).
#include <gtest/gtest.h>

#include "../gui/harness.h"
#include "gui/movie/player.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

// The first page compiles the player's code while it starts the first movie (the splash's); pages
// started beside it would load and compile that code on the renderer's one thread too, and the
// splash would wait for all of them. The spares follow once the player runs in it.
TEST(MovieStart, TheFirstPageStartsAloneAndTheSparesFollowOnceThePlayerRuns) {
  guitest::qapp();
  TempDir dir;
  gui::warmMoviePlayer(QString::fromStdString(dir.path()));
  // Watched until the player runs in the first page; another page before then ends the watch.
  gui::MoviePages pages;
  (void)pumpUntil(
      [&] {
        pages = gui::moviePages();
        return pages.warmed > 0 || pages.open != 1;
      },
      60000);
  if (pages.warmed == 0) {
    ASSERT_EQ(pages.open, 1u) << "another page started before the player ran in the first";
  }
  ASSERT_GT(pages.warmed, 0u) << "the first page did not run the player within a minute";
  (void)pumpUntil([] { return gui::moviePages().open >= 3; }, 60000);
  EXPECT_EQ(gui::moviePages().open, 3u);
}

}  // namespace
