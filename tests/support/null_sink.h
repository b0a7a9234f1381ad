// A sound server of a test's own, for tests that listen to the program: needs pulseaudio
// (Debian's package) and libpulse-simple.
#pragma once

#include <pulse/simple.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "support/wait.h"

inline bool havePulseaudio() { return access("/usr/bin/pulseaudio", X_OK) == 0; }

// A sound server of the test's own: a PulseAudio daemon whose only sink is a null sink, at a socket
// of its own folder. Killed, it can be started again at the same socket.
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
    server_ = "unix:" + pulse + "/native";
  }
  ~NullSink() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Starts the daemon; true once it takes a stream.
  bool start() {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string run = dir_.file("run");
      setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
      setenv("PULSE_RUNTIME_PATH", (run + "/pulse").c_str(), 1);
      setenv("HOME", dir_.path().c_str(), 1);
      const std::string config = dir_.file("show.pa"), log = "--log-target=file:" + dir_.file("pulse.log");
      execl("/usr/bin/pulseaudio", "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n", "-F",
            config.c_str(), log.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return within(std::chrono::seconds(20), [this] {
      const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
      pa_simple* s = pa_simple_new(server_.c_str(), "quizhost-test", PA_STREAM_PLAYBACK, nullptr, "probe", &format,
                                   nullptr, nullptr, nullptr);
      if (s) pa_simple_free(s);
      return s != nullptr;
    });
  }
  // As a crash ends it: no goodbye to its clients.
  void kill9() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::string& server() const { return server_; }

 private:
  TempDir dir_;
  std::string server_;
  pid_t pid_ = -1;
};
