// The movie view's voice on its own (gui/movie/voice.h): each move of its table of states, from the
// state it starts in to the one the control's change leads to, with a voice of the program's own
// sound output (the sound server is the tests' null sink, sound_test.cpp), and what the hall then
// hears of it: nothing, the whole track, or the rest of it, with or without its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../gui/harness.h"
#include "gui/movie/files.h"
#include "gui/movie/sound.h"
#include "gui/movie/voice.h"
#include "media/sound_out.h"
#include "media/swf_sound.h"
#include "sound_server.h"
#include "support/null_sink.h"
#include "support/wait.h"

namespace {

using gui::movie::Start;
using gui::movie::ViewVoice;
using State = ViewVoice::State;

constexpr int kWithinMs = 60000;

const Start kFirst{"cue.swf", 0};
const Start kAgain{"cue.swf", 1};
const Start kOther{"other.swf", 0};

// The wait for a first frame that only the test ends (pictureShown): the frame is held.
constexpr int kPictureHeldMs = 600000;

ViewVoice::Control control(const Start& s, bool playing, bool visible, bool pictureDue = false) {
  ViewVoice::Control c;
  c.start = s;
  c.playing = playing;
  c.visible = visible;
  c.pictureDue = pictureDue;
  if (pictureDue) c.pictureWaitMs = kPictureHeldMs;
  return c;
}
const ViewVoice::Control kPlaysInSightBeforeItsPicture = control(kFirst, true, true, true);
const ViewVoice::Control kPlaysInSight = control(kFirst, true, true);
const ViewVoice::Control kPlaysHidden = control(kFirst, true, false);
const ViewVoice::Control kStoppedInSight = control(kFirst, false, true);
const ViewVoice::Control kStoppedHidden = control(kFirst, false, false);

// A second of silence, played once: what the voice plays does not matter here, only its state.
gui::MovieFileCheck trackCheck() {
  auto track = std::make_shared<media::SoundTrack>();
  track->samples.assign(2 * media::kTrackRate, 0);
  gui::MovieFileCheck m;
  m.soundKind = media::SoundKind::Track;
  m.track = track;
  return m;
}

// A tone of `seconds`, played once: how long the hall hears it tells from where in the track the
// voice sounded.
gui::MovieFileCheck toneCheck(double seconds) {
  auto track = std::make_shared<media::SoundTrack>();
  const auto frames = std::size_t(seconds * media::kTrackRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = std::int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / media::kTrackRate));
    track->samples.insert(track->samples.end(), {v, v});
  }
  gui::MovieFileCheck m;
  m.soundKind = media::SoundKind::Track;
  m.track = track;
  return m;
}

// What the hall hears: the sink of the tests' sound server, recorded in blocks of 10 ms (the
// sink's own time: a starved recorder catches up on what the server kept for it).
class Hall {
 public:
  Hall() : rec_(std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "") {}
  bool ok() const { return rec_.ok(); }
  std::size_t mark() const { return rec_.mark(); }
  // Runs the program until the hall has been quiet for a fifth of a second.
  bool quiet() const {
    return pumpUntil(
        [this] {
          const std::size_t now = rec_.mark();
          return now >= 20 && !rec_.heardBetween(now - 20, now);
        },
        kWithinMs);
  }
  // Runs the program until what started sounding at or after the mark has sounded for `seconds`.
  bool soundedFor(std::size_t mark, double seconds) const {
    return pumpUntil(
        [&] {
          const int first = rec_.firstHeardAfter(mark);
          return first >= 0 && rec_.mark() >= mark + std::size_t(first / 10) + std::size_t(seconds * 100);
        },
        kWithinMs);
  }
  // How long the sound heard from the mark on lasts, from its first block at or after the mark to
  // its end, in seconds (0: nothing heard).
  double heardFrom(std::size_t mark) const {
    if (!pumpUntil([&] { return rec_.firstHeardAfter(mark) >= 0; }, kWithinMs)) return 0;
    const std::size_t first = mark + std::size_t(rec_.firstHeardAfter(mark) / 10);
    const std::size_t end = endOfSound(first);
    return double(end - first) / 100;
  }
  // Whether the hall is silent from the mark on: what sounded then ends at once (within half a
  // second: latency, not the rest of a track), and nothing follows for two fifths of a second.
  bool silentFrom(std::size_t mark) const {
    const std::size_t end = endOfSound(mark);
    if (end > mark + 50) return false;
    const std::size_t until = end + 40;
    (void)pumpUntil([&] { return rec_.mark() >= until; }, kWithinMs);
    return !rec_.heardBetween(end, until);
  }

 private:
  // The first quiet block from `from` on that the next tenth of a second is quiet after too, once
  // the recording has reached it: a stream starved a moment on a busy machine drops a few blocks
  // in the middle of its track, which is not where the track ends.
  std::size_t endOfSound(std::size_t from) const {
    constexpr std::size_t kGapBlocks = 10;
    std::size_t end = from;
    (void)pumpUntil(
        [&] {
          for (; end < rec_.mark(); ++end) {
            if (rec_.heardBetween(end, end + 1)) continue;
            if (rec_.mark() < end + kGapBlocks) return false;
            if (!rec_.heardBetween(end, end + kGapBlocks)) return true;
          }
          return false;
        },
        kWithinMs);
    return end;
  }

  Recorder rec_;
};

// The tone the moves are heard with, and how much of it has sounded before a move from a voice
// that played (a start that went on from there would be heard for no more than the rest).
constexpr double kToneSeconds = 1.2, kPlayedSeconds = 0.5;
// Blocks of 10 ms at either end of a sound, and the sound server's latency.
constexpr double kSlackSeconds = 0.1;

// What happens last in a row: the control changes, the page shows the first frame (with the
// picture's lead on the display, kLeadMs, and the control changes then), or the wait for it runs out.
enum class Then { Follow, PictureShown, PictureShownWithItsLead, FollowInItsLead, WaitOver };
constexpr int kLeadMs = 800;

// What the hall hears from the move on: the whole track from the start; the rest of it, from
// where it paused; nothing while its first frame is held, then the whole track with it; nothing
// (and a voice paused goes on from where it was when played again, one armed starts from the top);
// nothing until its first frame's lead has passed, then the whole track.
enum class Heard { FromTheTop, FromWhereItWas, WithItsPicture, Silence, AfterItsLead };

struct Move {
  const char* what;
  std::vector<ViewVoice::Control> before;  // followed in turn from Armed, to reach the state the move starts in
  Then then;
  ViewVoice::Control control;  // for Then::Follow
  State want;
  Heard heard;
};

TEST(VoiceStates, EachMoveOfTheTable) {
  guitest::qapp();
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)";
  Hall hall;
  ASSERT_TRUE(hall.ok()) << "the sink's monitor cannot be recorded";
  ViewVoice::Control heardOut = kPlaysHidden;
  heardOut.heard = kFirst;
  ViewVoice::Control shortWait = kPlaysInSightBeforeItsPicture;
  shortWait.pictureWaitMs = 20;
  const ViewVoice::Control paused[] = {kPlaysInSight, kStoppedInSight};
  const Move moves[] = {
      {"armed, plays in sight before its first frame: waits",
       {},
       Then::Follow,
       kPlaysInSightBeforeItsPicture,
       State::Waiting,
       Heard::WithItsPicture},
      {"armed, plays in sight with its frame there: plays",
       {},
       Then::Follow,
       kPlaysInSight,
       State::Playing,
       Heard::FromTheTop},
      {"armed, plays hidden: plays", {}, Then::Follow, kPlaysHidden, State::Playing, Heard::FromTheTop},
      {"waiting, the first frame comes: plays",
       {kPlaysInSightBeforeItsPicture},
       Then::PictureShown,
       {},
       State::Playing,
       Heard::FromTheTop},
      {"waiting, the wait runs out: plays", {shortWait}, Then::WaitOver, {}, State::Playing, Heard::FromTheTop},
      {"waiting, the first frame comes with its lead: waits for the lead, then plays",
       {kPlaysInSightBeforeItsPicture},
       Then::PictureShownWithItsLead,
       {},
       State::Waiting,
       Heard::AfterItsLead},
      {"waiting for its first frame's lead, the control changes in sight: waits on",
       {kPlaysInSightBeforeItsPicture},
       Then::FollowInItsLead,
       kPlaysInSight,
       State::Waiting,
       Heard::AfterItsLead},
      {"waiting for its first frame's lead, hidden: plays",
       {kPlaysInSightBeforeItsPicture},
       Then::FollowInItsLead,
       kPlaysHidden,
       State::Playing,
       Heard::FromTheTop},
      {"waiting, hidden: plays",
       {kPlaysInSightBeforeItsPicture},
       Then::Follow,
       kPlaysHidden,
       State::Playing,
       Heard::FromTheTop},
      {"waiting, stopped in sight: armed",
       {kPlaysInSightBeforeItsPicture},
       Then::Follow,
       kStoppedInSight,
       State::Armed,
       Heard::Silence},
      {"waiting, hidden and stopped: armed",
       {kPlaysInSightBeforeItsPicture},
       Then::Follow,
       kStoppedHidden,
       State::Armed,
       Heard::Silence},
      {"waiting, a new start before its frame: from the top, waiting",
       {kPlaysInSightBeforeItsPicture},
       Then::Follow,
       control(kAgain, true, true, true),
       State::Waiting,
       Heard::WithItsPicture},
      {"waiting, a new start hidden: from the top, playing",
       {kPlaysInSightBeforeItsPicture},
       Then::Follow,
       control(kAgain, true, false),
       State::Playing,
       Heard::FromTheTop},
      {"playing, stopped in sight: paused",
       {kPlaysInSight},
       Then::Follow,
       kStoppedInSight,
       State::Paused,
       Heard::Silence},
      {"paused, plays the same start: plays",
       {std::begin(paused), std::end(paused)},
       Then::Follow,
       kPlaysInSight,
       State::Playing,
       Heard::FromWhereItWas},
      {"paused, hidden: keeps its place",
       {std::begin(paused), std::end(paused)},
       Then::Follow,
       kStoppedHidden,
       State::Paused,
       Heard::Silence},
      {"paused, heard out while hidden: armed",
       {std::begin(paused), std::end(paused)},
       Then::Follow,
       heardOut,
       State::Armed,
       Heard::Silence},
      {"paused, a new start with its frame there: from the top, playing",
       {std::begin(paused), std::end(paused)},
       Then::Follow,
       control(kAgain, true, true),
       State::Playing,
       Heard::FromTheTop},
      {"paused, a new start before its frame: from the top, waiting",
       {std::begin(paused), std::end(paused)},
       Then::Follow,
       control(kAgain, true, true, true),
       State::Waiting,
       Heard::WithItsPicture},
      {"playing, hidden and stopped: armed",
       {kPlaysInSight},
       Then::Follow,
       kStoppedHidden,
       State::Armed,
       Heard::Silence},
      {"playing, heard out while hidden: armed", {kPlaysHidden}, Then::Follow, heardOut, State::Armed, Heard::Silence},
      {"playing, a new start before its frame: from the top, waiting",
       {kPlaysInSight},
       Then::Follow,
       control(kAgain, true, true, true),
       State::Waiting,
       Heard::WithItsPicture},
      {"playing, a new start with its frame there: from the top, playing",
       {kPlaysInSight},
       Then::Follow,
       control(kAgain, true, true),
       State::Playing,
       Heard::FromTheTop},
  };
  // Heard from the mark on: the whole track, or the rest of it after what played before the move.
  const auto whole = [&hall](std::size_t mark) {
    EXPECT_GE(hall.heardFrom(mark), kToneSeconds - kSlackSeconds) << "not heard from the track's start";
  };
  const auto rest = [&hall](std::size_t mark) {
    const double heard = hall.heardFrom(mark);
    EXPECT_GT(heard, 0) << "not heard";
    EXPECT_LE(heard, kToneSeconds - kPlayedSeconds + kSlackSeconds) << "heard again from the track's start";
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(hall.quiet()) << "the row before is still heard";
    ViewVoice voice;
    voice.take(kFirst.movie, toneCheck(kToneSeconds), false);
    bool sounded = false;
    for (const ViewVoice::Control& c : m.before) {
      const std::size_t mark = hall.mark();
      voice.follow(c);
      if (!voice.sounds()) continue;
      sounded = true;
      ASSERT_TRUE(hall.soundedFor(mark, kPlayedSeconds)) << "the start before was not heard";
    }
    if (sounded && !voice.sounds()) {
      ASSERT_TRUE(hall.quiet());  // paused: the move starts from silence
    }
    const std::size_t mark = hall.mark();
    if (m.then == Then::Follow) voice.follow(m.control);
    if (m.then == Then::PictureShown) voice.pictureShown();
    if (m.then == Then::PictureShownWithItsLead || m.then == Then::FollowInItsLead) voice.pictureShown(kLeadMs);
    if (m.then == Then::FollowInItsLead) voice.follow(m.control);
    if (m.then == Then::WaitOver) (void)pumpUntil([&voice] { return voice.state() != State::Waiting; }, 5000);
    EXPECT_EQ(voice.state(), m.want) << ViewVoice::name(voice.state());
    EXPECT_EQ(voice.movie(), kFirst.movie) << "the voice stays with its movie";
    if ((m.then == Then::Follow || m.then == Then::FollowInItsLead) && m.control.playing) {
      EXPECT_EQ(voice.start().count, m.control.start.count) << "the start it plays";
    }
    switch (m.heard) {
      case Heard::FromTheTop:
        whole(mark);
        break;
      case Heard::FromWhereItWas:
        rest(mark);
        break;
      case Heard::WithItsPicture: {
        EXPECT_TRUE(hall.silentFrom(mark)) << "heard before its first frame";
        const std::size_t shown = hall.mark();
        voice.pictureShown();
        whole(shown);
        break;
      }
      case Heard::AfterItsLead:
        EXPECT_TRUE(hall.silentFrom(mark)) << "heard before its first frame's lead had passed";
        EXPECT_TRUE(pumpUntil([&voice] { return voice.state() == State::Playing; }, kWithinMs))
            << ViewVoice::name(voice.state());
        whole(mark);
        break;
      case Heard::Silence: {
        // A first frame the page draws late brings no sound.
        voice.pictureShown();
        EXPECT_TRUE(hall.silentFrom(mark)) << "still heard";
        // The next start: a paused voice goes on where it was, an armed one starts over.
        const std::size_t next = hall.mark();
        if (m.want == State::Paused) {
          voice.follow(kPlaysInSight);
          rest(next);
        } else {
          voice.follow(control(kAgain, true, false));
          whole(next);
        }
        break;
      }
    }
  }
}

// A hidden movie played once is heard out after its track (and half a second for a stream not up
// yet); a failure, another movie in the control, or a check that tells the player's sound leaves
// the view without a voice, silent at once.
TEST(VoiceStates, HeardOutAndDropped) {
  guitest::qapp();
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)";
  {
    ViewVoice voice;
    voice.take(kFirst.movie, trackCheck(), false);
    EXPECT_EQ(voice.follow(kPlaysHidden), 1000 + 500);
    EXPECT_EQ(voice.follow(kPlaysHidden), std::nullopt) << "counted once, from its start";
  }
  Hall hall;
  ASSERT_TRUE(hall.ok()) << "the sink's monitor cannot be recorded";
  ViewVoice::Control failed = kPlaysInSight;
  failed.failed = kFirst;
  gui::MovieFileCheck playersSound;
  playersSound.soundKind = media::SoundKind::Player;
  struct Drop {
    const char* what;
    std::function<void(ViewVoice&)> event;
    std::string movieAfter;  // the movie the voice's absence is for
  };
  const Drop drops[] = {
      {"its start failed", [&](ViewVoice& v) { EXPECT_EQ(v.follow(failed), std::nullopt); }, ""},
      {"another movie", [](ViewVoice& v) { EXPECT_EQ(v.follow(control(kOther, true, true)), std::nullopt); }, ""},
      {"the player's sound", [&](ViewVoice& v) { v.take(kFirst.movie, playersSound, false); }, kFirst.movie},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.what);
    ASSERT_TRUE(hall.quiet()) << "the case before is still heard";
    ViewVoice voice;
    voice.take(kFirst.movie, toneCheck(kToneSeconds), false);
    const std::size_t started = hall.mark();
    voice.follow(kPlaysInSight);
    ASSERT_TRUE(hall.soundedFor(started, kPlayedSeconds)) << "never heard";
    const std::size_t mark = hall.mark();
    d.event(voice);
    EXPECT_EQ(voice.movie(), d.movieAfter);
    EXPECT_FALSE(voice.ownSound(kFirst));
    EXPECT_EQ(voice.state(), State::Armed) << ViewVoice::name(voice.state());
    EXPECT_TRUE(hall.silentFrom(mark)) << "still heard";
  }
}

// The control given another movie: the voice of the one before is silent at once and waits armed
// among the kept ones; switched back, it is taken again and its next start is heard from the top.
TEST(VoiceStates, AnotherMovieKeepsTheVoiceBeforeArmedForTheSwitchBack) {
  guitest::qapp();
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)";
  Hall hall;
  ASSERT_TRUE(hall.ok()) << "the sink's monitor cannot be recorded";
  ViewVoice voice;
  voice.take(kFirst.movie, toneCheck(kToneSeconds), false);
  std::size_t mark = hall.mark();
  voice.follow(kPlaysInSight);
  ASSERT_TRUE(hall.soundedFor(mark, kPlayedSeconds)) << "never heard";
  mark = hall.mark();
  voice.switchTo(kOther.movie, false);
  EXPECT_EQ(voice.state(), State::Armed) << ViewVoice::name(voice.state());
  EXPECT_TRUE(voice.movie().empty()) << "a voice of the other movie came from nowhere";
  EXPECT_TRUE(voice.hasVoice(kFirst.movie)) << "the voice before was not kept";
  EXPECT_TRUE(hall.silentFrom(mark)) << "the movie before is still heard";

  voice.switchTo(kFirst.movie, false);
  EXPECT_EQ(voice.movie(), kFirst.movie);
  EXPECT_TRUE(voice.ownSound(kFirst)) << "the kept voice was not taken back";
  mark = hall.mark();
  voice.follow(control(kAgain, true, true));
  EXPECT_EQ(voice.state(), State::Playing) << ViewVoice::name(voice.state());
  EXPECT_GE(hall.heardFrom(mark), kToneSeconds - kSlackSeconds) << "not heard from the track's start";
}

// The moves ViewVoice::to makes, and no other: every pair of states.
TEST(VoiceStates, OnlyTheTablesMovesAreMade) {
  const State states[] = {State::Armed, State::Waiting, State::Playing, State::Paused};
  const auto in = [](State from, State to) {
    const std::pair<State, State> table[] = {
        {State::Armed, State::Waiting},  {State::Armed, State::Playing},  {State::Waiting, State::Playing},
        {State::Waiting, State::Armed},  {State::Playing, State::Paused}, {State::Playing, State::Armed},
        {State::Paused, State::Playing}, {State::Paused, State::Armed},   {State::Armed, State::Paused},
    };
    return std::find(std::begin(table), std::end(table), std::pair(from, to)) != std::end(table);
  };
  for (State from : states)
    for (State to : states)
      EXPECT_EQ(ViewVoice::moves(from, to), in(from, to)) << ViewVoice::name(from) << " -> " << ViewVoice::name(to);
}

// A movie played in sight before its first frame while there is no sound server yet: once the
// server comes, its voice waits for the picture for what is left of the control's wait at most,
// then sounds, the picture or not (run with QUIZHOST_TEST_SERVER_LATER=1: the server starts here).
TEST(VoiceStates, AVoiceWhoseServerCameLateWaitsForItsPictureNoLongerThanItsControlAllows) {
  guitest::qapp();
  NullSink* sink = SoundServer::sink();
  if (!sink || soundServerFound()) GTEST_SKIP() << "needs a sound server that comes after the start";
  ViewVoice voice;
  voice.take(kFirst.movie, trackCheck(), false);
  ViewVoice::Control c = kPlaysInSightBeforeItsPicture;
  c.pictureWaitMs = 2000;
  voice.follow(c);
  ASSERT_TRUE(sink->start());
  ASSERT_TRUE(pumpUntil([] { return soundServerFound(); }, 60000));
  // The voice is the program's from the server's news on: waiting (if the wait is not over yet),
  // then playing, with no first frame ever shown.
  ASSERT_TRUE(pumpUntil([&voice] { return voice.ownSound(kFirst); }, 60000)) << "the server's news never came";
  EXPECT_NE(voice.state(), State::Armed);
  EXPECT_TRUE(pumpUntil([&voice] { return voice.state() == State::Playing; }, 60000))
      << "still " << ViewVoice::name(voice.state()) << ": waits for its picture without a bound";
}

// A movie its page played and then held in sight while there was no sound server yet: once the
// server comes, its voice holds the movie's place, silent (it moves straight to Paused, and not one
// uncork reaches the server: a voice played and paused at once is a blip in the hall), and the
// movie played on is heard from there, not from the top (run with QUIZHOST_TEST_SERVER_LATER=1 and
// a sound card, where the page plays it with the player's sound meanwhile: the server starts here).
TEST(VoiceStates, AVoicePausedBeforeItsServerCameLateGoesOnFromWhereItsMovieStopped) {
  guitest::qapp();
  NullSink* sink = SoundServer::sink();
  if (!sink || soundServerFound()) GTEST_SKIP() << "needs a sound server that comes after the start";
  constexpr double kSeconds = 3, kPlayedAtLeast = 0.6;
  ViewVoice voice;
  voice.take(kFirst.movie, toneCheck(kSeconds), false);
  ASSERT_FALSE(voice.ownSound(kFirst)) << "a voice before any server";
  voice.follow(kPlaysInSight);
  pumpFor(int(kPlayedAtLeast * 1000));  // the page plays it at least that long
  voice.follow(kStoppedInSight);
  ASSERT_TRUE(sink->start());
  Hall hall;  // before the server's news is heard: the event loop has not run since
  ASSERT_TRUE(hall.ok()) << "the sink's monitor cannot be recorded";
  const std::size_t found = hall.mark();
  std::vector<std::string> moves;
  voice.moved = [&] { moves.emplace_back(ViewVoice::name(voice.state())); };
  const std::uint64_t uncorks = media::SoundOut::uncorksSent();
  ASSERT_TRUE(pumpUntil([&voice] { return voice.ownSound(kFirst); }, kWithinMs)) << "the server's news never came";
  EXPECT_EQ(voice.state(), State::Paused) << ViewVoice::name(voice.state());
  EXPECT_EQ(moves, std::vector<std::string>{"Paused"}) << "moved through another state on its way";
  // Its stream made and the track's place handed over: a start now would be heard at once.
  ASSERT_TRUE(pumpUntil([] { return gui::movie::movieSoundOut()->voicesReady(); }, kWithinMs));
  EXPECT_EQ(media::SoundOut::uncorksSent(), uncorks) << "uncorked while its movie stands still";
  EXPECT_TRUE(hall.silentFrom(found)) << "heard while its movie stands still";
  const std::size_t played = hall.mark();
  voice.follow(kPlaysInSight);
  EXPECT_EQ(voice.state(), State::Playing) << ViewVoice::name(voice.state());
  EXPECT_TRUE(pumpUntil([&] { return media::SoundOut::uncorksSent() == uncorks + 1; }, kWithinMs))
      << "played on without an uncork";
  const double heard = hall.heardFrom(played);
  EXPECT_GT(heard, 0) << "not heard";
  EXPECT_LE(heard, kSeconds - kPlayedAtLeast + kSlackSeconds) << "heard from the track's start";
}

}  // namespace
