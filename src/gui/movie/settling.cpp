// What the movie layer still has to do, asked of all its parts at once (moviePages and
// waitForMovieFrames, player.h): pages to start or load (the pool), movies named ahead to load (the
// views' pages), files being checked, views to follow their controls, first frames to draw. It
// stands above every other part of the layer, since it asks them all.
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "gui/after_frame.h"
#include "gui/movie/files.h"
#include "gui/movie/notice.h"
#include "gui/movie/page_pool.h"
#include "gui/movie/player.h"
#include "gui/movie/view.h"
#include "gui/movie/view_page.h"
#include "gui/movie/warn.h"
#include "gui/movie/web_player.h"

namespace gui {

MoviePages moviePages() {
  MoviePages pages;
  for (const movie::WebPlayer* p : movie::PagePool::get().pages()) {
    ++pages.open;
    if (p->warmed()) ++pages.warmed;
  }
  pages.started = movie::PagePool::get().started();
  pages.loads = movie::WebPlayer::loadsInAll();
  pages.settling = movie::PagePool::get().topUpDue() || movie::PagePool::get().wantsSpare() ||
                   movie::moviesAheadToLoad() > 0 || movie::viewsWithChangesDue() > 0;
  return pages;
}

bool waitForMovieFrames(int ms) {
  auto waiting = [] {
    if (movieFilesBeingChecked() > 0 || movie::viewsWithChangesDue() > 0) return true;
    for (movie::WebPlayer* p : movie::PagePool::get().lent())
      if (p->waiting()) return true;
    return false;
  };
  // In an event loop that sleeps until the next event, looked at again whenever a page stops
  // waiting, a file's check is over or a view has followed its control. Each look comes after the events already posted
  // have run (postAfterFrame): views start their movies after the frame they are part of, and a check's end has its
  // view load the page.
  QEventLoop loop;
  // Over once a look finds nothing waiting: the events of the same turn run before the loop
  // returns, and one may start another movie, which is not this wait's to report as late.
  bool over = false;
  auto look = [&] {
    postAfterFrame(&loop, [&] {
      if (over || waiting()) return;
      over = true;
      loop.quit();
    });
  };
  movie::WebPlayer::waitOver().listen(&loop, look);
  movieFileChecksOver().listen(&loop, look);
  movie::viewChangesFollowed().listen(&loop, look);
  QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
  look();
  loop.exec();
  if (over || !waiting()) return true;
  // What the wait was still waiting for, for whoever reads why a movie did not draw in time.
  QStringList what;
  if (movieFilesBeingChecked() > 0)
    what << QStringLiteral("%1 movie files being checked").arg(movieFilesBeingChecked());
  if (movie::viewsWithChangesDue() > 0)
    what << QStringLiteral("%1 views to follow their controls").arg(movie::viewsWithChangesDue());
  for (movie::WebPlayer* p : movie::PagePool::get().lent())
    if (p->waiting()) what << QStringLiteral("a page: ") + p->describe();
  movie::warn(
      QStringLiteral("movies not drawn within %1 ms; waiting for %2").arg(ms).arg(what.join(QStringLiteral("; "))));
  return false;
}

}  // namespace gui
