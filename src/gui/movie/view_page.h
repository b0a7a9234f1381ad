// The page of a movie view: what the page the view shows holds, and what moves it (the functions
// of the same names in ViewPage below, called from the view's apply() once per change of the
// control; the view, gui/movie/view.cpp, checks the movie's file and keeps its voice).
//
//   from              the control / the view                                to
//   ----------------  ----------------------------------------------------  ----------------------
//   None              plays (load Play)                                      Started
//   None              shown, not playing (load Still)                        Still
//   None              hidden, not playing (load Arm)                         Armed
//   Armed, Still      plays the same movie (play: only a play)               Started
//   Armed             shown, not playing (hold)                              Still (its first frame)
//   Started           shown, stopped (hold)                                  Started, paused
//   Started           plays a new start of its movie (load Play: loaded      Started (from its first
//                     again)                                                 frame)
//   Started           hidden, stopped or heard out (arm: loaded again)       Armed
//   Started, paused   hidden (arm), not heard out                            Started, paused (goes
//                                                                            on where it was)
//   Started, paused   plays the same start (play: only a play)               Started (plays on
//                                                                            where it was)
//   Armed, Still      hidden, not playing (arm)                              as it is (a still one
//                                                                            keeps its first frame)
//   Armed, Still,     another movie, hidden and not to be played by the      Armed (the movie
//   Started           page (arm: the page loaded again)                      before is dropped,
//                                                                            not kept beneath)
//   any               another movie, shown or played (load: park)            None: the page goes
//                                                                            beneath as a kept page
//   None              a kept page holds the movie (takeKept)                 Still, then as above
//   None              a page was prepared with the movie for the screen      Armed, or Still when
//                     (takePrepared, next_pages.h)                           prepared on its first
//                                                                            frame (its sound the
//                                                                            program's); then as
//                                                                            above
//   any               no movie, a failure, given back (release)              None
//
// A page worn by its movies goes back (release) before a load, which is then one from None. Every
// move is made in ViewPage::to, which checks it against the table (ViewPage::moves, moves.h); a
// load into the page shown that leaves it in the state it was in (a new start, another movie
// armed) is a move too.
//
// A kept page (park) waits beneath the page shown, silent, loaded again on its first frame
// (rearm) for the control's next switch back; pages loaded for the movies the screen names ahead
// (prepareAhead) wait the same way.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/movie/files.h"
#include "gui/movie/player.h"
#include "gui/movie/start.h"

class QWidget;

namespace rt {
class Control;
}  // namespace rt

namespace gui::movie {

// Views whose movies named ahead are not all loaded yet.
int moviesAheadToLoad();

// What the page shown holds: nothing, a movie armed before its first frame, a movie still on its
// first frame, or a movie that was started (playing, or paused where it was).
enum class Held { None, Armed, Still, Started };

// Where the page part places its pages: the view's box. The page shown's view lies over the box,
// the views of kept pages beneath it (out of sight while no page is shown), and a cover in the
// movie's stage colour over the page shown until the movie's first frame has reached it.
class PageBox {
 public:
  // The widget the pages' views are children of.
  virtual QWidget* widget() = 0;
  // The view of the page shown (null: none).
  virtual void showPage(QWidget* page) = 0;
  // The view of a kept page, beneath, or no longer.
  virtual void keepPage(QWidget* page) = 0;
  virtual void unkeepPage(QWidget* page) = 0;
  virtual void placeKept() = 0;
  // The cover in the stage colour (invalid: the quiet panel's dark), over the page shown.
  virtual void coverWith(QColor colour) = 0;
  virtual void raiseCover() = 0;
  virtual void hideCover() = 0;

 protected:
  ~PageBox() = default;
};

// The page part of a movie control's view: the page shown and what it holds (the table above), the
// pages kept beneath it and those loaded for the movies named ahead, and the budget's asks for them.
class ViewPage {
 public:
  // What the page asks of its view, and tells it.
  struct Host {
    // The check of the start's file, once it is known and has found no problem; null while it is
    // under way (the view follows the control again once it is done) or when the start failed.
    std::function<const MovieFileCheck*(const Start&)> checked;
    // The movie's sound is the voice's (a track, or no sound at all), not the player's.
    std::function<bool(const Start&)> ownSound;
    // A cue that is only heard, named ahead: its voice waits armed, instead of a page.
    std::function<void(const std::string& movie, const MovieFileCheck&)> voiceAhead;
    // The movie loaded cannot run; no page can be had at all.
    std::function<void(const Start&, const QString& why)> failed;
    std::function<void(const Start&)> noPlayer;
    // The page shown has drawn its movie's first frame.
    std::function<void()> drawn;
    // A start of the page begins: a start heard out before is over.
    std::function<void()> started;
    // A hidden movie played once is heard out after ms (the view's quiet timer), or no longer
    // counted.
    std::function<void(int ms)> heardAfter;
    std::function<void()> uncounted;
    // The pages held changed: a hidden control's widget runs out of sight while it holds one.
    std::function<void()> changed;
  };

  // Follows the control c with the pages lent for the program directory dir.
  ViewPage(const rt::Control& c, QString dir, PageBox& box, Host host);
  ~ViewPage();
  ViewPage(const ViewPage&) = delete;
  ViewPage& operator=(const ViewPage&) = delete;

  // The moves (the table above). heard: the start heard out while hidden.
  void play(const Start& s);
  void hold(const Start& s);
  void arm(const Start& s, const Start& heard);
  // The page shown goes back; drop: the kept ones too.
  void release();
  void drop();
  // The control shown has another movie: the page goes beneath at once, before the frame is drawn.
  void leaveLastMovie();
  // The movies the screen names ahead, loaded once the screen's own movies have had their start.
  void loadAhead();
  // The screen shows: movies ahead whose pages were given back are loaded again.
  void screenShown();
  // The screen shows again after it was hidden: the page shown may have lost its picture meanwhile,
  // so the place shows the movie's stage colour until the movie's frame is in the view again.
  void shownAgain();
  // Whether the page's own sound reaches the hall (rt::Control::heard): not while its screen is
  // hidden.
  void hear(bool heard);
  // The sound's clock for the start s (the voice's, ViewVoice::clock): the page shown follows it
  // while it holds that start, started; nullopt: the page's own clock.
  void clock(const Start& s, std::optional<MovieClock> c);

  // A page is held (shown, or kept).
  bool holdsPages() const { return player_ || !keptPages_.empty(); }
  // The page shown has the start's picture drawn: this start's, or its movie's first frame held
  // for a play (a new start of the movie it played is loaded again first, and is not drawn yet).
  bool drawn(const Start& s) const { return player_ && player_->drawn() && holds(s); }
  // The page shown holds a started movie (the start loaded).
  bool started() const { return player_ && held_ == Held::Started; }
  bool startedWith(const Start& s) const { return started() && loaded_ == s; }
  const Start& loaded() const { return loaded_; }
  // What the page shown holds (the table above), and whether its movie plays.
  Held held() const { return held_; }
  // Whether the table has a move from one state to the other (to itself: a load that leaves the
  // page in the state it was in): ViewPage::to makes no other (moves.h).
  static bool moves(Held from, Held to);
  static const char* name(Held h);
  bool playing() const { return playing_; }
  // A page holds the movie already, shown or kept beneath.
  bool hasMovie(const std::string& movie) const {
    return (player_ && heldMovie_ == movie) ||
           std::any_of(keptPages_.begin(), keptPages_.end(), [&](const KeptPage& k) { return k.movie == movie; });
  }
  // Its picture can come at once: the page shown holds the start (or its movie, not started), or
  // one kept beneath holds the movie on its first frame (loaded again, drawn). A kept page not
  // loaded again yet (switched back within kRearmAfterMs), like the page shown given a new start of
  // the movie it played, must load the movie first.
  bool showsAtOnce(const Start& s) const {
    return (player_ && holds(s)) || std::any_of(keptPages_.begin(), keptPages_.end(), [&](const KeptPage& k) {
             return k.movie == s.movie && k.rearmed && k.player->drawn();
           });
  }
  // The page shown holds the movie with the player's own sound.
  bool holdsWithSound(const std::string& movie) const { return player_ && heldMovie_ == movie && !loadedAs_.muted; }
  // The page shown (or a hidden player's) was asked back for the budget while the screen was
  // hidden; taken: it follows again.
  bool givenBack() const { return givenBack_; }
  void taken() { givenBack_ = false; }

 private:
  // How the page's movie was loaded, to load it again on its first frame when it is kept.
  struct LoadedAs {
    QString path;
    bool loop = false, byClock = false;
    QColor stage;
    bool muted = false;
    QByteArray served;
  };
  // Pages kept with the control's other movies, newest first.
  struct KeptPage {
    std::string movie;
    MoviePlayer* player;
    LoadedAs as;
    bool rearmed;
  };

  // The page shown holds the start, or its movie armed or still: a play of it plays it there.
  bool holds(const Start& s) const { return heldMovie_ == s.movie && (held_ != Held::Started || loaded_ == s); }
  void to(Held held, const Start* loaded = nullptr);
  void load(const Start& s, MovieMode mode);
  void park();
  void rearm(MoviePlayer* p);
  bool takeKept(const Start& s, const MovieFileCheck& m);
  bool takePrepared(const Start& s, const MovieFileCheck& m, const QString& relative);
  void takeUp(MoviePlayer* p, const LoadedAs& as, Held held, const Start& s, const MovieFileCheck& m);
  void dropKept(MoviePlayer* p);
  void attach();
  void listenTo(MoviePlayer* p);
  void holdShown(MoviePlayer* p);
  void holdKept(MoviePlayer* p);
  void prepareAhead();
  void aheadLoading(bool loading);
  void startQuiet();
  void sendClock();

  const rt::Control& c_;
  const QString dir_;
  PageBox& box_;
  Host host_;
  MoviePlayer* player_ = nullptr;
  LoadedAs loadedAs_;
  static constexpr int kAheadAfterMs = 2000;
  MovieFileChecker ahead_;
  std::vector<std::string> aheadTried_;
  bool aheadPosted_ = false, aheadLoading_ = false;
  static constexpr int kRearmAfterMs = 1500;
  std::vector<KeptPage> keptPages_;
  Held held_ = Held::None;
  std::string heldMovie_;
  Start loaded_;
  std::optional<int> soundingMs_;
  Start clockFor_;
  std::optional<MovieClock> clock_;
  QColor stage_;
  // Pages asked back for the budget while the screen was hidden: the page shown (or a hidden
  // player's), kept pages.
  bool givenBack_ = false, keptGivenBack_ = false;
  bool playing_ = false, heard_ = true;
  QObject guard_;  // posted work ends with the page
};

}  // namespace gui::movie
