// Where a movie's page is lent and taken back. Player pages are costly to start (a page, then the
// player's 14 MB of code compiled in it), so the pool keeps spare pages with the player running,
// lends one to a movie control's view (lend), and takes it back when the view is done with it
// (takeBack): kept as a spare, or closed when it is worn or failed, or when enough spares wait.
// Spares start only while fewer than caches::kPagesInAll pages are open, lent ones included; one
// spare at least always waits.
//
// One budget for kept pages. A lent page is kept, rather than in use, when it waits beneath for a
// switch back or with a movie the screen names ahead (PageUse::Kept), holds a movie prepared for
// the screen shown next (PageUse::Prepared), or belongs to a screen that is not shown. A hidden
// screen's pages kept beneath or ahead are asked back within a second of its hiding, whatever the
// budget: loaded again once it shows (two seconds after, well before its first judgement), they
// would otherwise hold a page each for nothing all the while it is hidden. Of the others at most
// caches::kKeptPagesInAll (gui/caches.h) are kept; beyond that the pool asks the holders to give
// pages back, in this order:
//   1. a hidden screen's hidden players (its cues armed, its overlay): not in sight, and armed
//      again once their screen shows;
//   2. pages prepared for the screens next to a screen hidden;
//   3. a hidden screen's pages in sight (its backgrounds): a stake switch back then shows their
//      movies on a spare page, so these wait for last;
//   4. a shown screen's kept and prepared pages, the oldest first.
// A shown screen's pages in sight and its hidden players always keep theirs: a control hidden and
// shown again (the zoom) goes on where it was, and a cue's start is only a play.
// A page asked back is closed, not kept as a spare: a page that hosted movies holds more memory
// than a fresh one, and the renderer gets it back only when the page closes. New spares follow.
#pragma once

#include <QTimer>
#include <vector>

namespace gui::movie {

class WebPlayer;

class PagePool {
 public:
  static PagePool& get();

  // A page for a movie: a spare one, or a new one when none waits. Another spare starts a while
  // later.
  WebPlayer* lend();
  // A page the view is done with: back among the spares, or closed.
  void takeBack(WebPlayer* p);
  // Starts a spare page while fewer than caches::kSparePages wait: one at a time, each once the last
  // one started runs the player; none while a movie's first frame or a movie in sight is waited
  // for (after the wait).
  void topUp();
  // A page has the player running: the next spare may start.
  void pageWarmed();
  // The renderer ended: the spares are closed (new ones follow, in a new renderer), the lent
  // pages' movies fail.
  void pagesEnded();
  // The application ends: every page's web page goes (not the views: widgets cannot go this late).
  void end();

  // Asks for pages back while more than caches::kKeptPagesInAll are kept (the order above).
  void keepWithinBudget();

  // Pages started so far; whether a top-up is due.
  std::size_t started() const { return started_; }
  bool topUpDue() const { return due_ > 0; }
  // Once a page has run the player: the pool has room for another spare. Spares start one at a
  // time, so a moment comes between one spare's start and the next's when every open page runs
  // the player and no top-up is due, while the pool still has one to start.
  bool wantsSpare() const { return warmed_ && !ending_ && roomForSpare(); }

  const std::vector<WebPlayer*>& lent() const { return lent_; }
  const std::vector<WebPlayer*>& idle() const { return idle_; }
  // Every page open, lent first.
  std::vector<WebPlayer*> pages() const;

 private:
  PagePool() = default;
  // Once, before the first page starts: what the pages and the engine tell the pool.
  void listen();
  void flushAll();
  void retire(WebPlayer* p);
  bool roomForSpare() const;
  WebPlayer* start();
  void topUpAfter(int ms);
  std::vector<WebPlayer*> lent_, idle_, retiring_;
  std::size_t started_ = 0;
  int due_ = 0;
  bool listening_ = false, ending_ = false, warmed_ = false, budgetPosted_ = false;
  QTimer* budgetCheck_ = nullptr;
};

}  // namespace gui::movie
