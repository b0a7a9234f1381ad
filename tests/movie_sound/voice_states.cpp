// The movie view's voice on its own (gui/movie/voice.h): each move of its table of states, from the
// state it starts in to the one the control's change leads to, with a voice of the program's own
// sound output (the sound server is the tests' null sink, sound_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../gui/harness.h"
#include "gui/movie/files.h"
#include "gui/movie/sound.h"
#include "gui/movie/voice.h"
#include "media/swf_sound.h"
#include "sound_server.h"
#include "support/null_sink.h"
#include "support/wait.h"

namespace {

using gui::movie::Start;
using gui::movie::ViewVoice;
using State = ViewVoice::State;

const Start kFirst{"cue.swf", 0};
const Start kAgain{"cue.swf", 1};
const Start kOther{"other.swf", 0};

ViewVoice::Control control(const Start& s, bool playing, bool visible, bool pictureDue = false) {
  ViewVoice::Control c;
  c.start = s;
  c.playing = playing;
  c.visible = visible;
  c.pictureDue = pictureDue;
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

// What happens last in a row: the control changes, the page shows the first frame, or the wait for
// it runs out.
enum class Then { Follow, PictureShown, WaitOver };

struct Move {
  const char* what;
  std::vector<ViewVoice::Control> before;  // followed in turn from Armed, to reach the state the move starts in
  Then then;
  ViewVoice::Control control;  // for Then::Follow
  State want;
};

TEST(VoiceStates, EachMoveOfTheTable) {
  guitest::qapp();
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)";
  ViewVoice::Control heardOut = kPlaysHidden;
  heardOut.heard = kFirst;
  ViewVoice::Control shortWait = kPlaysInSightBeforeItsPicture;
  shortWait.pictureWaitMs = 20;
  const Move moves[] = {
      {"armed, plays in sight before its first frame: waits",
       {},
       Then::Follow,
       kPlaysInSightBeforeItsPicture,
       State::Waiting},
      {"armed, plays in sight with its frame there: plays", {}, Then::Follow, kPlaysInSight, State::Playing},
      {"armed, plays hidden: plays", {}, Then::Follow, kPlaysHidden, State::Playing},
      {"waiting, the first frame comes: plays",
       {kPlaysInSightBeforeItsPicture},
       Then::PictureShown,
       {},
       State::Playing},
      {"waiting, the wait runs out: plays", {shortWait}, Then::WaitOver, {}, State::Playing},
      {"waiting, hidden: plays", {kPlaysInSightBeforeItsPicture}, Then::Follow, kPlaysHidden, State::Playing},
      {"waiting, stopped in sight: armed",
       {kPlaysInSightBeforeItsPicture},
       Then::Follow,
       kStoppedInSight,
       State::Armed},
      {"playing, stopped in sight: paused", {kPlaysInSight}, Then::Follow, kStoppedInSight, State::Paused},
      {"paused, plays the same start: plays",
       {kPlaysInSight, kStoppedInSight},
       Then::Follow,
       kPlaysInSight,
       State::Playing},
      {"paused, hidden: keeps its place",
       {kPlaysInSight, kStoppedInSight},
       Then::Follow,
       kStoppedHidden,
       State::Paused},
      {"playing, hidden and stopped: armed", {kPlaysInSight}, Then::Follow, kStoppedHidden, State::Armed},
      {"playing, heard out while hidden: armed", {kPlaysHidden}, Then::Follow, heardOut, State::Armed},
      {"playing, a new start before its frame: from the top, waiting",
       {kPlaysInSight},
       Then::Follow,
       control(kAgain, true, true, true),
       State::Waiting},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    ViewVoice voice;
    voice.take(kFirst.movie, trackCheck(), false);
    for (const ViewVoice::Control& c : m.before) voice.follow(c);
    if (m.then == Then::Follow) voice.follow(m.control);
    if (m.then == Then::PictureShown) voice.pictureShown();
    if (m.then == Then::WaitOver) (void)pumpUntil([&voice] { return voice.state() != State::Waiting; }, 5000);
    EXPECT_EQ(voice.state(), m.want);
    EXPECT_EQ(voice.movie(), kFirst.movie) << "the voice stays with its movie";
  }
}

// A hidden movie played once is heard out after its track (and half a second for a stream not up
// yet); a failure, or another movie in the control, leaves the view without a voice.
TEST(VoiceStates, HeardOutAndDropped) {
  guitest::qapp();
  if (!soundServerFound()) GTEST_SKIP() << "no sound server (pulseaudio not installed)";
  {
    ViewVoice voice;
    voice.take(kFirst.movie, trackCheck(), false);
    EXPECT_EQ(voice.follow(kPlaysHidden), 1000 + 500);
    EXPECT_EQ(voice.follow(kPlaysHidden), std::nullopt) << "counted once, from its start";
  }
  ViewVoice::Control failed = kPlaysInSight;
  failed.failed = kFirst;
  for (const ViewVoice::Control& c : {failed, control(kOther, true, true)}) {
    ViewVoice voice;
    voice.take(kFirst.movie, trackCheck(), false);
    voice.follow(kPlaysInSight);
    EXPECT_EQ(voice.follow(c), std::nullopt);
    EXPECT_TRUE(voice.movie().empty());
    EXPECT_FALSE(voice.ownSound(kFirst));
  }
}

// The moves ViewVoice::to makes, and no other: every pair of states.
TEST(VoiceStates, OnlyTheTablesMovesAreMade) {
  const State states[] = {State::Armed, State::Waiting, State::Playing, State::Paused};
  const auto in = [](State from, State to) {
    const std::pair<State, State> table[] = {
        {State::Armed, State::Waiting},  {State::Armed, State::Playing},  {State::Waiting, State::Playing},
        {State::Waiting, State::Armed},  {State::Playing, State::Paused}, {State::Playing, State::Armed},
        {State::Paused, State::Playing}, {State::Paused, State::Armed},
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

}  // namespace
