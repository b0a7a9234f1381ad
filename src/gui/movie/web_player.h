// One player page: a web view running the page (gui/movie/page/) with the Flash player in it,
// lent by the pool (page_pool.h) to a movie control's view as a MoviePlayer.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>

#include "gui/movie/player.h"

class QWebEnginePage;
class QWebEngineView;

namespace gui::movie {

class Page;

class WebPlayer final : public MoviePlayer {
 public:
  WebPlayer();
  ~WebPlayer() override;
  // The application ends: the web page goes, the view stays (a widget cannot go this late).
  void end();

  QWidget* widget() const override;
  void load(const QString& path, bool loop, MovieMode mode, bool byClock, QColor stage, bool muted,
            const QByteArray& served) override;
  void setPlaying(bool play) override;
  void setHeard(bool heard) override;
  bool drawn() const override { return drawn_; }
  void reveal() override;
  bool worn() const override;
  // Whether the movie last loaded armed is ready, paused before its first frame: a start is
  // only a play.
  bool armed() const { return armed_; }
  // Whether a movie was loaded to be seen that has neither drawn nor failed yet.
  bool waiting() const { return movie_ && mode_ != MovieMode::Arm && !drawn_ && !failed_ && !retired_; }
  // Not to be lent again: its movie failed (the player may be left broken), or the page ended.
  bool retired() const { return retired_; }
  // Whether the player's code has been compiled and started in this page.
  bool warmed() const { return warm_; }
  // Movies loaded into pages since the program began (the spares' blank one not counted).
  static std::size_t loadsInAll();
  // How many times a view's picture has been looked at for a movie's first frame.
  static std::size_t picturesLookedAt();

  // For tests, to hold a race with a page's report rather than hope for a slow machine: while
  // holdReports says so of a report ("ready", "warm", "armed", "drawn", "failed"), it waits, in
  // order, until releaseReports hands the reports held on (those of pages gone are dropped).
  static std::function<bool(const QString& what)> holdReports;
  static std::size_t reportsHeld();
  static void releaseReports();

  // Taken back: the movie goes, and reports about it are stale.
  void reset();
  // A movie started from armed, or one drawn out of sight and revealed, its first frame awaited in
  // the view: other pages' loads, and new pages, wait for it (at most kFirstFrameFirstMs). The
  // renderer runs every page on one thread; ready, the movie's frame reaches the view in a frame
  // or two of its time, but a movie loading or a page starting beside it holds that frame back by
  // hundreds of milliseconds (an intro prepared before its screen showed, beside the screen's
  // background loading).
  static bool firstFrameAwaited();
  static constexpr int kFirstFrameFirstMs = 800;
  // Runs the blank movie, so that the player's code is compiled before a real movie needs it.
  void warm();
  // The page can no longer play (its process ended, or it never loaded): the movie it holds has
  // failed, and the page is not lent again.
  void pageEnded(const QString& why);
  QWebEnginePage* page() const;
  // Pages start the player one at a time: a page's first movie (the blank one of a spare, or the
  // movie it was lent for) waits while another page loads and compiles the player's code for its
  // first movie, until that one runs it (warmed), fails or ends, or kWarmAloneMs have passed.
  // Each such start holds its own copies of the player's code (the program serves it, the page
  // streams it to the compiler: about 25 MB in the renderer and the program for a second or two);
  // several together, as a stake switch arms a screen's players, held a hundred megabytes and more
  // at once, and shared the renderer's one thread anyway.
  static constexpr int kWarmAloneMs = 2000;

 private:
  void warmOver();
  void loadEnded();
  void run(const QString& js);
  void flush();
  void awaitFirstFrame();
  void firstFrameOver();
  void report(const QString& what, int token, const QString& detail);
  void fail(int token, const QString& why);
  void frameShown(bool seen);
  bool withinWindow() const;
  void checkFrame();

  QWebEngineView* view_;
  Page* page_;
  QTimer check_, readyBy_;
  QElapsedTimer pendingSince_;
  bool framePending_ = false;
  QString pending_;
  QColor stage_ = Qt::black;
  MovieMode mode_ = MovieMode::Play;
  int token_ = 0, movies_ = 0;
  int loads_ = 1;  // loads of the page so far (loadEnded)
  bool ready_ = false, warm_ = false, movie_ = false, drawn_ = false, failed_ = false, retired_ = false;
  bool seen_ = false;  // the drawn frame was seen in the view
  // The page's size when it last drew the movie (its drawn and redrawn reports): a picture of the
  // view counts as the movie's frame only once the page has drawn at the view's size (a page
  // resized clears its canvas, and the view may still show the frame from before).
  QSize drawnAt_;
  bool armed_ = false;
  bool loadPending_ = false;  // pending_ loads a movie: it waits while another's first frame is awaited

 public:
  // Asked back for the budget of kept pages: closed when given back, not kept as a spare (a page
  // that hosted movies holds more than a fresh one).
  bool askedBack = false;
  // The movie loaded armed is ready (told from the event loop; cleared when taken back).
  std::function<void()> onArmed;
};

}  // namespace gui::movie
