// The program's own sound output: the mixing of a track's passes on its own, then voices played
// into sound servers of this test's own (PulseAudio daemons with one null sink, no sound card),
// whose monitors are recorded and read back; a server killed and started again, one that comes
// after the output, and one that takes the connection and never answers. The server tests are
// skipped when pulseaudio is not installed.
#include "media/sound_out.h"

#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

#include "support/null_sink.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using media::SoundTrack;

// A track of the given stereo sample values, one per frame (both channels alike).
SoundTrack trackOf(std::vector<std::int16_t> values, std::size_t loopFrames) {
  SoundTrack t;
  for (std::int16_t v : values) t.samples.insert(t.samples.end(), {v, v});
  t.loopFrames = loopFrames;
  return t;
}

std::vector<std::int16_t> render(const SoundTrack& t, bool loop, std::uint64_t from, std::size_t frames,
                                 std::size_t* got = nullptr) {
  std::vector<std::int16_t> out(2 * frames, -1);
  const std::size_t n = media::renderTrack(t, loop, from, out.data(), frames);
  if (got) *got = n;
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i < n; ++i) left.push_back(out[2 * i]);
  return left;
}

TEST(SoundTrackRendering, PassesFollowTheTimelineAndOverlap) {
  struct Case {
    const char* what;
    SoundTrack track;
    bool loop;
    std::uint64_t from;
    std::size_t frames;
    std::vector<std::int16_t> heard;
  };
  const std::vector<Case> cases = {
      {"once: the track, then nothing", trackOf({1, 2, 3}, 5), false, 1, 4, {2, 3}},
      {"a loop without a pass length plays once", trackOf({1, 2, 3}, 0), true, 0, 5, {1, 2, 3}},
      {"a loop longer than its sound: silence between passes",
       trackOf({1, 2}, 4),
       true,
       0,
       10,
       {1, 2, 0, 0, 1, 2, 0, 0, 1, 2}},
      {"a sound outlasting its pass is mixed with the next",
       trackOf({10, 20, 30}, 2),
       true,
       0,
       6,
       {10, 20, 40, 20, 40, 20}},
      {"far into a loop", trackOf({1, 2}, 4), true, 4000001, 3, {2, 0, 0}},
      {"a sum beyond 16 bits is held at the limit", trackOf({30000, 30000}, 1), true, 0, 3, {30000, 32767, 32767}},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.track, c.loop, c.from, c.frames), c.heard) << c.what;
}

TEST(SoundTrackRendering, AHostileLoopMixesABoundedNumberOfPasses) {
  // A second of sound starting over every frame: only the newest passes are mixed.
  SoundTrack t = trackOf(std::vector<std::int16_t>(44100, 1), 1);
  std::size_t got = 0;
  const std::vector<std::int16_t> heard = render(t, true, 1000000, 64, &got);
  EXPECT_EQ(got, 64u);
  for (std::int16_t v : heard) EXPECT_EQ(v, media::kMaxPasses);
}

constexpr int kRate = 44100;

// A tone of `seconds`, starting over every `every` seconds when looped (0: never).
std::shared_ptr<const SoundTrack> tone(double seconds, double every = 0) {
  auto t = std::make_shared<SoundTrack>();
  const int n = int(std::lround(seconds * kRate));
  for (int i = 0; i < n; ++i) {
    const auto v = std::int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * 700 * i / kRate)));
    t->samples.insert(t->samples.end(), {v, v});
  }
  t->loopFrames = std::size_t(std::lround(every * kRate));
  return t;
}

// Runs f on a thread of its own and waits for it to return. The bound is a safety net far beyond
// anything but a wait for a server's answer, which the calls given here are not to make (their
// outputs wait ten minutes for one): past it the test stops, saying `fault`, since f still runs
// on what the test holds.
template <class F>
void returns(F f, const char* fault) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    f();
    done = true;
  });
  if (!within(60s, [&] { return done.load(); })) {
    std::fprintf(stderr, "%s\n", fault);
    std::abort();
  }
  t.join();
}

constexpr int kTenMinutes = 600000;

// A server that is not there is said by the first attempt: connect waits for that attempt, not
// for an answer's deadline (ten minutes here) nor for attempts after it.
TEST(SoundOut, NoServerIsSaidAtOnce) {
  std::string why;
  std::unique_ptr<media::SoundOut> connected;
  returns(
      [&] {
        connected = media::SoundOut::connect("quizhost-test", &why, "unix:/nonexistent/quizhost/native", kTenMinutes);
      },
      "connect waited for more than the first attempt");
  EXPECT_EQ(connected, nullptr);
  EXPECT_FALSE(why.empty());
  // Opened, the output is there at once and says so soon, trying again.
  const auto out = media::SoundOut::open("quizhost-test", &why, "unix:/nonexistent/quizhost/native");
  ASSERT_NE(out, nullptr) << why;
  EXPECT_TRUE(within(60s, [&] { return !out->problem().empty(); }));
  EXPECT_FALSE(out->ok());
  EXPECT_FALSE(out->found());
}

// A server that takes every connection and never answers: a listening socket whose connections
// are kept open, unread.
class SilentServer {
 public:
  SilentServer() : path_(dir_.file("native")), fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 16) == 0;
    if (ok_)
      thread_ = std::thread([this] {
        std::vector<int> taken;
        for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0;) taken.push_back(c);
        for (int c : taken) close(c);
      });
  }
  ~SilentServer() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return ok_; }
  std::string server() const { return "unix:" + path_; }

 private:
  TempDir dir_;
  std::string path_;
  int fd_;
  bool ok_ = false;
  std::thread thread_;
};

TEST(SoundOut, AServerThatNeverAnswersHoldsNoCaller) {
  SilentServer silent;
  ASSERT_TRUE(silent.ok());
  // What the GUI thread asks of the output returns while the server keeps the attempt waiting for
  // its answer (ten minutes): none of the calls waits for it.
  std::unique_ptr<media::SoundOut> out;
  std::unique_ptr<media::Voice> voice;
  bool ok = true, armed = true;
  returns(
      [&] {
        out = media::SoundOut::open("quizhost-test", nullptr, silent.server(), kTenMinutes);
        if (!out) return;
        voice = out->voice(tone(0.2), false);
        voice->play();
        ok = out->ok();
        armed = voice->armed();
        voice->stop();
      },
      "a call on the output waited for the server's answer");
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(armed);
  EXPECT_TRUE(out->problem().empty()) << "the attempt was given up before its time: " << out->problem();
  voice.reset();
  out.reset();
  // With the usual deadline (3 s) the attempt is given up, and tried again.
  out = media::SoundOut::open("quizhost-test", nullptr, silent.server());
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(within(60s, [&] { return out->problem() == "the sound server does not answer"; }));
  EXPECT_FALSE(out->ok());
}

// ---- with a sound server ----------------------------------------------------------------------

bool armedWithin(const media::Voice& v, std::chrono::milliseconds ms) {
  return within(ms, [&v] { return v.armed(); });
}

// An output of the server, once it is up.
std::unique_ptr<media::SoundOut> outputOf(const std::string& server) {
  std::unique_ptr<media::SoundOut> out = media::SoundOut::connect("quizhost-test", nullptr, server);
  if (out && !within(60s, [&] { return out->ok(); })) out.reset();
  return out;
}

// One sound server for these tests.
class SoundOutWithServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!havePulseaudio()) return;
    sink_ = new NullSink;
    if (sink_->start()) out_ = outputOf(sink_->server()).release();
  }
  static void TearDownTestSuite() {
    delete out_;
    out_ = nullptr;
    delete sink_;
    sink_ = nullptr;
  }
  void SetUp() override {
    if (!sink_) GTEST_SKIP() << "pulseaudio is not installed";
    ASSERT_NE(out_, nullptr) << "the test's own sound server did not start";
  }
  static media::SoundOut* out() { return out_; }
  static const std::string& server() { return sink_->server(); }
  static NullSink* sink_;
  static media::SoundOut* out_;
};
NullSink* SoundOutWithServer::sink_ = nullptr;
media::SoundOut* SoundOutWithServer::out_ = nullptr;

TEST_F(SoundOutWithServer, ACueSoundsWholeAndAgainAfterAStop) {
  auto voice = out()->voice(tone(0.4), false);
  ASSERT_TRUE(armedWithin(*voice, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  voice->play();
  ASSERT_EQ(rec.waitForSounds(1).size(), 1u);
  // Heard out: armed again from its start, and played again.
  voice->stop();
  ASSERT_TRUE(armedWithin(*voice, 60s));
  voice->play();
  rec.waitForSounds(2);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 2u);
  for (double s : heard) EXPECT_NEAR(s, 0.4, 0.03);
}

TEST_F(SoundOutWithServer, AStopSilencesWhatTheServerHoldsAndAPausePlaysOnLater) {
  // The whole 2 s cue is in the server's buffer as it starts: a stop must silence it all the same,
  // and its next start is from its start again.
  auto cue = out()->voice(tone(2), false);
  ASSERT_TRUE(armedWithin(*cue, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  const double before = rec.seconds();
  cue->play();
  // Stopped once it has sounded a while (the recording has moved on half a second).
  ASSERT_TRUE(within(60s, [&] { return rec.seconds() > before + 0.5; }));
  cue->stop();
  ASSERT_EQ(rec.waitForSounds(1).size(), 1u);
  ASSERT_TRUE(armedWithin(*cue, 60s));
  cue->play();
  ASSERT_EQ(rec.waitForSounds(2).size(), 2u);
  // Paused once it has sounded a while, and played on: the rest of a 1 s tone.
  auto paused = out()->voice(tone(1), false);
  ASSERT_TRUE(armedWithin(*paused, 60s));
  const double third = rec.seconds();
  paused->play();
  ASSERT_TRUE(within(60s, [&] { return rec.seconds() > third + 0.4; }));
  paused->pause();
  ASSERT_EQ(rec.waitForSounds(3).size(), 3u);
  paused->play();
  rec.waitForSounds(4);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_LT(heard[0], 1.5);  // cut by the stop
  EXPECT_NEAR(heard[1], 2.0, 0.03);
  EXPECT_NEAR(heard[2] + heard[3], 1.0, 0.05);
}

// A voice muted (its screen hidden) goes on as it would, unheard, and is heard from where it is once
// unmuted; one muted before its start sounds nothing.
TEST_F(SoundOutWithServer, AMutedVoiceGoesOnUnheard) {
  auto unseen = out()->voice(tone(0.5), false);
  auto voice = out()->voice(tone(2), false);
  ASSERT_TRUE(armedWithin(*unseen, 60s));
  ASSERT_TRUE(armedWithin(*voice, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  unseen->mute(true);
  unseen->play();
  rec.recordOn(1.0);
  EXPECT_TRUE(rec.heard().empty());
  const double start = rec.seconds();
  voice->play();
  ASSERT_TRUE(within(60s, [&] { return rec.seconds() > start + 0.5; }));
  voice->mute(true);
  ASSERT_EQ(rec.waitForSounds(1).size(), 1u);
  const double muted = rec.seconds();
  ASSERT_TRUE(within(60s, [&] { return rec.seconds() > muted + 0.5; }));
  voice->mute(false);
  rec.waitForSounds(2);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_GT(heard[1], 0.2);             // the rest, heard from where it is
  EXPECT_LT(heard[0] + heard[1], 1.7);  // what played while muted is not heard again
}

// The mute is the program's. PipeWire's session manager keeps the mute of the program's streams by
// its name and puts it on each new one: a hidden screen's muted voice would silence every cue after
// it. A mute that the server puts on a new stream, or another program on one that plays, is undone.
TEST_F(SoundOutWithServer, AMuteTheServerPutsOnAVoiceIsUndone) {
  auto hidden = out()->voice(tone(0.3), false);
  ASSERT_TRUE(armedWithin(*hidden, 60s));
  hidden->mute(true);
  hidden->play();
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  for (int i = 0; i < 3; ++i) {
    auto cue = out()->voice(tone(0.3), false);
    ASSERT_TRUE(armedWithin(*cue, 60s));
    cue->play();
    ASSERT_EQ(rec.waitForSounds(i + 1).size(), std::size_t(i + 1)) << "cue " << i << " was not heard";
  }
  // Another program mutes every stream while a backdrop plays: it goes on heard.
  auto backdrop = out()->voice(tone(0.2, 0.4), true);
  ASSERT_TRUE(armedWithin(*backdrop, 60s));
  backdrop->play();
  rec.waitForSounds(5);
  ASSERT_EQ(std::system(("for i in $(pactl -s '" + server() + "' list short sink-inputs | cut -f1); do pactl -s '" +
                         server() + "' set-sink-input-mute $i 1; done")
                            .c_str()),
            0);
  const std::size_t muted = rec.heard().size();
  rec.recordOn(2.0);
  EXPECT_GE(rec.heard().size(), muted + 3) << "the backdrop stayed muted";
  const std::vector<double> heard = rec.stop();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(heard[i], 0.3, 0.03) << "cue " << i;
}

// A start asked for while its stream is being made (PipeWire takes a few hundred milliseconds to
// make one) is heard whole once the stream is up, an intro's first notes included: its clock is held
// at the track's start till then, and runs from the moment it is heard, which the voice tells.
TEST_F(SoundOutWithServer, AStartWhoseStreamComesLateIsHeardWhole) {
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  out()->holdNewStreams(true);
  auto intro = out()->voice(tone(0.5), false);
  std::atomic<int> moved{0};
  intro->whenClockMoves([&moved] { ++moved; });
  intro->play();
  const std::size_t start = rec.mark();
  // Held for a stream that comes 0.3 s late (within the wait a start allows it).
  rec.recordOn(0.3);
  const std::optional<media::Voice::Timeline> held = intro->timeline();
  ASSERT_TRUE(held.has_value());
  EXPECT_FALSE(held->running);
  EXPECT_EQ(held->at.count(), 0);
  EXPECT_GT(held->streamWait.count(), 0);
  EXPECT_FALSE(rec.heardBetween(start, rec.mark()));
  out()->holdNewStreams(false);
  const std::vector<double> heard = rec.waitForSounds(1);
  ASSERT_EQ(heard.size(), 1u);
  // Counted in 10 ms blocks; a hiccup of a loaded server inside the sound can lengthen it by a
  // block or two, so only the side a cut start shows is held tight.
  EXPECT_GE(heard[0], 0.47) << "the start was cut";
  EXPECT_LE(heard[0], 0.6) << "heard more than the intro";
  // Told as its clock began to run (and again each time the clock has followed the server since).
  EXPECT_GE(moved, 1);
  const std::optional<media::Voice::Timeline> runs = intro->timeline();
  ASSERT_TRUE(runs.has_value());
  EXPECT_TRUE(runs->running);
}

TEST_F(SoundOutWithServer, ALoopStartsOverUntilStopped) {
  // 0.2 s of tone every 0.4 s.
  auto loop = out()->voice(tone(0.2, 0.4), true);
  ASSERT_TRUE(armedWithin(*loop, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  loop->play();
  rec.waitForSounds(3);
  loop->stop();
  // Nothing more after the stop (the pass under way may be cut), for a second of recording.
  const std::size_t passes = rec.heard().size();
  rec.recordOn(1.0);
  const std::vector<double> heard = rec.stop();
  ASSERT_GE(heard.size(), 3u);
  EXPECT_LE(heard.size(), passes + 1);
  for (std::size_t i = 0; i < passes; ++i) EXPECT_NEAR(heard[i], 0.2, 0.03) << "pass " << i;
}

// A loop is fed as it plays, from the connection's thread: a process starved of the processor for
// a while (two busy cores: over a second) must not cut it. The server's next ask for more waits
// 1.5 s for its answer, and the backdrop sounds on in one piece.
TEST_F(SoundOutWithServer, ALoopSoundsOnThroughAStarvedMoment) {
  // Starting over every 0.5 s with no pause between: one sound while it plays.
  auto loop = out()->voice(tone(0.5, 0.5), true);
  ASSERT_TRUE(armedWithin(*loop, 10s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  loop->play();
  ASSERT_TRUE(within(10s, [&] { return rec.firstHeardAfter(0) >= 0; }));
  rec.recordOn(1.5);  // well under way, the server asking for more as it plays
  media::SoundOut::starveNextRequest(1500ms);
  rec.recordOn(3.5);
  loop->stop();
  rec.recordOn(0.5);
  const std::vector<double> heard = rec.stop();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.size(), 1u) << "cut into " << heard.size() << " pieces, the first " << heard[0] << " s";
}

// A voice told how far its movie has come is heard from there: the rest of a track played once,
// nothing of one that is over, and a pause keeps the place.
TEST_F(SoundOutWithServer, AVoicePlayedFromWhereItsMovieIsSoundsTheRest) {
  auto rest = out()->voice(tone(2), false);
  auto over = out()->voice(tone(0.5), false);
  // Their streams up first (PipeWire takes a few hundred milliseconds to make one, and the track
  // goes on meanwhile).
  ASSERT_TRUE(armedWithin(*rest, 60s));
  ASSERT_TRUE(armedWithin(*over, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  over->playFrom(1000ms);
  rest->playFrom(1500ms);
  ASSERT_EQ(rec.waitForSounds(1).size(), 1u);
  rest->stop();
  // Paused 0.3 s into what is left of it (1.3 s of a 2 s tone), then on from there.
  ASSERT_TRUE(armedWithin(*rest, 60s));
  const double before = rec.seconds();
  rest->playFrom(700ms);
  ASSERT_TRUE(within(60s, [&] { return rec.seconds() > before + 0.3; }));
  rest->pause();
  ASSERT_EQ(rec.waitForSounds(2).size(), 2u);
  rest->play();
  rec.waitForSounds(3);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_NEAR(heard[0], 0.5, 0.05);
  EXPECT_NEAR(heard[1] + heard[2], 1.3, 0.08);
}

// A voice held where its movie stands (the movie found paused as the server came) sends the server
// no uncork, not even a moment's: its next play is the first, and sounds the rest of the track.
TEST_F(SoundOutWithServer, AVoiceHeldWhereItsMovieStandsIsSilentUntilPlayed) {
  auto held = out()->voice(tone(2), false);
  ASSERT_TRUE(armedWithin(*held, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  const std::uint64_t uncorks = media::SoundOut::uncorksSent();
  held->holdAt(1200ms);
  const std::optional<media::Voice::Timeline> t = held->timeline();
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->running);
  EXPECT_EQ(t->at.count(), 1200000);
  ASSERT_TRUE(within(60s, [&] { return out()->voicesReady(); }));  // the track from there handed over
  EXPECT_EQ(media::SoundOut::uncorksSent(), uncorks) << "uncorked while held";
  held->play();
  EXPECT_EQ(media::SoundOut::uncorksSent(), uncorks + 1);
  rec.waitForSounds(1);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0], 0.8, 0.05);
}

// ---- a server that goes away, or comes late ------------------------------------------------------

class SoundOutServerLife : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!havePulseaudio()) GTEST_SKIP() << "pulseaudio is not installed";
  }
  // A cue of the voice, played, is heard whole on the server.
  static void heardWhole(media::Voice& voice, const std::string& server, const char* what) {
    ASSERT_TRUE(armedWithin(voice, 60s)) << what;
    Recorder rec(server);
    ASSERT_TRUE(rec.ok()) << what;
    voice.play();
    rec.waitForSounds(1);
    const std::vector<double> heard = rec.stop();
    ASSERT_EQ(heard.size(), 1u) << what;
    EXPECT_NEAR(heard[0], 0.3, 0.03) << what;
  }
};

// Killed, the server comes back with its sink, or as a desktop's server starts: taking
// connections before its sink is loaded, so that the streams asked for meanwhile fail while the
// connection stays. Either way every voice is heard again once the sink is there.
TEST_F(SoundOutServerLife, AServerKilledAndStartedAgainIsHeardAgain) {
  for (const bool sinkLater : {false, true}) {
    SCOPED_TRACE(sinkLater ? "its sink loaded after it takes connections" : "with its sink");
    // PipeWire takes streams without a sink (its dummy output holds them).
    if (sinkLater && testServerIsPipeWire()) continue;
    NullSink sink;
    ASSERT_TRUE(sink.start());
    const auto out = outputOf(sink.server());
    ASSERT_NE(out, nullptr);
    auto played = out->voice(tone(0.3), false);
    auto armed = out->voice(tone(0.3), false);
    heardWhole(*played, sink.server(), "before the server went away");
    ASSERT_TRUE(armedWithin(*armed, 60s));

    sink.kill9();
    ASSERT_TRUE(within(60s, [&] { return !out->ok(); }));
    EXPECT_TRUE(armed->lost());
    // Made while the server is away: armed once it is back.
    auto made = out->voice(tone(0.3), false);
    played->stop();
    ASSERT_TRUE(sink.start(!sinkLater));

    ASSERT_TRUE(within(60s, [&] { return out->ok(); })) << "the output did not find the server again";
    if (sinkLater) {
      // Made on the connection while the server has no sink.
      auto late = out->voice(tone(0.3), false);
      ASSERT_TRUE(within(60s, [&] { return armed->lost() && late->lost(); })) << "a stream was taken without a sink";
      ASSERT_TRUE(sink.addSink());
      heardWhole(*late, sink.server(), "a voice made while the server had no sink");
    }
    EXPECT_FALSE(armed->lost());
    heardWhole(*armed, sink.server(), "a voice armed before the server went away");
    heardWhole(*played, sink.server(), "a voice played before the server went away");
    heardWhole(*made, sink.server(), "a voice made while the server was away");
  }
}

// A voice heard when the server went away is heard again from where it is once the server is back,
// not from its start: a looping backdrop in step with its picture, the rest of a long overlay.
TEST_F(SoundOutServerLife, AVoiceCutByTheServersEndGoesOnFromWhereItIs) {
  // Long enough that its rest is still to come once a server started on busy cores takes
  // connections again.
  // connections again (PipeWire's three processes take longer than PulseAudio's one).
  const double kOverlay = testServerIsPipeWire() ? 20 : 10;
  NullSink sink;
  ASSERT_TRUE(sink.start());
  const auto out = outputOf(sink.server());
  ASSERT_NE(out, nullptr);
  auto overlay = out->voice(tone(kOverlay), false);
  ASSERT_TRUE(armedWithin(*overlay, 60s));
  std::vector<double> heard;
  {
    Recorder rec(sink.server());
    ASSERT_TRUE(rec.ok());
    const double before = rec.seconds();
    overlay->play();
    ASSERT_TRUE(within(60s, [&] { return rec.seconds() > before + 0.8; }));
    sink.kill9();
    heard = rec.stop();
  }
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(within(60s, [&] { return !out->ok(); }));
  // The server is held away 1.5 s at the least while the overlay goes on unheard; it can take no
  // connection before it is started, so the overlay goes on unheard at least as long as this.
  ASSERT_TRUE(within(60s, [&] { return std::chrono::steady_clock::now() - killed > 1.5s; }));
  const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
  ASSERT_TRUE(sink.start());
  Recorder rec(sink.server());
  ASSERT_TRUE(rec.ok());
  ASSERT_TRUE(within(60s, [&] { return out->ok(); }));
  rec.waitForSounds(1);
  const std::vector<double> after = rec.stop();
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_EQ(after.size(), 1u) << "the rest of the overlay was not heard";
  EXPECT_GT(heard[0], 0.5);
  // What sounded while the server was away is not heard again (the recording of a server killed
  // loses its last moments, a tenth of a second or two).
  EXPECT_LT(heard[0] + after[0], kOverlay - away + 0.4) << "heard from its start again";
}

// PipeWire's session manager keeps a mute for the program's streams from an earlier show (as an
// older version of the program left it, or a volume control), and puts it on each new stream of
// the program: every cue is heard all the same.
TEST_F(SoundOutServerLife, AMuteTheServerKeepsForTheProgramIsUndone) {
  NullSink sink;
  sink.keepMuteFor("quizhost-test");
  ASSERT_TRUE(sink.start());
  const auto out = outputOf(sink.server());
  ASSERT_NE(out, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto cue = out->voice(tone(0.3), false);
    heardWhole(*cue, sink.server(), "a cue of the program");
  }
}

TEST_F(SoundOutServerLife, AServerThatComesAfterTheOutputIsFound) {
  NullSink sink;
  std::string why;
  const auto out = media::SoundOut::open("quizhost-test", &why, sink.server());
  ASSERT_NE(out, nullptr) << why;
  ASSERT_TRUE(within(60s, [&] { return !out->problem().empty(); }));
  EXPECT_FALSE(out->found());
  auto cue = out->voice(tone(0.3), false);
  ASSERT_TRUE(sink.start());
  ASSERT_TRUE(within(60s, [&] { return out->ok(); })) << "the output did not find the server";
  EXPECT_TRUE(out->found());
  heardWhole(*cue, sink.server(), "a voice made before the server came");
}

// Where the program takes a looping voice to be heard against where its recording has it: each
// beep's start (recorded) less where the voice's clock had the beep's pass begin, in ms, from the
// clock as it stood at the beep.
std::vector<double> beepsAgainstClock(media::Voice& v, Recorder& rec, double seconds, double every) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::pair<Clock::time_point, Clock::time_point>> zeros;  // (when, zero)
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    if (const auto t = v.timeline(); t && t->running) zeros.emplace_back(Clock::now(), t->zero);
    std::this_thread::sleep_for(10ms);
  }
  std::vector<double> off;
  for (const Clock::time_point onset : rec.onsets()) {
    const auto z = std::lower_bound(zeros.begin(), zeros.end(), onset,
                                    [](const auto& p, Clock::time_point t) { return p.first < t; });
    if (z == zeros.end() || z == zeros.begin()) continue;
    const double ms = std::chrono::duration<double, std::milli>(onset - z->second).count();
    const double pass = std::round(ms / (every * 1000));
    off.push_back(ms - pass * every * 1000);
  }
  return off;
}

// A sound card whose clock runs apart from the processor's: the voice's clock, which the movie's
// picture follows, is where the server plays the sound, not where the processor's clock would have
// it. The stream plays 2 % fast, 20 ms a second: over 10 s the loop's beeps keep their place
// against the clock (the last five where the first five were, give or take the recording's 10 ms
// blocks and the clock's following a second or so behind), rather than coming 170 ms earlier by
// then. A moment the server itself plays late (a stall of its own on a busy machine) moves a beep
// or two until the clock has followed it.
TEST_F(SoundOutWithServer, ALoopsClockFollowsASoundCardThatRunsApart) {
  media::SoundOut::playNewStreamsFaster(1.02);
  auto loop = out()->voice(tone(0.1, 0.5), true);
  media::SoundOut::playNewStreamsFaster(1.0);
  ASSERT_TRUE(armedWithin(*loop, 60s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  loop->play();
  const std::vector<double> off = beepsAgainstClock(*loop, rec, 10, 0.5);
  loop->stop();
  ASSERT_GE(off.size(), 15u);
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::string seen;
  for (double o : off) seen += " " + std::to_string(int(std::lround(o)));
  EXPECT_NEAR(median({off.end() - 5, off.end()}), median({off.begin(), off.begin() + 5}), 30)
      << "each beep, ms after the clock had it:" << seen;
}

// A sink that plays a stream late: an idle null sink (no client holds it to a small latency, as
// a sound card's, which takes back what it took ahead, would be) takes two seconds ahead and plays a
// stream uncorked meanwhile only after them. The voice's clock holds the track's start until then,
// from the server's first reports, rather than running from the uncork and the picture with it.
TEST_F(SoundOutWithServer, AStartTheSinkPlaysLateHoldsItsClockUntilItIsHeard) {
  if (sink_->pipeWire()) GTEST_SKIP() << "PipeWire's null sink takes nothing ahead";
  std::atomic<int> moves{0};  // before the voice, which may tell it until it is gone
  auto loop = out()->voice(tone(0.1, 0.5), true);
  ASSERT_TRUE(armedWithin(*loop, 60s));
  loop->whenClockMoves([&moves] { ++moves; });
  const auto asked = std::chrono::steady_clock::now();
  loop->play();
  // The server's first report of where it plays the stream moves the clock from the uncork.
  ASSERT_TRUE(within(10s, [&moves] { return moves > 0; })) << "the server never said where it plays the stream";
  const std::optional<media::Voice::Timeline> t = loop->timeline();
  ASSERT_TRUE(t && t->running);
  EXPECT_GT(t->zero - asked, 500ms) << "the clock runs from the uncork while the sink plays what it took before";
}

// A voice paused mid-track and played on goes on from where it paused, on its clock too: the
// server's first reports after the uncork may say it does not play the stream yet (its sink takes
// it in again), and the clock is then held where the voice paused until the sink plays it, not put
// back to where the track was first handed to the server (the picture, which follows the clock,
// would jump back to the movie's start). The sink held to a small latency, as a sound card's.
TEST_F(SoundOutWithServer, APausedVoicePlayedOnKeepsItsClockWhereItPaused) {
  Recorder card(server());
  ASSERT_TRUE(card.ok());
  auto v = out()->voice(tone(8), false);
  ASSERT_TRUE(armedWithin(*v, 60s));
  const auto position = [&v] {
    const std::optional<media::Voice::Timeline> t = v->timeline();
    return !t           ? -1h
           : t->running ? std::chrono::steady_clock::now() - t->zero
                        : std::chrono::steady_clock::duration(t->at);
  };
  v->play();
  ASSERT_TRUE(within(20s, [&] { return position() > 2s; })) << "never played";
  v->pause();
  const auto paused = position();
  v->play();
  // Looked at until the clock has gone a second past where the voice paused: the server is asked
  // where it plays the stream every 30 ms while the sink does not play it yet and every 250 ms
  // after, so its reports came meanwhile (a report that finds the clock right moves nothing). It
  // never stands behind that place.
  int behind = 0, looks = 0;
  ASSERT_TRUE(within(20s,
                     [&] {
                       const auto at = position();
                       ++looks;
                       behind += at < paused - 50ms;
                       return at > paused + 1s;
                     }))
      << "the voice never went on: at " << std::chrono::duration_cast<std::chrono::milliseconds>(position()).count()
      << " ms, paused at " << std::chrono::duration_cast<std::chrono::milliseconds>(paused).count() << " ms";
  EXPECT_EQ(behind, 0) << "of " << looks << " looks, the clock stood behind where the voice paused";
  v->stop();
}

}  // namespace
