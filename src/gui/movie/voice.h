// The voice of a movie view: a movie whose sound is all in its tags (a track, or no sound) is
// heard through the program's own sound output (media/sound_out.h), its page kept silent. The
// voice follows the control as the page does (gui/movie/view.cpp), and the voices of the movies the
// control held before wait armed, so that switching back starts at once.
//
// States, and what moves the voice between them (follow, once per change of the control):
//
//   from              the control                                          to
//   ----------------  ---------------------------------------------------  ------------------------
//   Playing, Paused,  plays a new start                                     Armed, then as below
//   Waiting
//   Armed             plays, in sight before its page has shown the first  Waiting
//                     frame
//   Armed             plays otherwise (a hidden movie played once: heard    Playing
//                     out after its track, counted from here)
//   Waiting           the first frame is in sight (pictureShown) and its   Playing
//                     lead on the display has passed, the wait is over
//                     (Control::pictureWaitMs from the change), or it is
//                     hidden
//   Paused            plays the same start                                  Playing
//   Playing           shown, stopped                                        Paused (holds its place)
//   Waiting           shown, stopped                                        Armed (nothing was heard)
//   Playing, Paused,  hidden and stopped, or heard out (not one paused      Armed (cork and flush:
//   Waiting           where it was shown, of the same start)                silent at once)
//   any               another movie (switchTo)                              kept, armed; a kept voice
//                                                                           of the new movie taken
//   any               fails, or the check tells another sound (take, drop)  none
//   none (no server   the first sound server is found while the page plays  Playing from where the
//   yet)              the movie with the player's sound                     movie is (Waiting
//                                                                           before its first frame,
//                                                                           for what is left of
//                                                                           the change's wait)
//   none (no server   the first sound server is found while the page holds  Paused where it stopped
//   yet)              the movie it played, paused                           (never uncorked: not a
//                                                                           moment of it is heard)
//
// "none" is Armed without a voice. Every move is made in ViewVoice::to, which checks it against
// the table (ViewVoice::moves, moves.h).
//
// Waiting: a movie in sight whose page holds it already (on its first frame, or kept beneath for a
// switch back) is heard with its picture, which comes within a frame or two, not a moment before
// it (the picture's lead on the display after it: the hall sees each later frame that far ahead of
// its sound, and the first one too); the sound is held for kPictureWaitMs from the control's
// change at most, so a machine whose every core is busy does not delay or cut the judgement's
// sound. A movie its page must load afresh (hundreds of milliseconds at best; a second or two
// while the engine's first page compiles the player's code) waits the same way, longer (the view
// says how long: gui/movie/view.h), its page holding the first frame meanwhile, so that the hall
// sees it from there with its sound. Once the wait is over the sound goes on, and a picture that
// comes later joins it where its clock is.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/movie/player.h"
#include "gui/movie/start.h"

namespace media {
class SoundOut;
class Voice;
struct SoundTrack;
}  // namespace media

namespace gui {

struct MovieFileCheck;

namespace movie {

class ViewVoice {
 public:
  enum class State { Armed, Waiting, Playing, Paused };

  // What the control asks of the voice (for follow).
  struct Control {
    Start start;
    bool playing = false, visible = false;
    Start heard, failed;  // the start heard out while hidden, the start that failed
    // In sight, and the page has not shown the movie's first frame yet.
    bool pictureDue = false;
    // How much longer the start may wait for it: what is left of the view's wait since the control
    // changed (kPictureWaitMs for a page that holds the movie, longer for one that must load it).
    int pictureWaitMs = kPictureWaitMs;
  };
  // How long a movie in sight may be kept silent waiting for its first frame, from the control's
  // change (the click): a cue or an overlay is heard with its judgement, within a few hundred
  // milliseconds, whatever its picture does; when the picture cannot come that soon (every core
  // busy, a page still starting) the sound goes on and the picture follows.
  static constexpr int kPictureWaitMs = 150;

  ViewVoice();
  ~ViewVoice();

  // Once a check of movie has told its sound: a voice of its track (kept when the track is the
  // same), none when it has no sound, and the player's sound otherwise (or without a sound server).
  // loop: the control loops its movie.
  void take(const std::string& movie, const MovieFileCheck& m, bool loop);
  // A movie the control will be given later, checked ahead: its voice waits armed among the kept
  // ones, so that its first start sounds at once.
  void keepAhead(const std::string& movie, const MovieFileCheck& m, bool loop);
  // The page shows the movie's first frame in the view: a voice waiting for it starts leadMs later
  // (the picture's lead on the display, pictureLeadMs; heard the sink's latency after that), or
  // once the wait is over if that is sooner.
  void pictureShown(int leadMs = 0);
  // Another movie: the voice of the one before waits armed among the kept ones, and a kept voice
  // of the new movie is taken back, so that a control that changes movies (the feedback overlay's
  // correct, wrong and time-up) starts each again at once. The file's check, as it comes, replaces
  // a voice whose track has changed.
  void switchTo(const std::string& movie, bool loop);
  // Whether the hall hears the voice (rt::Control::heard): a hidden screen's voice goes on in step
  // with its control, muted, and is heard from where it is once its screen shows again.
  void hear(bool heard);
  // Follows the control (the table above). A hidden movie played once from Armed: the time after
  // which it has been heard out, for the view to count.
  std::optional<int> follow(const Control& c);
  void drop();

  // The movie's sound is the voice's (a track, or no sound at all), not the player's.
  bool ownSound(const Start& s) const { return ownSound_ && soundFor_ == s.movie; }
  // The movie the voice (or its absence) was made for.
  const std::string& movie() const { return soundFor_; }
  State state() const { return state_; }
  // Whether the table has a move from one state to the other: ViewVoice::to makes no other (moves.h).
  static bool moves(State from, State to);
  static const char* name(State s);
  // Heard right now: playing, and not muted with its screen hidden.
  bool sounds() const { return voice_ && state_ == State::Playing && heard_; }
  // Holds a voice of the movie, its own or a kept one.
  bool hasVoice(const std::string& movie) const {
    return (voice_ && soundFor_ == movie) ||
           std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.movie == movie && k.voice; });
  }
  // The start it plays or played.
  const Start& start() const { return start_; }
  // The clock the movie's picture follows: the voice's own while it plays or is paused (the
  // moment the track's start is heard, or where it stands), the first frame held while it waits
  // for the picture or for its stream; nullopt without a voice, or armed (the page's own clock then).
  std::optional<MovieClock> clock() const;
  // A moment of the steady clock on the system's clock, in ms since the epoch, as the page reads it
  // (Date.now()) at the same time.
  static double onSystemClock(std::chrono::steady_clock::time_point t);
  // Told after every move, and when the clock starts running by itself (the view hands the clock to
  // the page).
  std::function<void()> moved;

 private:
  void to(State state, std::optional<std::chrono::milliseconds> at = std::nullopt);

  std::unique_ptr<media::Voice> voice_;
  std::shared_ptr<const media::SoundTrack> track_;
  std::string soundFor_;
  bool ownSound_ = false, loops_ = false, heard_ = true;
  State state_ = State::Armed;
  Start start_;
  // Voices of the movies the control held before, armed, newest first.
  struct Kept {
    std::string movie;
    std::shared_ptr<const media::SoundTrack> track;
    bool loops;
    std::unique_ptr<media::Voice> voice;
  };
  std::vector<Kept> kept_;
  QTimer pictureWait_;
  bool leading_ = false;  // Waiting: the first frame is in sight, its lead on the display runs
  // A start held for its voice's stream (media::Voice::Timeline::streamWait): the clock runs once
  // the stream is up (told from the connection's thread) or the wait is over, and the view hands
  // it to the page again (moved).
  QTimer streamWait_;
  std::unique_ptr<media::Voice> voiceOf(media::SoundOut& out, std::shared_ptr<const media::SoundTrack> track,
                                        bool loop);
  void clockMoved();

  // A movie checked before any sound server was found plays with the player's sound, which does
  // not reach a server that comes later: its track is kept (track_, loops_), and while its page
  // plays it the voice notes where the movie is, so that once a server is found the movie is heard
  // from there at once (serverFound), not from its next start.
  void notePage(const Control& c);
  void serverFound();
  qint64 pagePlayedMs() const { return pageHeldMs_ + (pageSince_.isValid() ? pageSince_.elapsed() : 0); }
  Start pageStart_;                 // the start the page plays (or holds paused where it was)
  bool pageAwaitsPicture_ = false;  // its first frame is still to come: its time counts from there
  bool pageHearsPicture_ = false;   // the event loop has turned since the start: a frame shown is the page's
  int pageWaitMs_ = 0;              // how long the start may wait for its first frame (Control::pictureWaitMs)
  QElapsedTimer pageChanged_;       // since the control's change that started it
  QElapsedTimer pageSince_;         // running while the page plays it, from its first frame
  qint64 pageHeldMs_ = 0;           // played before its last pause
  bool awaitsServer_ = false;
};

}  // namespace movie

}  // namespace gui
