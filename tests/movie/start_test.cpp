// The engine's first start, in a process of its own (ctest runs this suite apart from the other
// movie tests, which share one engine started long before).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "../gui/harness.h"
#include "gui/movie/player.h"
#include "support/temp_dir.h"

namespace {

// The first page compiles the player's code while it starts the first movie (the splash's); pages
// started beside it would load and compile that code on the renderer's one thread too, and the
// splash would wait for all of them. The spares follow once the player runs in it.
TEST(MovieStart, TheFirstPageStartsAloneAndTheSparesFollowOnceThePlayerRuns) {
  guitest::qapp();
  TempDir dir;
  gui::warmMoviePlayer(QString::fromStdString(dir.path()));
  bool warmed = false;
  for (QDeadlineTimer d(60000); !d.hasExpired() && !warmed;) {
    const gui::MoviePages pages = gui::moviePages();
    warmed = pages.warmed > 0;
    if (!warmed) {
      ASSERT_EQ(pages.open, 1u) << "another page started before the player ran in the first";
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_TRUE(warmed) << "the first page did not run the player within a minute";
  for (QDeadlineTimer d(60000); !d.hasExpired() && gui::moviePages().open < 3;)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(gui::moviePages().open, 3u);
}

}  // namespace
