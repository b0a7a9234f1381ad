#include "gui/movie/voice.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "gui/caches.h"
#include "gui/movie/files.h"
#include "gui/movie/moves.h"
#include "gui/movie/sound.h"
#include "media/sound_out.h"

namespace gui::movie {

ViewVoice::ViewVoice() {
  pictureWait_.setSingleShot(true);
  // The wait is a bound the hall hears: a coarse timer may end it up to 5 % early.
  pictureWait_.setTimerType(Qt::PreciseTimer);
  // The wait for the first frame, or its picture's lead, is over.
  QObject::connect(&pictureWait_, &QTimer::timeout, [this] {
    if (voice_ && state_ == State::Waiting) to(State::Playing);
  });
  streamWait_.setSingleShot(true);
  QObject::connect(&streamWait_, &QTimer::timeout, [this] { clockMoved(); });
}
// The voices first: one may be telling of its clock on the connection's thread, to streamWait_.
ViewVoice::~ViewVoice() {
  voice_.reset();
  kept_.clear();
}

std::unique_ptr<media::Voice> ViewVoice::voiceOf(media::SoundOut& out, std::shared_ptr<const media::SoundTrack> track,
                                                 bool loop) {
  std::unique_ptr<media::Voice> v = out.voice(std::move(track), loop);
  QTimer* wait = &streamWait_;
  v->whenClockMoves([wait, this] {
    QMetaObject::invokeMethod(
        wait, [this] { clockMoved(); }, Qt::QueuedConnection);
  });
  return v;
}

void ViewVoice::clockMoved() {
  streamWait_.stop();
  if (moved) moved();
}

void ViewVoice::take(const std::string& movie, const MovieFileCheck& m, bool loop) {
  media::SoundOut* out = m.problem.isEmpty() && m.soundKind != media::SoundKind::Player ? movieSoundOut() : nullptr;
  const bool loops = loop && m.track && m.track->loopFrames > 0;
  if (out && voice_ && soundFor_ == movie && loops_ == loops && m.track && track_ &&
      m.track->samples == track_->samples && m.track->loopFrames == track_->loopFrames)
    return;
  drop();
  soundFor_ = movie;
  ownSound_ = out != nullptr;
  if (!m.problem.isEmpty() || m.soundKind != media::SoundKind::Track) return;
  track_ = m.track;
  loops_ = loops;
  if (!out) {
    if (!std::exchange(awaitsServer_, true)) whenMovieSoundFound(&pictureWait_, [this] { serverFound(); });
    return;
  }
  voice_ = voiceOf(*out, m.track, loops);
  voice_->mute(!heard_);
}

void ViewVoice::notePage(const Control& c) {
  const Start& s = c.start;
  if (s.movie != soundFor_ || s == c.failed) {
    pageStart_ = {};
    return;
  }
  if (c.playing && !(s == c.heard && !c.visible)) {
    if (pageStart_ != s) {
      pageStart_ = s;
      pageHeldMs_ = 0;
      pageSince_.invalidate();
      pageAwaitsPicture_ = c.pictureDue;
      pageWaitMs_ = c.pictureWaitMs;
      pageChanged_.start();
      // The page's report of its first frame comes from the event loop; what the view says in the
      // change itself is that the wait for it is over, not that it came.
      pageHearsPicture_ = false;
      if (pageAwaitsPicture_) QTimer::singleShot(0, &pictureWait_, [this] { pageHearsPicture_ = true; });
    }
    if (!pageAwaitsPicture_ && !pageSince_.isValid()) pageSince_.start();
  } else if (c.visible && pageStart_ == s) {
    pageHeldMs_ = pagePlayedMs();  // paused where it is
    pageSince_.invalidate();
  } else {
    pageStart_ = {};
  }
}

void ViewVoice::serverFound() {
  media::SoundOut* out = movieSoundOut();
  if (voice_ || !track_ || !out || pageStart_.movie.empty() || pageStart_.movie != soundFor_) return;
  // The movie the page plays is heard from where it is; a movie not playing now takes its voice at
  // the control's next change (and its page is loaded again muted: the view's takeFoundSound).
  ownSound_ = true;
  voice_ = voiceOf(*out, track_, loops_);
  voice_->mute(!heard_);
  start_ = pageStart_;
  if (pageAwaitsPicture_) {
    // Its first frame is on its way: heard with it (pictureShown), or once what is left of the
    // wait the control's change allowed is over.
    const qint64 left = pageWaitMs_ - pageChanged_.elapsed();
    if (left > 0) {
      pictureWait_.setInterval(int(left));
      return to(State::Waiting);
    }
    return to(State::Playing);
  }
  // A movie its page holds paused is held there, silent: it sounds from there at its next play.
  to(pageSince_.isValid() ? State::Playing : State::Paused, std::chrono::milliseconds(pagePlayedMs()));
}

void ViewVoice::hear(bool heard) {
  if (heard == heard_) return;
  heard_ = heard;
  if (voice_) voice_->mute(!heard);
}

bool ViewVoice::moves(State from, State to) {
  using enum State;
  switch (to) {
    case Armed:
      return from != Armed;  // from the top again, stopped, heard out, dropped
    case Waiting:
      return from == Armed;
    case Playing:
      return from != Playing;
    case Paused:
      return from == Playing || from == Armed;  // Armed: a movie found paused as the server came
  }
  return false;
}

const char* ViewVoice::name(State s) {
  static const char* const names[] = {"Armed", "Waiting", "Playing", "Paused"};
  return names[int(s)];
}

// Every move of the voice is made here (the table in voice.h): the voice's sound follows (at:
// played, or held paused, that far into the track rather than where it is), and the wait for the
// first frame runs while Waiting. Without a voice (dropped) only the state moves.
void ViewVoice::to(State state, std::optional<std::chrono::milliseconds> at) {
  if (state == state_) return;
  if (!moves(state_, state)) strayMove("a view's voice", name(state_), name(state));
  pictureWait_.stop();
  streamWait_.stop();
  leading_ = false;
  if (voice_) {
    if (state == State::Playing) {
      at ? voice_->playFrom(*at) : voice_->play();
      // Held at its start while its stream is made: the page is told when the clock runs.
      if (const auto t = voice_->timeline(); t && t->streamWait.count() > 0) streamWait_.start(t->streamWait);
    }
    if (state == State::Paused) at ? voice_->holdAt(*at) : voice_->pause();
    if (state == State::Armed && state_ != State::Waiting) voice_->stop();
  }
  if (state == State::Waiting) pictureWait_.start();
  state_ = state;
  if (moved) moved();
}

std::optional<MovieClock> ViewVoice::clock() const {
  if (!voice_) return std::nullopt;
  if (state_ == State::Waiting) return MovieClock{false, 0};
  if (state_ == State::Armed) return std::nullopt;
  const std::optional<media::Voice::Timeline> t = voice_->timeline();
  if (!t) return std::nullopt;
  if (!t->running) return MovieClock{false, std::chrono::duration<double, std::milli>(t->at).count()};
  return MovieClock{true, onSystemClock(t->zero)};
}

// The page counts on its own monotonic clock (performance.now()) and takes a moment the program
// gives it on the system's clock (Date.now()), which both read alike: it turns the figure into its
// monotonic clock as it takes it, with the system clock as it stands then. So the program's figure
// is made with the system clock as it stands now, not with an offset taken once: a step of the
// system's clock (a time server's, the user's) moves both sides alike. The offset kept changes only
// when it has moved by more than a millisecond, so that the same moment gives the same figure each
// time it is asked (the page is told the clock only when it changes).
double ViewVoice::onSystemClock(std::chrono::steady_clock::time_point t) {
  using namespace std::chrono;
  static steady_clock::duration kept = steady_clock::duration::min();
  // Read between two readings of the steady clock, so that a thread taken off the processor
  // between them is not counted in the offset.
  steady_clock::duration now = steady_clock::duration::max();
  for (int tries = 0; tries < 3; ++tries) {
    const auto before = steady_clock::now();
    const auto system = system_clock::now().time_since_epoch();
    const auto after = steady_clock::now();
    const auto offset =
        duration_cast<steady_clock::duration>(system) - (before.time_since_epoch() + (after - before) / 2);
    if (after - before < microseconds(100)) {
      now = offset;
      break;
    }
    if (now == steady_clock::duration::max()) now = offset;
  }
  if (kept == steady_clock::duration::min() || now - kept > milliseconds(1) || kept - now > milliseconds(1)) kept = now;
  return duration<double, std::milli>(t.time_since_epoch() + kept).count();
}

void ViewVoice::pictureShown(int leadMs) {
  if (!voice_ && pageAwaitsPicture_ && pageHearsPicture_ && !pageStart_.movie.empty()) {
    pageAwaitsPicture_ = false;
    pageSince_.start();
  }
  if (!voice_ || state_ != State::Waiting || leading_) return;
  // The first frame leads its sound on the display as every later frame does: started leadMs on
  // (and heard the sink's latency after that), or when what is left of the wait since the change
  // is over, if that comes first.
  const int left = pictureWait_.isActive() ? pictureWait_.remainingTime() : -1;
  if (leadMs > 0 && left != 0) {
    leading_ = true;
    if (left < 0 || leadMs < left) pictureWait_.start(leadMs);
    return;
  }
  to(State::Playing);
}

std::optional<int> ViewVoice::follow(const Control& c) {
  if (!voice_) {
    if (track_) notePage(c);
    return std::nullopt;
  }
  const Start& s = c.start;
  if (soundFor_ != s.movie || s == c.failed) {
    drop();
    return std::nullopt;
  }
  std::optional<int> heardAfter;
  if (c.playing && !(s == c.heard && !c.visible)) {
    if (start_ != s && state_ != State::Armed) to(State::Armed);  // a new start: from the top
    if (state_ == State::Playing) return std::nullopt;
    if (state_ == State::Waiting) {
      // Hidden, or its page shown meanwhile (not while its picture's lead runs in sight).
      if (!c.pictureDue && !(leading_ && c.visible)) to(State::Playing);
      return std::nullopt;
    }
    // A hidden movie played once is heard out after its track, counted from its start (with time
    // for a stream that is not up yet).
    if (state_ == State::Armed && !c.visible && !loops_)
      heardAfter = int(track_->frames() * 1000 / media::kTrackRate) + 500;
    const bool wait = state_ == State::Armed && c.pictureDue && c.pictureWaitMs > 0;
    if (wait) pictureWait_.setInterval(c.pictureWaitMs);
    to(wait ? State::Waiting : State::Playing);
    start_ = s;
  } else if (c.visible) {
    if (state_ == State::Playing) to(State::Paused);
    if (state_ == State::Waiting) to(State::Armed);
  } else if (state_ != State::Armed && !(state_ == State::Paused && start_ == s && s != c.heard)) {
    to(State::Armed);  // stopped or heard out; one paused where it was shown keeps its place
  }
  return heardAfter;
}

void ViewVoice::keepAhead(const std::string& movie, const MovieFileCheck& m, bool loop) {
  media::SoundOut* out = m.problem.isEmpty() && m.soundKind == media::SoundKind::Track ? movieSoundOut() : nullptr;
  if (!out || movie == soundFor_ ||
      std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.movie == movie; }))
    return;
  if (kept_.size() >= caches::kKeptVoicesPerControl) return;
  const bool loops = loop && m.track->loopFrames > 0;
  kept_.push_back(Kept{movie, m.track, loops, voiceOf(*out, m.track, loops)});
}

void ViewVoice::switchTo(const std::string& movie, bool loop) {
  if (voice_) {
    if (state_ != State::Armed) voice_->stop();
    std::erase_if(kept_, [this](const Kept& k) { return k.movie == soundFor_; });
    kept_.insert(kept_.begin(), Kept{soundFor_, track_, loops_, std::move(voice_)});
    if (kept_.size() > caches::kKeptVoicesPerControl) kept_.pop_back();
  }
  drop();
  const auto k = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.movie == movie; });
  if (k == kept_.end()) return;
  if (k->loops == (loop && k->track->loopFrames > 0)) {
    voice_ = std::move(k->voice);
    track_ = k->track;
    loops_ = k->loops;
    soundFor_ = movie;
    ownSound_ = true;
    voice_->mute(!heard_);
  }
  kept_.erase(k);
}

void ViewVoice::drop() {
  pictureWait_.stop();
  voice_.reset();
  track_.reset();
  pageStart_ = {};
  pageSince_.invalidate();
  pageAwaitsPicture_ = false;
  to(State::Armed);
  start_ = {};
  soundFor_.clear();
  ownSound_ = false;
}

}  // namespace gui::movie
