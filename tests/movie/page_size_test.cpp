// A player page that drew its movie at one size and is then brought into a place of another size
// (an intro prepared on the stage of the window in front, shown in its screen's smaller panel): a
// page resized clears its canvas, and the view may still hold the frame from before the resize.
// The movie's frame counts as in the view only once the page has drawn it at the view's size, so
// the cover over it never lifts onto an empty canvas.
#include <gtest/gtest.h>
#include <signal.h>

#include <QImage>
#include <QWebEnginePage>
#include <QWidget>
#include <memory>

#include "../gui/harness.h"
#include "gui/movie/next_pages.h"
#include "gui/movie/web_player.h"
#include "gui/set_aside.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr unsigned kGreen = 0x00C000;

TEST(MoviePage, APageResizedIntoPlaceShowsItsFrameOnlyOnceDrawnAtItsNewSize) {
  using gui::movie::WebPlayer;
  TempDir dir;
  TempDir::writeBytes(dir.file("intro.swf"), swf::tone(kGreen, 440, 4));
  guitest::qapp();
  QWidget window;
  window.resize(640, 480);
  window.show();
  // Pages prepared for a program before this one go back first: they serve another folder.
  gui::prepareNextMovies(QString::fromStdString(dir.path()), {}, nullptr);
  ASSERT_TRUE(pumpUntil([] { return gui::movie::preparedPages() == 0; }, 60000));
  auto* p = static_cast<WebPlayer*>(gui::takeMoviePlayer(QString::fromStdString(dir.path())));
  ASSERT_NE(p, nullptr);
  // Given back whatever happens, before the window its view lies in goes.
  const std::shared_ptr<void> giveBack(nullptr, [p](void*) {
    p->onDrawn = nullptr;
    gui::releaseMoviePlayer(p);
  });
  int drawn = 0;
  p->onDrawn = [&drawn] { ++drawn; };
  // Drawn on its first frame out of sight, as a prepared intro is.
  QWidget* view = p->widget();
  view->setParent(&window);
  view->setGeometry(gui::setAsidePlace(QSize(480, 360)));
  view->show();
  p->load(QStringLiteral("intro.swf"), true, gui::MovieMode::Still, false, QColor(QRgb(kGreen ^ 0x2)), false, {});
  ASSERT_TRUE(pumpUntil([&drawn] { return drawn == 1; }, 60000)) << "the movie never drew";
  // Into its place, at another size, while the renderer is held: the page cannot draw at that
  // size, and the view holds the frame from before.
  const qint64 renderer = p->page()->renderProcessPid();
  ASSERT_GT(renderer, 0);
  ::kill(pid_t(renderer), SIGSTOP);
  const std::shared_ptr<void> resume(nullptr, [renderer](void*) { ::kill(pid_t(renderer), SIGCONT); });
  view->setGeometry(0, 0, 320, 240);
  p->reveal();
  const std::size_t looked = WebPlayer::picturesLookedAt();
  (void)pumpUntil([&] { return p->drawn() || WebPlayer::picturesLookedAt() >= looked + 3; }, 60000);
  EXPECT_FALSE(p->drawn()) << "the frame from before the resize was taken for the movie's frame";
  EXPECT_EQ(drawn, 1);
  ::kill(pid_t(renderer), SIGCONT);
  ASSERT_TRUE(pumpUntil([&drawn] { return drawn == 2; }, 60000)) << "the frame never came at the new size";
  const QColor centre = view->grab().toImage().pixelColor(160, 120);
  EXPECT_EQ(centre, QColor(QRgb(kGreen))) << "the view shows " << centre.name().toStdString() << " as its frame";
}

}  // namespace
