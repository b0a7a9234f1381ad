// A sound server of a test's own, for tests that listen to the program: PulseAudio, or with
// QUIZHOST_TEST_SOUND_SERVER=pipewire PipeWire as a Debian desktop runs it (pipewire, wireplumber
// with its default configuration, which keeps a stream's mute and volume by the program's name, and
// pipewire-pulse, which answers the PulseAudio protocol). Needs those Debian packages (pulseaudio,
// or pipewire, wireplumber, pipewire-pulse and dbus) and libpulse-simple.
#pragma once

#include <fcntl.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_environment.h"
#include "support/temp_dir.h"
#include "support/wait.h"

// Whether the tests' sound server is PipeWire's (QUIZHOST_TEST_SOUND_SERVER=pipewire).
inline bool testServerIsPipeWire() {
  const char* kind = std::getenv("QUIZHOST_TEST_SOUND_SERVER");
  return kind && std::string(kind) == "pipewire";
}
// Whether the tests' sound server is installed.
inline bool havePulseaudio() {
  if (!testServerIsPipeWire()) return access("/usr/bin/pulseaudio", X_OK) == 0;
  for (const char* tool :
       {"/usr/bin/pipewire", "/usr/bin/wireplumber", "/usr/bin/pipewire-pulse", "/usr/bin/dbus-run-session"})
    if (access(tool, X_OK) != 0) return false;
  return true;
}

// A sound server of the test's own, whose only sink is a null sink, at a socket of its own folder:
// a PulseAudio daemon, or PipeWire's three processes in a session bus of their own (their own
// process group; what WirePlumber keeps lives in the folder, so it outlasts a kill, as a desktop's
// does). Killed, it can be started again at the same socket.
class NullSink {
 public:
  NullSink() {
    const std::string run = dir_.file("run"), pulse = run + "/pulse";
    mkdir(run.c_str(), 0700);
    mkdir(pulse.c_str(), 0700);
    TempDir::writeBytes(dir_.file("show.pa"),
                        "load-module module-native-protocol-unix auth-anonymous=1\n"
                        "load-module module-null-sink sink_name=show rate=48000\n"
                        "set-default-sink show\n");
    TempDir::writeBytes(dir_.file("bare.pa"), "load-module module-native-protocol-unix auth-anonymous=1\n");
    server_ = "unix:" + pulse + "/native";
  }
  ~NullSink() {
    if (pid_ > 0) {
      if (pipeWire_)
        kill(-pid_, SIGKILL);  // the daemons and their bus: nothing of theirs is kept for later
      else
        kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Starts the daemon; true once it takes a stream. Without its sink it takes connections and no
  // stream (as a desktop's server does while it starts, before its sinks are loaded), until
  // addSink(); true once it answers.
  bool start(bool withSink = true) {
    if (pipeWire_) return startPipeWire(withSink);
    const std::string run = dir_.file("run");
    const testsupport::ChildEnvironment env{
        {"XDG_RUNTIME_DIR", run}, {"PULSE_RUNTIME_PATH", run + "/pulse"}, {"HOME", dir_.path()}};
    std::vector<std::string> args = {"pulseaudio",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--disallow-exit",
                                     "-n",
                                     "-F",
                                     dir_.file(withSink ? "show.pa" : "bare.pa"),
                                     "--log-target=file:" + dir_.file("pulse.log")};
    if (posix_spawn(&pid_, "/usr/bin/pulseaudio", nullptr, nullptr, testsupport::cStrings(args).data(), env.envp()) !=
        0)
      pid_ = -1;
    if (!withSink) return within(std::chrono::seconds(60), [this] { return pactl("info"); });
    return takesAStream();
  }
  // Whether the server takes a stream (tried until it does, a minute at most).
  bool takesAStream() const {
    return within(std::chrono::seconds(60), [this] {
      const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
      pa_simple* s = pa_simple_new(server_.c_str(), "quizhost-test", PA_STREAM_PLAYBACK, nullptr, "probe", &format,
                                   nullptr, nullptr, nullptr);
      if (s) pa_simple_free(s);
      return s != nullptr;
    });
  }
  // PipeWire: the daemon, then its session manager and its PulseAudio server, as a desktop's
  // session starts them, in a session bus of their own. Without the sink it has only the dummy
  // output PipeWire keeps when it has no device, and takes streams all the same.
  bool startPipeWire(bool withSink) {
    const std::string run = dir_.file("run");
    const testsupport::ChildEnvironment env{{"XDG_RUNTIME_DIR", run},
                                            {"PIPEWIRE_RUNTIME_DIR", run},
                                            {"HOME", dir_.path()},
                                            {"DISPLAY", ""},
                                            {"PULSE_SERVER", ""}};
    TempDir::writeBytes(dir_.file("session.sh"),
                        "pipewire >\"$HOME/pipewire.log\" 2>&1 &\n"
                        "sleep 0.3\n"
                        "wireplumber >\"$HOME/wireplumber.log\" 2>&1 &\n"
                        "pipewire-pulse >\"$HOME/pipewire-pulse.log\" 2>&1 &\n"
                        "wait\n");
    std::vector<std::string> args = {"dbus-run-session", "--", "sh", dir_.file("session.sh")};
    // Its own session and process group (kill9 reaches them all), with no signal blocked that the
    // test's process blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    // Its output to a file: a test that crashes leaves the session running, and it must not hold
    // the test runner's pipe open.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, dir_.file("session.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&pid_, "/usr/bin/dbus-run-session", &files, &attr, testsupport::cStrings(args).data(),
                    env.envp()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (!within(std::chrono::seconds(60), [this] { return pactl("info"); })) return false;
    return !withSink || (addSink() && takesAStream());
  }
  // PipeWire: its session manager keeps, as from an earlier show, a mute for the streams of the
  // program of this name (it puts it on each new stream of it). Before start().
  void keepMuteFor(const std::string& appName) {
    if (!pipeWire_) return;
    const std::string state = dir_.path() + "/.local/state/wireplumber";
    std::system(("mkdir -p '" + state + "'").c_str());
    TempDir::writeBytes(state + "/restore-stream",
                        "[restore-stream]\nOutput/Audio:application.name:" + appName + ":mute=true\n");
  }
  // Loads the null sink into a daemon started without it.
  bool addSink() {
    // PipeWire makes the sink a moment after it answers.
    return pactl("load-module module-null-sink sink_name=show rate=48000") &&
           within(std::chrono::seconds(60), [this] { return pactl("set-default-sink show"); });
  }
  // As a crash ends it: no goodbye to its clients.
  void kill9() {
    kill(pipeWire_ ? -pid_ : pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::string& server() const { return server_; }
  bool pipeWire() const { return pipeWire_; }
  // How far ahead of what it plays the sink has taken its sound now, as the server tells any
  // client (pactl's "Latency:"), in ms; -1 when it does not say.
  double sinkLatencyMs() const {
    FILE* f = popen(("pactl -s '" + server_ + "' list sinks 2>/dev/null").c_str(), "r");
    if (!f) return -1;
    double ms = -1;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      double usec = 0;
      if (std::sscanf(line, " Latency: %lf usec", &usec) == 1) ms = usec / 1000;
    }
    pclose(f);
    return ms;
  }

 private:
  bool pactl(const std::string& command) const {
    return std::system(("pactl -s '" + server_ + "' " + command + " >/dev/null 2>&1").c_str()) == 0;
  }

  TempDir dir_;
  std::string server_;
  pid_t pid_ = -1;
  bool pipeWire_ = testServerIsPipeWire();
};

// Records a null sink's monitor (mono, 44.1 kHz) until stopped, telling per 10 ms block whether
// something sounded. A block is its place in the recording: mark() says how far it has got, so
// that a test can tell what was heard after a moment of its own.
class Recorder {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBlock = kRate / 100;
  explicit Recorder(const std::string& server) {
    using namespace std::chrono_literals;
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
          std::lock_guard<std::mutex> lock(mutex_);
          loud_.push_back(std::sqrt(sum / kBlock) > 1000);
          readAt_.push_back(std::chrono::steady_clock::now());
        }
      });
  }
  ~Recorder() { stop(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  // Whether the recording runs: an idle null sink may take a second or two to pass on its sound.
  bool ok() const {
    return rec_ && within(std::chrono::seconds(60), [this] { return seconds() > 0.2; });
  }
  // The seconds recorded so far.
  double seconds() const { return mark() / 100.0; }
  // The blocks recorded so far.
  std::size_t mark() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loud_.size();
  }
  // Whether anything sounded in the blocks from one mark to another.
  bool heardBetween(std::size_t from, std::size_t to) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = from; i < to && i < loud_.size(); ++i)
      if (loud_[i]) return true;
    return false;
  }
  // How long after the mark something first sounded, in milliseconds; -1 while nothing has.
  int firstHeardAfter(std::size_t from) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = from; i < loud_.size(); ++i)
      if (loud_[i]) return int(i - from) * 10;
    return -1;
  }
  // When each sound began, on the steady clock: when the recording had its first block (less the
  // block's length). The monitor passes on what the sink plays as it plays it, and the recording
  // comes a steady few milliseconds after that, so sounds compare with each other, not with what
  // the program takes to be heard.
  std::vector<std::chrono::steady_clock::time_point> onsets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::chrono::steady_clock::time_point> out;
    for (std::size_t i = 0; i < loud_.size(); ++i)
      if (loud_[i] && (i == 0 || !loud_[i - 1])) out.push_back(readAt_[i] - std::chrono::milliseconds(10));
    return out;
  }
  // The lengths of what has sounded and ended, in seconds, in order.
  std::vector<double> heard() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return segments(false);
  }
  // Waits (generously) until n sounds have ended.
  std::vector<double> waitForSounds(std::size_t n) const {
    within(std::chrono::seconds(60), [&] { return heard().size() >= n; });
    return heard();
  }
  // Waits until `more` seconds more have been recorded.
  void recordOn(double more) const {
    const double until = seconds() + more;
    within(std::chrono::seconds(60), [&] { return seconds() >= until; });
  }
  // Stops, and gives the lengths of what sounded, in seconds, in order.
  std::vector<double> stop() {
    if (rec_) {
      done_ = true;
      thread_.join();
      pa_simple_free(rec_);
      rec_ = nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return segments(true);
  }

 private:
  std::vector<double> segments(bool withLast) const {
    std::vector<double> out;
    int run = 0;
    for (bool loud : loud_) {
      if (loud) {
        ++run;
      } else if (run > 0) {
        out.push_back(run / 100.0);
        run = 0;
      }
    }
    if (withLast && run > 0) out.push_back(run / 100.0);
    return out;
  }

  pa_simple* rec_ = nullptr;
  std::thread thread_;
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::vector<bool> loud_;
  std::vector<std::chrono::steady_clock::time_point> readAt_;
};
