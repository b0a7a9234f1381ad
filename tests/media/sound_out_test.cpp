// The program's own sound output: the mixing of a track's passes on its own, then voices played
// into a sound server of this test's own (a PulseAudio daemon with one null sink, no sound card),
// whose monitor is recorded and read back. Skipped when pulseaudio is not installed.
#include "media/sound_out.h"

#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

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

TEST(SoundOut, NoServerIsSaidAtOnce) {
  std::string why;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(media::SoundOut::connect("quizhost-test", &why, "unix:/nonexistent/quizhost/native"), nullptr);
  EXPECT_FALSE(why.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

// ---- with a sound server ----------------------------------------------------------------------

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100;  // the recording is read in 10 ms blocks

// A sound server of the test's own: a PulseAudio daemon whose only sink is a null sink.
class NullSink {
 public:
  NullSink() {
    if (access("/usr/bin/pulseaudio", X_OK) != 0) return;
    const std::string run = dir_.file("run"), pulse = run + "/pulse";
    mkdir(run.c_str(), 0700);
    mkdir(pulse.c_str(), 0700);
    TempDir::writeBytes(dir_.file("show.pa"),
                        "load-module module-native-protocol-unix auth-anonymous=1\n"
                        "load-module module-null-sink sink_name=show rate=48000\n"
                        "set-default-sink show\n");
    server_ = "unix:" + pulse + "/native";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
      setenv("PULSE_RUNTIME_PATH", pulse.c_str(), 1);
      setenv("HOME", dir_.path().c_str(), 1);
      const std::string config = dir_.file("show.pa"), log = "--log-target=file:" + dir_.file("pulse.log");
      execl("/usr/bin/pulseaudio", "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n", "-F",
            config.c_str(), log.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Up once it takes a connection.
    for (int i = 0; i < 200 && !out_; ++i) {
      std::this_thread::sleep_for(100ms);
      out_ = media::SoundOut::connect("quizhost-test", nullptr, server_);
    }
  }
  ~NullSink() {
    out_.reset();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  media::SoundOut* out() const { return out_.get(); }
  const std::string& server() const { return server_; }

 private:
  TempDir dir_;
  std::string server_;
  pid_t pid_ = -1;
  std::unique_ptr<media::SoundOut> out_;
};

// Records the null sink's monitor (mono, 44.1 kHz) until destroyed; loud() then tells, per 10 ms
// block, whether something sounded.
class Recorder {
 public:
  explicit Recorder(const std::string& server) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), kBlock * 2};
    rec_ = pa_simple_new(server.c_str(), "quizhost-test", PA_STREAM_RECORD, "show.monitor", "recorder", &format,
                         nullptr, &attr, nullptr);
    if (rec_)
      thread_ = std::thread([this] {
        std::vector<std::int16_t> block(kBlock);
        while (!done_ && pa_simple_read(rec_, block.data(), block.size() * 2, nullptr) == 0) {
          double sum = 0;
          for (std::int16_t s : block) sum += double(s) * s;
          loud_.push_back(std::sqrt(sum / kBlock) > 1000);
          ++blocks_;
        }
      });
  }
  ~Recorder() { stop(); }
  // Whether the recording runs: an idle null sink may take a second or two to pass on its sound.
  bool ok() const {
    for (auto end = std::chrono::steady_clock::now() + 10s; rec_ && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms))
      if (blocks_ > 20) return true;
    return false;
  }
  // Stops and gives the lengths of what sounded, in seconds, in order.
  std::vector<double> stop() {
    if (rec_) {
      done_ = true;
      thread_.join();
      pa_simple_free(rec_);
      rec_ = nullptr;
    }
    std::vector<double> segments;
    int run = 0;
    for (std::size_t i = 0; i <= loud_.size(); ++i) {
      if (i < loud_.size() && loud_[i]) {
        ++run;
      } else if (run > 0) {
        segments.push_back(run / 100.0);
        run = 0;
      }
    }
    return segments;
  }

 private:
  pa_simple* rec_ = nullptr;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::atomic<int> blocks_{0};
  std::vector<bool> loud_;
};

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

bool armedWithin(const media::Voice& v, std::chrono::milliseconds ms) {
  for (auto end = std::chrono::steady_clock::now() + ms; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    if (v.armed()) return true;
  return false;
}

// One sound server for these tests.
class SoundOutWithServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (access("/usr/bin/pulseaudio", X_OK) == 0) sink_ = new NullSink;
  }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
  }
  void SetUp() override {
    if (!sink_) GTEST_SKIP() << "pulseaudio is not installed";
    ASSERT_NE(sink_->out(), nullptr) << "the test's own sound server did not start";
  }
  static media::SoundOut* out() { return sink_->out(); }
  static const std::string& server() { return sink_->server(); }
  static NullSink* sink_;
};
NullSink* SoundOutWithServer::sink_ = nullptr;

TEST_F(SoundOutWithServer, ACueSoundsWholeAndAgainAfterAStop) {
  auto voice = out()->voice(tone(0.4), false);
  ASSERT_TRUE(armedWithin(*voice, 10s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  voice->play();
  std::this_thread::sleep_for(800ms);
  // Heard out: armed again from its start, and played again.
  voice->stop();
  ASSERT_TRUE(armedWithin(*voice, 10s));
  voice->play();
  std::this_thread::sleep_for(800ms);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 2u);
  for (double s : heard) EXPECT_NEAR(s, 0.4, 0.03);
}

TEST_F(SoundOutWithServer, AStopSilencesWhatTheServerHoldsAndAPausePlaysOnLater) {
  // The whole 2 s cue is in the server's buffer as it starts: a stop must silence it all the same,
  // and its next start is from its start again.
  auto cue = out()->voice(tone(2), false);
  ASSERT_TRUE(armedWithin(*cue, 10s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  cue->play();
  std::this_thread::sleep_for(500ms);
  cue->stop();
  std::this_thread::sleep_for(500ms);
  cue->play();
  std::this_thread::sleep_for(2500ms);
  // Paused and played on: the rest of a 1 s tone.
  auto paused = out()->voice(tone(1), false);
  ASSERT_TRUE(armedWithin(*paused, 10s));
  paused->play();
  std::this_thread::sleep_for(400ms);
  paused->pause();
  std::this_thread::sleep_for(600ms);
  paused->play();
  std::this_thread::sleep_for(1500ms);
  const std::vector<double> heard = rec.stop();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_LT(heard[0], 1.5);  // cut by the stop
  EXPECT_NEAR(heard[1], 2.0, 0.03);
  EXPECT_NEAR(heard[2] + heard[3], 1.0, 0.05);
}

TEST_F(SoundOutWithServer, ALoopStartsOverUntilStopped) {
  // 0.2 s of tone every 0.4 s.
  auto loop = out()->voice(tone(0.2, 0.4), true);
  ASSERT_TRUE(armedWithin(*loop, 10s));
  Recorder rec(server());
  ASSERT_TRUE(rec.ok());
  const auto started = std::chrono::steady_clock::now();
  loop->play();
  std::this_thread::sleep_for(1500ms);
  loop->stop();
  const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::this_thread::sleep_for(1000ms);
  const std::vector<double> heard = rec.stop();
  // One pass per 0.4 s while it played (the last may be cut by the stop), none after.
  const auto passes = std::size_t(std::ceil(played / 0.4));
  ASSERT_GE(heard.size(), 3u);
  EXPECT_LE(heard.size(), passes + 1);
  for (std::size_t i = 0; i + 1 < heard.size(); ++i) EXPECT_NEAR(heard[i], 0.2, 0.03) << "pass " << i;
}

}  // namespace
