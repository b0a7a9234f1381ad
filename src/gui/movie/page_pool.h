// Where a movie's page is lent and taken back. Player pages are costly to start (a page, then the
// player's 14 MB of code compiled in it), so the pool keeps spare pages with the player running,
// lends one to a movie control's view (lend), and takes it back when the view is done with it
// (takeBack): kept as a spare, or closed when it is worn or failed, or when enough spares wait.
#pragma once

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
  // Starts spare pages up to kSpares: the first page alone, the others once it runs the player.
  void topUp();
  // A page has the player running: from now on spare pages start together.
  void pageWarmed();
  // The renderer ended: the spares are closed (new ones follow, in a new renderer), the lent
  // pages' movies fail.
  void pagesEnded();
  // The application ends: every page's web page goes (not the views: widgets cannot go this late).
  void end();

  // Pages started so far; whether a top-up is due.
  std::size_t started() const { return started_; }
  bool topUpDue() const { return due_ > 0; }

  const std::vector<WebPlayer*>& lent() const { return lent_; }
  const std::vector<WebPlayer*>& idle() const { return idle_; }
  // Every page open, lent first.
  std::vector<WebPlayer*> pages() const;

 private:
  PagePool() = default;
  void retire(WebPlayer* p);
  WebPlayer* start();
  void topUpAfter(int ms);
  std::vector<WebPlayer*> lent_, idle_, retiring_;
  std::size_t started_ = 0;
  int due_ = 0;
  bool ending_ = false, warmed_ = false;
};

}  // namespace gui::movie
