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
//   Waiting           the first frame is in sight (pictureShown), the      Playing
//                     wait is over (kPictureWaitMs), or it is hidden
//   Paused            plays the same start                                  Playing
//   Playing           shown, stopped                                        Paused (holds its place)
//   Waiting           shown, stopped                                        Armed (nothing was heard)
//   Playing, Paused,  hidden and stopped, or heard out (not one paused      Armed (cork and flush:
//   Waiting           where it was shown, of the same start)                silent at once)
//   any               another movie (switchTo)                              kept, armed; a kept voice
//                                                                           of the new movie taken
//   any               fails, or the check tells another sound (take, drop)  none
//
// Waiting: a movie in sight is heard with its picture, not before it. Its page may still be
// starting (the engine's first page compiles the player's code: a second or two on a show laptop),
// so the voice holds its sound until the page's first frame is in sight, for kPictureWaitMs at
// most: a movie whose picture cannot come is still heard.
#pragma once

#include <QTimer>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/movie/start.h"

namespace media {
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
  };
  // How long a movie in sight is kept silent waiting for its first frame.
  static constexpr int kPictureWaitMs = 3000;

  ViewVoice();
  ~ViewVoice();

  // Once a check of movie has told its sound: a voice of its track (kept when the track is the
  // same), none when it has no sound, and the player's sound otherwise (or without a sound server).
  // loop: the control loops its movie.
  void take(const std::string& movie, const MovieFileCheck& m, bool loop);
  // A movie the control will be given later, checked ahead: its voice waits armed among the kept
  // ones, so that its first start sounds at once.
  void keepAhead(const std::string& movie, const MovieFileCheck& m, bool loop);
  // The page shows the movie's first frame: a voice waiting for it sounds.
  void pictureShown();
  // Another movie: the voice of the one before waits armed among the kept ones, and a kept voice
  // of the new movie is taken back, so that a control that changes movies (the feedback overlay's
  // correct, wrong and time-up) starts each again at once. The file's check, as it comes, replaces
  // a voice whose track has changed.
  void switchTo(const std::string& movie, bool loop);
  // Follows the control (the table above). A hidden movie played once from Armed: the time after
  // which it has been heard out, for the view to count.
  std::optional<int> follow(const Control& c);
  void drop();

  // The movie's sound is the voice's (a track, or no sound at all), not the player's.
  bool ownSound(const Start& s) const { return ownSound_ && soundFor_ == s.movie; }
  // The movie the voice (or its absence) was made for.
  const std::string& movie() const { return soundFor_; }
  State state() const { return state_; }
  bool sounds() const { return voice_ && state_ == State::Playing; }
  // The start it plays or played.
  const Start& start() const { return start_; }

 private:
  void to(State state);

  std::unique_ptr<media::Voice> voice_;
  std::shared_ptr<const media::SoundTrack> track_;
  std::string soundFor_;
  bool ownSound_ = false, loops_ = false;
  State state_ = State::Armed;
  Start start_;
  // Voices of the movies the control held before, armed, newest first.
  struct Kept {
    std::string movie;
    std::shared_ptr<const media::SoundTrack> track;
    bool loops;
    std::unique_ptr<media::Voice> voice;
  };
  static constexpr std::size_t kKeptVoices = 3;
  std::vector<Kept> kept_;
  QTimer pictureWait_;
};

}  // namespace movie

}  // namespace gui
