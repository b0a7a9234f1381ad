// The movie sound tests' sound server (a null sink of their own), made once a process before any
// test (sound_test.cpp registers it), its address in the environment before the first thread and
// up before the program's sound output is made; with QUIZHOST_TEST_SERVER_LATER=1 the output is
// made first, finds no server and keeps trying, and a test starts the server itself.
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "gui/movie/sound.h"
#include "media/sound_out.h"
#include "support/null_sink.h"
#include "support/wait.h"

// Whether the program's sound output has found a server (on a machine without a sound card it is
// given before that, its voices waiting silent).
inline bool soundServerFound() {
  const media::SoundOut* out = gui::movie::movieSoundOut();
  return out && out->found();
}

class SoundServer : public ::testing::Environment {
 public:
  // Before the first thread (main runs it: sound_test.cpp registers it): the server's address in
  // PULSE_SERVER, where the program's sound output and the tests' recorder look for it.
  static void placeAddress() {
    if (!havePulseaudio()) return;
    sink_ = std::make_unique<NullSink>();
    setenv("PULSE_SERVER", sink_->server().c_str(), 1);
  }
  void SetUp() override {
    if (!sink_) return;
    if (qEnvironmentVariableIntValue("QUIZHOST_TEST_SERVER_LATER") == 1) {
      gui::movie::openMovieSound();
      return;
    }
    if (!startSink()) return;
    gui::movie::openMovieSound();
    // Before any test makes the application: no event loop yet.
    (void)within(std::chrono::seconds(20), [] { return soundServerFound(); });
  }
  void TearDown() override {
    keeper_.reset();
    sink_.reset();
  }
  static NullSink* sink() { return sink_.get(); }
  // Starts the server (again, once a test killed it), with a client that holds its sink to a small
  // latency, as a desktop's sound card plays: an idle null sink takes two seconds ahead, and plays
  // a stream uncorked meanwhile only after them (the program's clock then holds its picture at the
  // start, as it should, but every test would wait that long for its first sound).
  static bool startSink() {
    keeper_.reset();
    if (!sink_->start()) return false;
    keeper_ = std::make_unique<Recorder>(sink_->server());
    return true;
  }

 private:
  static inline std::unique_ptr<NullSink> sink_;
  static inline std::unique_ptr<Recorder> keeper_;
};
