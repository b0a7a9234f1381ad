// One player page: a web view running the page (gui/movie/page/) with the Flash player in it,
// lent by the pool (page_pool.h) to a movie control's view as a MoviePlayer. A page knows no other
// page: what its keeper must do for the others when it is done with the player's start or the
// first frame's turn (below), it tells (playerRunning, playerStartOver, turnOver), and the pool
// hears it.
//
// The life of the movie a page holds is one state machine (WebPlayer::State). Its moves come from
// the page's reports (armed, drawn, failed), the frame looked for in the view, and the holder's
// calls (load, setPlaying, reveal, reset). Each is an event handed to WebPlayer::move, which takes
// the state it leads to from the table's rows (kMoves in web_player.cpp, read by WebPlayer::after),
// so that no move can be made that the table lacks, and is the one place that starts and stops the
// look for the frame, takes and gives up the first frame's turn (below) and tells the holder
// (onArmed, onDrawn, onFailed, from the event loop). The moves, a row each:
//
//   from                        what happens                                   to
//   --------------------------  ---------------------------------------------  --------------
//   any                         load, to play or still                         Drawing
//   any                         load, armed                                    Arming
//   any                         taken back (reset), the page goes              Empty
//   Arming                      the page says armed                            Armed
//   Arming, Armed               hold (its first frame, still)                  Drawing
//   Arming                      play                                           Drawing
//   Armed                       play                                           DrawingFirst
//   Arming, Armed, Drawing      the page says drawn, the view in its window    Looking
//   DrawingFirst                the page says drawn, the view in its window    LookingFirst
//   Arming, Armed, Drawing,     the page says drawn, the view out of sight     Unseen
//   DrawingFirst
//   Looking, LookingFirst       the frame is in the view (or 15 s passed)      Shown
//   Unseen                      reveal (the view brought into sight)           LookingFirst
//   Shown, Unseen               its window shown again after it was hidden     LookingFirst
//                               (the picture may be gone: looked for once the
//                               page has painted again, its redrawn report)
//   DrawingFirst                the first frame's turn ran out (800 ms)        Drawing
//   LookingFirst                the first frame's turn ran out (800 ms)        Looking
//   any but Empty, Failed       the page says failed, or the page ended        Failed
//
// Anything else leaves the state as it is (a report about an earlier movie is dropped by its
// token before it gets here). The *First states hold the first frame's turn: while any page is
// in one, other pages' loads wait in their page and no spare starts (firstFrameAwaited). A movie
// is waited for (waiting(): waitForMovieFrames, the intros prepared for the screens next) in
// Drawing, DrawingFirst, Looking and LookingFirst; each page leaving those tells waitOver().
//
// Beside it, facts of the page rather than of its movie: the page's own load (ready_, loaded
// afresh up to three times), the player's code compiled in it (warm_), and its retirement
// (retired_: its movie failed, or the page ended; never lent again). A page outlives its movies
// (up to kMoviesPerPage of them), and a movie may be loaded before the page is ready: the load
// waits in pending_ (loadPending_ while it holds a load, which waits its turn) until the page
// runs it. Whether the movie plays or holds once drawn is its holder's (ViewPage); the page only
// runs the play or hold it is given.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "gui/movie/notice.h"
#include "gui/movie/player.h"

class QWebEnginePage;
class QWebEngineView;

namespace gui::movie {

class Page;

class WebPlayer final : public MoviePlayer {
 public:
  // The life of the movie the page holds (the table above).
  enum class State {
    Empty,         // no movie: a fresh page (or its blank warm-up movie), or taken back
    Arming,        // loaded armed; the page has not said armed yet
    Armed,         // paused before its first frame, nothing drawn or heard: a start is a play
    Drawing,       // to play or still: the page has not drawn its first frame yet
    DrawingFirst,  // started from armed, not drawn yet: its first frame has the turn
    Looking,       // the page drew: its frame is looked for in the view
    LookingFirst,  // as Looking, with the first frame's turn (started from armed, or revealed)
    Shown,         // the first frame reached the view
    Unseen,        // drawn while the view was out of its window: looked for again when revealed
    Failed,        // the movie cannot run, or the page ended under it
  };
  // What moves it (the table above).
  enum class Event {
    Load,             // load, to play or still
    LoadArmed,        // load, armed
    Reset,            // taken back, or the page goes
    ArmedSaid,        // the page says armed
    Play,             // setPlaying(true)
    Hold,             // setPlaying(false)
    DrawnInWindow,    // the page says drawn, the view within its window
    DrawnOutOfSight,  // the page says drawn, the view out of sight
    FrameInView,      // the view's picture shows the frame (or the look gave up)
    Revealed,         // reveal
    ShownAgain,       // shownAgain: its window shown again after it was hidden
    TurnOver,         // the first frame's turn ran out
    Failure,          // the page says failed, or the page ended
  };
  // The state e leads to from s (the row of the table for s and e); s itself when no row moves it.
  static State after(State s, Event e);
  static const char* name(State s);
  static const char* name(Event e);
  // Whether a movie in s is waited for: loaded to be seen, neither drawn nor failed.
  static bool waits(State s);
  // Whether s holds the first frame's turn.
  static bool hasTurn(State s) { return s == State::DrawingFirst || s == State::LookingFirst; }

  WebPlayer();
  ~WebPlayer() override;
  // The application ends: the web page goes, the view stays (a widget cannot go this late).
  void end();

  QWidget* widget() const override;
  void load(const QString& path, bool loop, MovieMode mode, bool byClock, QColor stage, bool muted,
            const QByteArray& served) override;
  void setPlaying(bool play) override;
  void setHeard(bool heard) override;
  void setClock(std::optional<MovieClock> clock) override;
  bool drawn() const override { return state_ == State::Shown || state_ == State::Unseen; }
  void reveal() override;
  void shownAgain() override;
  bool worn() const override;
  // Whether the movie last loaded armed is ready, paused before its first frame: a start is
  // only a play.
  bool armed() const { return state_ == State::Armed; }
  State state() const { return state_; }
  // Whether a movie was loaded to be seen that has neither drawn nor failed yet.
  bool waiting() const { return waits(state_) && !retired_; }
  // Told when a page stops waiting (its frame reached its view or was drawn out of sight, its
  // movie failed or was replaced, armed or taken back): heard from the event loop.
  static Notice& waitOver();
  // Told when a page has the player running (its warm report): the next spare may start, and it
  // finds the player's code compiled.
  static Notice& playerRunning();
  // Told when the page starting the player is done with it, or no longer waited for
  // (kWarmAloneMs): other pages' first movies held meanwhile may go out (flush).
  static Notice& playerStartOver();
  // Told when the last page holding the first frame's turn has left it: loads held meanwhile may
  // go out (flush) and spares start, unless another page has taken the turn by the time it is heard.
  static Notice& turnOver();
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
  // The reports held by now: all of them, or those of one page.
  static std::size_t reportsHeld(const WebPlayer* from = nullptr);
  static void releaseReports();

  // Taken back: the movie goes, and reports about it are stale.
  void reset();
  // The first frame's turn: a page in DrawingFirst or LookingFirst (a movie started from armed, or
  // one drawn out of sight and revealed), its first frame awaited in the view: other pages' loads,
  // and new pages, wait for it (at most kFirstFrameFirstMs, then TurnOver). The
  // renderer runs every page on one thread; ready, the movie's frame reaches the view in a frame
  // or two of its time, but a movie loading or a page starting beside it holds that frame back by
  // hundreds of milliseconds (an intro prepared before its screen showed, beside the screen's
  // background loading).
  static bool firstFrameAwaited();
  // Whether this page's movie is waited for where it is to be seen: loaded to be seen, not drawn
  // yet, its view shown within its window's area (a screen just shown waits for its picture).
  bool awaitedInSight() const;
  static constexpr int kFirstFrameFirstMs = 800;
  // Where the page stands, in one line (what a wait that ran out was waiting for).
  QString describe() const;
  // Runs the blank movie, so that the player's code is compiled before a real movie needs it.
  void warm();
  // Runs what waits for the page (a movie's load, calls), unless the page is not ready or its load
  // waits its turn (below; told over by playerStartOver and turnOver).
  void flush();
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
  // Every move of the movie's life: to the state after() gives for the state and e, none when
  // it gives the state itself.
  void move(Event e);
  template <class F>
  void tell(F f);
  void warmOver();
  void loadEnded();
  void run(const QString& js);
  void report(const QString& what, int token, const QString& detail);
  void fail(const QString& why);
  bool withinWindow() const;
  void checkFrame();

  QWebEngineView* view_;
  Page* page_;
  QTimer check_, readyBy_;
  QElapsedTimer lookingSince_;
  State state_ = State::Empty;
  QString why_;  // why the movie failed, for onFailed
  QString pending_;
  QColor stage_ = Qt::black;
  int token_ = 0, movies_ = 0;
  // The clock the page was last given for the movie it holds (a load starts it on its own).
  std::optional<MovieClock> clock_;
  int loads_ = 1;  // loads of the page so far (loadEnded)
  bool ready_ = false, warm_ = false, retired_ = false;
  // The page's size when it last drew the movie (its drawn and redrawn reports): a picture of the
  // view counts as the movie's frame only once the page has drawn at the view's size (a page
  // resized clears its canvas, and the view may still show the frame from before).
  QSize drawnAt_;
  bool loadPending_ = false;  // pending_ loads a movie: it waits while another's first frame is awaited

 public:
  // Asked back for the budget of kept pages: closed when given back, not kept as a spare (a page
  // that hosted movies holds more than a fresh one).
  bool askedBack = false;
  // The movie loaded armed is ready (told from the event loop; cleared when taken back).
  std::function<void()> onArmed;
};

}  // namespace gui::movie
