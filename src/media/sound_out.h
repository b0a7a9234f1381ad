// The program's own sound output: movies' sound tracks (swf_sound.h) played through the sound
// server (PulseAudio, or PipeWire's PulseAudio server), not through the Flash player. A track is
// handed to the server ahead of its start, so a start is only an uncork: the sound begins within a few milliseconds of
// the click, and a busy GUI thread, a busy player page or a starved process cannot cut it. Plain C++: no Qt.
//
// One connection runs its own thread (the client library's threaded main loop): it is made there,
// never on the caller's thread, and made again by itself when the server goes away or was not
// there yet. Each movie control with a track has a Voice of it, one stream of the server, which
// moves to the new connection when the server comes back. A Voice is driven from one thread (the
// GUI's); its stream is fed from the connection's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/swf_sound.h"

namespace media {

// Frames of the track's sound from frame `from` on (a looping track counts on across its passes),
// written to out (interleaved stereo, room for `frames` frames). A looping track starts over every
// loopFrames, and a sound that outlasts loopFrames is mixed with the next pass (the newest
// kMaxPasses passes). Returns the frames written: fewer than asked once a track played once
// has ended.
inline constexpr int kMaxPasses = 16;
std::size_t renderTrack(const SoundTrack& track, bool loop, std::uint64_t from, std::int16_t* out, std::size_t frames);

class SoundOut;

// One movie control's sound: a stream of the server, armed (corked, the track's start in the
// server's buffer) until it plays.
class Voice {
 public:
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  // Sounds on from where it is; an armed voice from the track's start.
  void play();
  // Sounds as a movie that has played for `at` already: from that far into the track (a looping
  // track counts on across its passes), the time counted on until its stream can sound; a track
  // played once that is over by then sounds nothing.
  void playFrom(std::chrono::milliseconds at);
  // Paused as a movie that has played for `at` and stands still there: silent (its stream stays
  // corked, the track from there handed to the server), and play() goes on from there.
  void holdAt(std::chrono::milliseconds at);
  // Silent at once; play() goes on from there.
  void pause();
  // Silent at once, and armed again from the track's start.
  void stop();
  // Muted, it goes on as it would (playing, pausing, stopping) and nothing of it is heard;
  // unmuted, it is heard from where it is. A new stream (the server came back) keeps the setting.
  void mute(bool on);
  // Where the track stands on its clock, once it has been started: while it plays, the moment its
  // frame 0 is (or was, or would have been) heard, on the steady clock, as the server tells where
  // it plays the stream (its sink's latency included; the clock moves in steps of a few
  // milliseconds to follow it, and whenClockMoves says so); paused, how far it has come. nullopt while it is armed. A
  // start made while the connection is down counts from the start's moment all the same: the stream joins the track
  // where it is by then, unless it comes within kWholeStart, when the track is heard whole from its start and its clock
  // moves by that much. A start made while its stream is being made is held at the track's start (not running, at 0,
  // streamWait: for how much longer at most) and heard whole once the stream is up; the clock then runs from that
  // moment (whenClockMoves tells it), or from the start's moment once the wait is over.
  struct Timeline {
    bool running = false;
    std::chrono::steady_clock::time_point zero;
    std::chrono::microseconds at{};
    std::chrono::milliseconds streamWait{};
  };
  std::optional<Timeline> timeline() const;
  static constexpr std::chrono::milliseconds kWholeStart{60};
  // f is told when the clock moves by itself: a start held for its stream is heard, or the clock
  // follows where the server plays the sound. On the
  // connection's thread, with the client library's lock held: it must not call back into the
  // output, and a voice destroyed is told nothing more.
  void whenClockMoves(std::function<void()> f);
  // Whether the stream is up with the track's start handed to the server (a start is then heard
  // at once).
  bool armed() const;
  // Whether the voice has no stream now (the connection is down): it is silent until the
  // connection is back. On the new one a voice that was heard (playing, or paused) goes on from
  // where it is by then, one whose start was asked for meanwhile joins its track where it has come by then,
  // and any other is armed again.
  bool lost() const;

 private:
  friend class SoundOut;
  struct Impl;
  explicit Voice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class SoundOut {
 public:
  // Starts connecting to the sound server and returns at once: the connection is made on the
  // connection's thread. server as PULSE_SERVER would name it, empty for the usual one
  // (PULSE_SERVER, then the user's daemon); a daemon is never started. An attempt the server does
  // not answer within timeoutMs is given up. A server that is not there, goes away or does not
  // answer is tried again, after 0.1 s at first and at most every second. Null, with why, only when
  // the client library cannot start.
  static std::unique_ptr<SoundOut> open(const std::string& appName, std::string* why = nullptr,
                                        const std::string& server = {}, int timeoutMs = 3000);
  // As open, then waits (up to timeoutMs) for the first attempt: null, with why, when it found no
  // server. Not for the GUI thread.
  static std::unique_ptr<SoundOut> connect(const std::string& appName, std::string* why, const std::string& server = {},
                                           int timeoutMs = 3000);
  ~SoundOut();
  SoundOut(const SoundOut&) = delete;
  SoundOut& operator=(const SoundOut&) = delete;
  // Whether the connection is up.
  bool ok() const;
  // Whether a connection has been up since it was opened (it may be down now, being made again).
  bool found() const;
  // f is called once, as the first connection is up: on the connection's thread (with the client
  // library's lock held: it must not call back into the output), or at once on the caller's when
  // one has been up already.
  void whenFound(std::function<void()> f);
  // Why the last attempt failed or the last connection ended; empty while none has.
  std::string problem() const;
  // Whether the connection is up and every voice has its stream up with its track handed over
  // (armed, or sounding on): a start is then only an uncork. What a test waits for after the
  // server came back, rather than a time.
  bool voicesReady() const;
  // A voice of the track, armed. loop: it starts over every loopFrames (a track without
  // loopFrames plays once). The track may be empty (a voice that sounds nothing).
  std::unique_ptr<Voice> voice(std::shared_ptr<const SoundTrack> track, bool loop);

  // For tests: the next time the server asks a voice for more sound, the connection's thread
  // answers only after `ms`, as a process starved of the processor for that long would (every
  // output's; nothing else of the connection runs meanwhile).
  static void starveNextRequest(std::chrono::milliseconds ms);
  // For tests: the streams made from now on play `by` times as fast as their tracks' rate (1.001:
  // 0.1 % fast), as a sound card whose clock runs that much faster than the processor's plays them.
  static void playNewStreamsFaster(double by);
  // For tests: while on, the streams of new voices are made and not yet asked of the server, as a
  // server slow to make a stream would keep them; off, those held are asked for.
  void holdNewStreams(bool on);
  // For tests: the uncorks sent to the server so far, every voice's (a start heard, however short).
  static std::uint64_t uncorksSent();

  struct Impl;

 private:
  explicit SoundOut(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace media
