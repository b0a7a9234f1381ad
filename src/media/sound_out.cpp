#include "media/sound_out.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace media {

std::size_t renderTrack(const SoundTrack& track, bool loop, std::uint64_t from, std::int16_t* out, std::size_t frames) {
  const std::uint64_t n = track.frames(), every = track.loopFrames;
  if (!loop || every == 0) {
    if (from >= n) return 0;
    const std::size_t k = std::size_t(std::min<std::uint64_t>(frames, n - from));
    std::copy_n(track.samples.data() + 2 * from, 2 * k, out);
    return k;
  }
  std::fill_n(out, 2 * frames, std::int16_t(0));
  if (n == 0 || frames == 0) return frames;
  // The passes that sound within [from, end): each starts at p * every and lasts n frames.
  const std::uint64_t end = from + frames;
  const std::uint64_t last = (end - 1) / every;
  std::uint64_t first = from < n ? 0 : (from - n) / every + 1;
  // A frame hears the newest kMaxPasses passes begun by then: pass p up to (p + kMaxPasses) * every.
  if (from / every + 1 > std::uint64_t(kMaxPasses)) first = std::max(first, from / every + 1 - kMaxPasses);
  std::vector<std::int32_t> sum(2 * frames, 0);
  for (std::uint64_t p = first; p <= last; ++p) {
    const std::uint64_t start = p * every;
    const std::uint64_t a = std::max(start, from), b = std::min({start + n, end, (p + kMaxPasses) * every});
    if (a >= b) continue;
    const std::int16_t* src = track.samples.data() + 2 * (a - start);
    std::int32_t* dst = sum.data() + 2 * (a - from);
    for (std::uint64_t i = 0; i < 2 * (b - a); ++i) dst[i] += src[i];
  }
  for (std::size_t i = 0; i < 2 * frames; ++i)
    out[i] = std::int16_t(std::clamp<std::int32_t>(sum[i], std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
  return frames;
}

namespace {

constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo
// A track played once is handed to the server whole when it is this long or shorter (so a busy
// process cannot cut it); a longer one is fed as it plays, this much ahead.
constexpr std::size_t kOnceAheadBytes = 2u << 20;  // about 12 s
// A looping track is fed as it plays, this much ahead, topped up every tenth of a second: it drops
// out only when the connection's thread, or the server, is kept from running for longer than that.
// On two cores kept busy by other work both have been, for over a second (an intro came in three
// pieces with 1 s ahead); 2 s holds through that, for about 350 kB a looping voice.
constexpr std::size_t kLoopAheadBytes = 2 * kTrackRate * kFrameBytes;  // 2 s
// The server asks for more sound whenever this much of a stream's buffer has played, and plays its
// sink, or runs its graph, that often (PA_STREAM_EARLY_REQUESTS): a start, an uncork of sound that
// is in the server's buffer already, is heard within about that time. Without it the server sets
// its latency by the whole buffer: PulseAudio ran its sink 1.8 s behind, and PipeWire its graph at
// its largest period (2048 samples), so that a cue came 24 to 153 ms after its click there.
constexpr std::size_t kRequestBytes = kTrackRate * kFrameBytes / 100;  // 10 ms
// Frames rendered at a time.
constexpr std::size_t kChunkFrames = 8192;
// A server that is not there (or went away, or does not answer) is tried again after the first
// wait, each wait twice the one before, up to the last: a server started again is found within a
// second, so that a cue started in the meantime is still heard (a hidden cue is given up half a
// second after its length).
constexpr int kFirstRetryMs = 100;
constexpr int kLastRetryMs = 1000;
// A start asked for while its stream is being made, on a connection that is up, waits for it this
// long at most and is then heard whole, its clock moved to the moment it is heard (a new stream
// takes PipeWire a few hundred milliseconds, and an intro would lose its first notes); a stream
// that comes later still joins its track where it has come by then.
constexpr auto kStreamWait = std::chrono::milliseconds(1000);

// The server tells where a playing stream is heard (what it has taken of the stream, less what its
// sink holds), and a voice's clock follows it: each report gives the moment the track's frame 0 is
// heard. A server that takes a stream a period at a time (PipeWire takes its graph's quantum at
// once) tells it taken up to a period ahead of where it is heard, so the clock goes by the late
// side of the last kHeardReports (the second latest: one report answered late, on a busy machine,
// does not move it), and moves there once that lies kClockStep or a quarter of the reports' spread
// from the clock. The clock then stays still while the two agree: the picture, which follows the
// clock, is moved only when the sound has really moved away from it (a sound card whose clock runs
// apart from the processor's, a sink whose latency changed, a server that played late).
constexpr int kHeardReports = 6;
constexpr auto kClockStep = std::chrono::milliseconds(4);
constexpr auto kTimingEvery = std::chrono::milliseconds(250);
// How soon the server is asked again about a stream uncorked and not played yet.
constexpr auto kTimingWhileHeldBack = std::chrono::milliseconds(30);
// How much later than the clock two reports in a row must find the sound for the clock to move
// back at once rather than by the last reports' late side.
constexpr auto kFastStep = std::chrono::milliseconds(20);

// SoundOut::starveNextRequest: how long the next request of the server waits for its answer.
std::atomic<int> starvedMs{0};
// SoundOut::playNewStreamsFaster.
std::atomic<double> streamSpeed{1.0};

// SoundOut::uncorksSent.
std::atomic<std::uint64_t> uncorks{0};

// The client library's lock, held while the program's thread touches the connection or a stream
// (its callbacks run on the connection's thread with the lock held).
class Lock {
 public:
  explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Lock() { pa_threaded_mainloop_unlock(loop_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

}  // namespace

struct SoundOut::Impl {
  pa_threaded_mainloop* loop = nullptr;
  std::string appName, server;
  int answerMs = 0;
  // The connection, or the attempt under way or waiting for its turn; made on the connection's
  // thread only.
  pa_context* context = nullptr;
  // The next attempt, or the deadline of the one under way.
  pa_time_event* timer = nullptr;
  // The next making again of the voices whose streams the server ended while the connection
  // stayed (a server that takes connections before its sinks are loaded, as one starting does,
  // fails the streams asked for meanwhile), and its wait: the first, then twice the last, at most
  // the last of the connection's.
  pa_time_event* remakeTimer = nullptr;
  bool remakeDue = false;
  int remakeMs = kFirstRetryMs;
  enum class Timer { Off, Attempt, Deadline } timerIs = Timer::Off;
  int retryMs = kFirstRetryMs;
  bool timedOut = false, ended = false;
  int ends = 0;  // attempts failed and connections ended
  std::atomic<bool> up{false}, found{false};
  std::string why;
  std::vector<Voice::Impl*> voices;
  // Told once, as the first connection is up (whenFound).
  std::function<void()> onFound;
  // What the server is asked of the voices' streams (their mute and volume, sinkInputInfo), in the
  // order asked: it answers in that order. muteSent: the voice's mute requests sent by then.
  struct Query {
    std::uint32_t index;
    unsigned muteSent;
  };
  std::deque<Query> queries;
  // Said in the log once a connection: a new stream the server muted.
  bool saidMuted = false;
  // holdNewStreams: streams are made but not asked of the server.
  bool streamsHeld = false;

  ~Impl() {
    if (!loop) return;
    pa_threaded_mainloop_stop(loop);
    if (timer) pa_threaded_mainloop_get_api(loop)->time_free(timer);
    if (remakeTimer) pa_threaded_mainloop_get_api(loop)->time_free(remakeTimer);
    retire();
    pa_threaded_mainloop_free(loop);
  }

  // The rest of this runs on the connection's thread (or with its lock held).

  void retire() {
    if (!context) return;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    queries.clear();  // a context that ends answers nothing more
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
  }

  void restartTimer(Timer what, int ms) {
    timerIs = what;
    pa_context_rttime_restart(context, timer, pa_rtclock_now() + pa_usec_t(ms) * PA_USEC_PER_MSEC);
  }

  // A fresh context, its connection made when the timer says.
  bool prepare() {
    retire();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, appName.c_str());
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), appName.c_str(), props);
    pa_proplist_free(props);
    if (!context) return false;
    pa_context_set_state_callback(context, &Impl::stateChanged, this);
    return true;
  }

  void attempt() {
    timedOut = ended = false;
    pa_context* c = context;
    if (pa_context_connect(c, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      if (!ended) end(pa_strerror(pa_context_errno(c)));
      return;
    }
    // A server that takes the connection and never answers is given up after answerMs.
    if (!ended) restartTimer(Timer::Deadline, answerMs);
  }

  // The attempt failed or the connection ended: voices are silent until the next one is up.
  void end(std::string reason) {
    ended = true;
    ++ends;
    up = false;
    why = std::move(reason);
    for (Voice::Impl* v : voices) voiceLost(v);
    const int wait = retryMs;
    retryMs = std::min(retryMs * 2, kLastRetryMs);
    restartTimer(Timer::Attempt, wait);
    pa_threaded_mainloop_signal(loop, 0);
  }

  void ready() {
    timerIs = Timer::Off;
    pa_context_rttime_restart(context, timer, PA_USEC_INVALID);
    retryMs = remakeMs = kFirstRetryMs;
    saidMuted = false;
    up = true;
    why.clear();
    if (!found.exchange(true) && onFound) std::exchange(onFound, nullptr)();
    // A sink coming (the server's own starting, a device plugged in) is when failed streams can be
    // made: told by the server at once. A change of a voice's stream may be a mute the server put
    // on it (serverEvent).
    pa_context_set_subscribe_callback(context, &Impl::serverEvent, this);
    pa_operation* o =
        pa_context_subscribe(context,
                             pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER |
                                                    PA_SUBSCRIPTION_MASK_SINK_INPUT),
                             nullptr, nullptr);
    if (o) pa_operation_unref(o);
    for (Voice::Impl* v : voices) voiceMoved(v);
    pa_threaded_mainloop_signal(loop, 0);
  }

  static void stateChanged(pa_context* c, void* self) {
    auto* i = static_cast<Impl*>(self);
    if (c != i->context || i->ended) return;
    const pa_context_state_t state = pa_context_get_state(c);
    if (state == PA_CONTEXT_READY) return i->ready();
    if (PA_CONTEXT_IS_GOOD(state)) return;
    i->end(i->timedOut ? std::string("the sound server does not answer")
                       : std::string(pa_strerror(pa_context_errno(c))));
  }

  static void timerFired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* i = static_cast<Impl*>(self);
    const Timer what = i->timerIs;
    i->timerIs = Timer::Off;
    if (what == Timer::Attempt) {
      if (i->prepare()) i->attempt();
    } else if (what == Timer::Deadline && !i->ended) {
      i->timedOut = true;
      pa_context_disconnect(i->context);  // ends the attempt (its state callback says so)
      if (!i->ended) i->end("the sound server does not answer");
    }
  }

  // A voice's stream failed or was ended by the server: the voices without a stream that works
  // are made again after the wait, unless the connection ends first (its return makes them all).
  void remakeSoon() {
    if (remakeDue) return;
    remakeDue = true;
    pa_context_rttime_restart(context, remakeTimer, pa_rtclock_now() + pa_usec_t(remakeMs) * PA_USEC_PER_MSEC);
    remakeMs = std::min(remakeMs * 2, kLastRetryMs);
  }
  static void serverEvent(pa_context* c, pa_subscription_event_type_t t, std::uint32_t index, void* self) {
    auto* i = static_cast<Impl*>(self);
    if (c != i->context) return;
    const auto facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK, type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
      if (type != PA_SUBSCRIPTION_EVENT_REMOVE)
        for (Voice::Impl* v : i->voices) voiceChanged(v, index);
      return;
    }
    if (!i->remakeDue) return;
    if (!(facility == PA_SUBSCRIPTION_EVENT_SINK && type == PA_SUBSCRIPTION_EVENT_NEW) &&
        facility != PA_SUBSCRIPTION_EVENT_SERVER)
      return;
    i->remakeMs = kFirstRetryMs;
    pa_context_rttime_restart(c, i->remakeTimer, pa_rtclock_now());
  }
  static void remakeFired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* i = static_cast<Impl*>(self);
    i->remakeDue = false;
    if (!i->up) return;
    for (Voice::Impl* v : i->voices)
      if (voiceBroken(v)) voiceMoved(v);
  }

  // The server's answer about a voice's stream: what it holds, then the end of the answer.
  static void sinkInputInfo(pa_context* c, const pa_sink_input_info* info, int eol, void* self) {
    auto* i = static_cast<Impl*>(self);
    if (c != i->context || i->queries.empty()) return;
    if (eol != 0) {
      i->queries.pop_front();
      return;
    }
    const Query q = i->queries.front();
    for (Voice::Impl* v : i->voices) voiceHeld(v, q, *info);
  }

  static void voiceLost(Voice::Impl* v);
  static void voiceMoved(Voice::Impl* v);
  static bool voiceBroken(const Voice::Impl* v);
  static void voiceChanged(Voice::Impl* v, std::uint32_t index);
  static void voiceReleased(Voice::Impl* v);
  static void voiceHeld(Voice::Impl* v, const Query& q, const pa_sink_input_info& info);
};

struct Voice::Impl {
  using Clock = std::chrono::steady_clock;
  std::shared_ptr<SoundOut::Impl> out;
  std::shared_ptr<const SoundTrack> track;
  bool loop = false;
  pa_stream* stream = nullptr;
  std::size_t ahead = 0;      // bytes kept in the server's buffer
  std::uint64_t next = 0;     // the next frame to hand to the server
  std::uint64_t fedFrom = 0;  // the frame the server's buffer begins with (since the last arming)
  bool sounding = false;      // asked to play
  bool uncorked = false;      // playing in the server
  bool started = false;       // played since it was last armed
  // Asked to be muted: what it hands the server from then on is silence (the server's own mute is
  // never used: a server may keep it for the program and put it on its next streams).
  bool muted = false;
  unsigned muteSent = 0;    // requests sent to the server to unmute the stream (SoundOut::Impl::Query)
  bool serverSeen = false;  // the server has answered what it holds of this stream
  // A start asked for while the stream was being made on a connection that is up: heard whole once
  // it is up, within kStreamWait of the start, its clock held at the track's start till then.
  bool waitsForStream = false;
  std::function<void()> clockMoved;  // Voice::whenClockMoves
  // Where the track is in time, once it has sounded (or was told where it is, playFrom): while it
  // sounds, when its frame 0 was (or would have been) heard; paused, how far it had come. A new
  // stream (the server came back) hands the track over from there (alignDue) rather than from its
  // start, and a pause corked on the server's buffer goes on from there (resumes).
  bool timed = false;
  Clock::time_point origin;
  Clock::duration heldAt{};
  bool alignDue = false, resumes = false;
  bool heardSince = false;  // uncorked since its start: a new stream joins it where it is
  // Where the server said the track's frame 0 is heard, less where the clock has it, at its last
  // reports since the clock last moved (followServer).
  std::vector<Clock::duration> heardOff;
  Clock::time_point timingAsked;               // askTiming
  pa_time_event* timingTimer = nullptr;        // askTimingIn
  std::optional<Clock::time_point> lastHeard;  // the last report's moment of frame 0 (followServer)
  std::vector<std::int16_t> buffer;

  ~Impl() {
    Lock lock(out->loop);
    drop();
    std::erase(out->voices, this);
  }

  // A stream of the connection, corked, its track's start handed over as soon as it is up.
  void open() {
    const pa_sample_spec format{PA_SAMPLE_S16LE, std::uint32_t(std::lround(kTrackRate * streamSpeed.load())), 2};
    stream = pa_stream_new(out->context, "movie", &format, nullptr);
    if (!stream) return out->remakeSoon();
    pa_stream_set_state_callback(stream, &Impl::stateChanged, this);
    pa_stream_set_write_callback(stream, &Impl::wanted, this);
    pa_stream_set_latency_update_callback(stream, &Impl::timingCame, this);
    if (!out->streamsHeld) connect();
  }
  // Asks the server for the stream made (open).
  void connect() {
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(ahead);
    // Played the moment it is uncorked, whatever is buffered by then.
    attr.prebuf = 0;
    attr.minreq = std::uint32_t(kRequestBytes);
    attr.fragsize = std::uint32_t(-1);
    // Unmuted from its start: PulseAudio then restores no mute of its own. PipeWire's session manager
    // may still put one it keeps for the program's name on the stream once it is up (one an older
    // version of the program left it, or a volume control), which serverHolds undoes.
    // Its timing asked for by itself and interpolated between the server's reports (followServer),
    // and free to go back: the sink's latency is counted only while the stream plays, so that the
    // time it tells steps back by that much at an uncork.
    const int flags = PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS | PA_STREAM_START_UNMUTED |
                      PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC;
    serverSeen = false;
    if (pa_stream_connect_playback(stream, nullptr, &attr, pa_stream_flags_t(flags), nullptr, nullptr) < 0)
      out->remakeSoon();
  }
  void unmuteOnServer() {
    ++muteSent;
    pa_operation_unref_if(
        pa_context_set_sink_input_mute(out->context, pa_stream_get_index(stream), 0, nullptr, nullptr));
  }
  // A mute asked for or taken back: what the server holds from the track's place on is handed over
  // again, silent or not (a voice that sounds goes on from there at once).
  void remute() {
    if (!up() || alignDue) return;
    uncorked = false;
    handOverFrom(started ? framesNow() : 0);
  }
  // Asks the server what it holds of the stream (serverHolds has its answer).
  void askServer() {
    if (!up()) return;
    const std::uint32_t index = pa_stream_get_index(stream);
    out->queries.push_back({index, muteSent});
    pa_operation* o = pa_context_get_sink_input_info(out->context, index, &SoundOut::Impl::sinkInputInfo, out.get());
    if (o)
      pa_operation_unref(o);
    else
      out->queries.pop_back();
  }
  // What the server holds of the stream, answered after the voice's last unmute request. A mute on
  // the server's side (a setting it keeps for the program's name and puts on each new stream of
  // it, as PipeWire's session manager does, or a change in a volume control) would silence the
  // show: it is undone, and said in the log (once a connection for a new stream's, each time for
  // one that was heard). The volume is the server's and the user's.
  void serverHolds(const pa_sink_input_info& info) {
    const bool seen = std::exchange(serverSeen, true);
    if (!info.mute) return;
    if (seen || !std::exchange(out->saidMuted, true))
      std::fprintf(stderr,
                   "quizhost: the sound server muted a movie's sound (a setting it keeps for this program, or its "
                   "volume control); unmuted it again\n");
    unmuteOnServer();
  }

  void drop() {
    if (timingTimer) pa_threaded_mainloop_get_api(out->loop)->time_free(std::exchange(timingTimer, nullptr));
    if (!stream) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
  }

  // On a new connection. A voice that was heard (playing, or paused since) goes on from where it is
  // now: what it would have sounded meanwhile is not made up for, and a track played once that has
  // ended meanwhile sounds nothing more. A start asked for while there was no stream joins its
  // track where it has come by then (from its start within kWholeStart); anything else is armed
  // again from its start.
  void moveTo() {
    drop();
    uncorked = false;
    resumes = waitsForStream = false;
    alignDue = started && timed;
    if (!alignDue) {
      next = fedFrom = 0;
      if (!sounding) started = heardSince = false;
    }
    open();
  }

  // How far the track has come, in frames (a looping track counts on across its passes).
  std::uint64_t framesNow() const {
    const Clock::duration at = sounding ? Clock::now() - origin : heldAt;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
    return us <= 0 ? 0 : std::uint64_t(us) * kTrackRate / 1'000'000;
  }
  // The server's buffer begins with the frame the track has come to; a start not heard yet that
  // is no more than kWholeStart late is heard whole, from the track's start.
  void align() {
    alignDue = false;
    const std::uint64_t at = framesNow();
    next = fedFrom = !heardSince && at < std::uint64_t(kTrackRate) * Voice::kWholeStart.count() / 1000 ? 0 : at;
  }

  bool up() const { return stream && pa_stream_get_state(stream) == PA_STREAM_READY; }

  // Whether the track's start is in the server's buffer: all of a track played once (up to
  // `ahead`), `ahead` of a loop.
  bool handedOver() const {
    const std::uint64_t n = track->frames();
    const std::uint64_t left = loop ? std::numeric_limits<std::uint64_t>::max() : n > fedFrom ? n - fedFrom : 0;
    return up() && !alignDue && next - fedFrom >= std::min<std::uint64_t>(left, ahead / kFrameBytes);
  }
  // A start is made once the track's start has been handed over (a voice started before its
  // stream was up), so that a busy process cannot leave a gap in it.
  void startIfReady() {
    if (!sounding || uncorked || !handedOver()) return;
    // A start whose stream came up late joins its track where it is by now, rather than heard
    // from the top behind its clock (and the movie's picture, which follows the clock); one that
    // waited for its stream within kStreamWait is heard whole (its clock held meanwhile).
    const bool whole = waitsForStream && !resumes && Clock::now() - origin <= kStreamWait;
    if (timed && !resumes && !whole && Clock::now() - origin - framesToTime(fedFrom) > Voice::kWholeStart)
      return handOverFrom(framesNow());
    cork(false);
    heardSince = true;
    // From the track's start, or from where it was paused, or from where it had come (the server's
    // first reports, within a tenth of a second, put the clock where the sink has it heard).
    origin = Clock::now() - (resumes ? heldAt : framesToTime(fedFrom));
    heardOff.clear();
    lastHeard.reset();
    uncorked = timed = true;
    resumes = false;
    if (std::exchange(waitsForStream, false) && clockMoved) clockMoved();
  }
  // A report of the server's on the stream: while it plays, where the server says its sound is
  // heard (what it has taken of the stream, less what its sink still holds: the sink's latency)
  // at the moment it answered gives the moment the track's frame 0 is heard. The report itself,
  // not the client library's interpolation between reports, which drifts by tens of milliseconds
  // on PipeWire. The clock follows the server's word (kClockStep, kHeardReports), and says so
  // (clockMoved).
  void followServer() {
    if (!sounding || !uncorked || !up()) return;
    const pa_timing_info* t = pa_stream_get_timing_info(stream);
    // A report from before a flush or a cork, or a stream run dry (a track played once that has
    // ended), tells nothing of the track's place.
    if (!t || t->write_index_corrupt || t->read_index_corrupt || t->read_index > t->write_index) return;
    // The moment the server took its figures: with the server on this machine (one clock), the
    // report's own timestamp, so that the reply's way back and a connection thread kept from running
    // before this callback are not taken for a sound played late; else half the round trip ago.
    const Clock::time_point answered =
        Clock::now() -
        std::chrono::microseconds(t->synchronized_clocks ? pa_timeval_age(&t->timestamp) : t->transport_usec);
    const auto sinkLatency = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(t->sink_usec));
    // The frame of the track the server plays next: what was handed over, less what it still holds.
    const std::uint64_t held = (t->write_index - t->read_index) / kFrameBytes;
    const std::uint64_t playsNext = next > held ? next - held : 0;
    if (!t->playing) {
      // Uncorked and not played yet: a sink still playing out what it took earlier (one that no
      // client held to a small latency takes seconds ahead) plays the stream only after that. The
      // frame the server plays next (where a start handed the track over, or where a pause left
      // it) is heard no sooner than the sink's latency from now: the clock is held there, and the
      // server asked again soon, until it plays.
      const Clock::time_point soonest = answered + sinkLatency - framesToTime(playsNext);
      askTimingIn(kTimingWhileHeldBack);
      if (soonest - origin >= kClockStep) {
        origin = soonest;
        heardOff.clear();
        if (clockMoved) clockMoved();
      }
      return;
    }
    const double rate = pa_stream_get_sample_spec(stream)->rate;
    const double heard = double(playsNext) - double(t->sink_usec) * rate / 1e6;
    const Clock::time_point zero =
        answered - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(heard / kTrackRate));
    // Heard later than the clock has it by kFastStep or more at two reports in a row: the server
    // plays the stream late (a sink still playing out what it took before, a stall of its own),
    // and the picture, which follows the clock, would run ahead of the sound meanwhile. The clock
    // moves back at once, to the earlier of the two, and the server is asked again soon while it
    // is late.
    const bool lateTwice = lastHeard && zero - origin >= kFastStep && *lastHeard - origin >= kFastStep;
    lastHeard = zero;
    if (lateTwice) {
      origin = std::min(zero, *std::exchange(lastHeard, std::nullopt));
      heardOff.clear();
      askTimingIn(kTimingWhileHeldBack);
      if (clockMoved) clockMoved();
      return;
    }
    heardOff.push_back(zero - origin);
    if (heardOff.size() < std::size_t(kHeardReports)) return;
    if (heardOff.size() > std::size_t(kHeardReports)) heardOff.erase(heardOff.begin());
    std::vector<Clock::duration> sorted = heardOff;
    std::sort(sorted.begin(), sorted.end());
    const Clock::duration off = sorted[kHeardReports - 2], spread = sorted.back() - sorted.front();
    const Clock::duration step = std::max<Clock::duration>(kClockStep, spread / 4);
    if (off < step && off > -step) return;
    origin += off;
    heardOff.clear();
    if (clockMoved) clockMoved();
  }
  // Held at the track's start while a start waits for its stream: for how much longer at most.
  Clock::duration streamWaitLeft() const {
    if (!waitsForStream || !sounding || uncorked) return {};
    return std::max(Clock::duration{}, kStreamWait - (Clock::now() - origin));
  }
  static Clock::duration framesToTime(std::uint64_t frames) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(frames * 1'000'000 / kTrackRate));
  }
  // Corked, what the server holds dropped, and the track from `frame` on handed over again at once
  // (the server asks for the rest of its buffer as the flush reaches it).
  void handOverFrom(std::uint64_t frame) {
    cork(true);
    pa_operation_unref_if(pa_stream_flush(stream, nullptr, nullptr));
    alignDue = false;
    next = fedFrom = frame;
    feed(ahead);
  }
  // Hands up to bytes of the track, from `next` on, to the server.
  void feed(std::size_t bytes) {
    if (alignDue) align();
    for (std::size_t frames = bytes / kFrameBytes; frames > 0;) {
      const std::size_t want = std::min(frames, kChunkFrames);
      buffer.resize(2 * want);
      const std::size_t got = renderTrack(*track, loop, next, buffer.data(), want);
      if (muted) std::fill_n(buffer.begin(), 2 * got, std::int16_t(0));
      if (got == 0 || pa_stream_write(stream, buffer.data(), got * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        break;
      next += got;
      frames = got < want ? 0 : frames - got;
    }
    startIfReady();
  }
  void cork(bool on) {
    if (!on) ++uncorks;
    pa_operation_unref_if(pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr));
  }
  static void pa_operation_unref_if(pa_operation* o) {
    if (o) pa_operation_unref(o);
  }

  static void stateChanged(pa_stream* st, void* self) {
    auto* v = static_cast<Impl*>(self);
    const pa_stream_state_t state = pa_stream_get_state(st);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) return v->out->remakeSoon();
    if (state == PA_STREAM_READY) v->out->remakeMs = kFirstRetryMs;
    v->askServer();
    v->startIfReady();
  }
  static void timingCame(pa_stream*, void* self) { static_cast<Impl*>(self)->followServer(); }
  static void wanted(pa_stream*, std::size_t bytes, void* self) {
    if (const int ms = starvedMs.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    auto* v = static_cast<Impl*>(self);
    v->feed(bytes);
    v->askTiming();
  }
  // The server reports a stream's timing by itself, often after an uncork and then seldom (every
  // second and a half): a playing voice asks it every kTimingEvery, so that its clock follows the
  // sound within a second or two.
  void askTiming() {
    const Clock::time_point now = Clock::now();
    if (!sounding || !uncorked || now - timingAsked < kTimingEvery) return;
    timingAsked = now;
    pa_operation_unref_if(pa_stream_update_timing_info(stream, nullptr, nullptr));
  }
  // Asks the server for the stream's timing once `in` has passed (a stream it does not play yet
  // asks for more requests none).
  void askTimingIn(std::chrono::milliseconds in) {
    const pa_usec_t at = pa_rtclock_now() + pa_usec_t(in.count()) * PA_USEC_PER_MSEC;
    if (!timingTimer)
      timingTimer = pa_context_rttime_new(out->context, at, &Impl::timingTimerFired, this);
    else
      pa_context_rttime_restart(out->context, timingTimer, at);
  }
  static void timingTimerFired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* v = static_cast<Impl*>(self);
    if (v->up() && v->sounding && v->uncorked)
      pa_operation_unref_if(pa_stream_update_timing_info(v->stream, nullptr, nullptr));
  }
};

Voice::Voice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Voice::~Voice() = default;

void Voice::play() {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  if (!v.sounding && v.timed)
    v.origin = Impl::Clock::now() - v.heldAt;  // on from where it was paused
  else if (!v.sounding && !v.timed) {
    v.origin = Impl::Clock::now();  // a start: the track's clock runs from now, heard or not yet
    // unless its stream, being made, comes within kStreamWait: it is then heard whole from then.
    v.waitsForStream =
        v.out->up && v.stream &&
        (pa_stream_get_state(v.stream) == PA_STREAM_CREATING || pa_stream_get_state(v.stream) == PA_STREAM_UNCONNECTED);
  }
  v.sounding = v.started = v.timed = true;
  v.startIfReady();
}

void Voice::playFrom(std::chrono::milliseconds at) {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  v.sounding = v.started = v.timed = true;
  v.origin = Impl::Clock::now() - at;
  v.uncorked = v.resumes = v.waitsForStream = false;
  if (v.up())
    v.handOverFrom(v.framesNow());
  else
    v.alignDue = true;  // once its stream is up
}

void Voice::holdAt(std::chrono::milliseconds at) {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  v.started = v.timed = v.resumes = true;
  v.sounding = v.uncorked = v.waitsForStream = false;
  v.heldAt = at;
  if (v.up())
    v.handOverFrom(v.framesNow());
  else
    v.alignDue = true;  // once its stream is up
}

void Voice::pause() {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  // Held at its start while it waits for its stream: nothing of it has been heard.
  if (v.sounding && v.timed)
    v.heldAt = v.streamWaitLeft() > Impl::Clock::duration{} ? Impl::Clock::duration{} : Impl::Clock::now() - v.origin;
  v.sounding = false;
  if (!v.uncorked) return;
  v.uncorked = false;
  v.resumes = true;
  v.cork(true);
}

void Voice::stop() {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  v.sounding = v.uncorked = v.resumes = v.alignDue = v.waitsForStream = false;
  if (!v.started) return;  // still armed from its start
  v.started = v.timed = v.heardSince = false;
  v.heldAt = {};
  if (!v.up()) {
    v.next = v.fedFrom = 0;
    return;
  }
  v.handOverFrom(0);
}

void Voice::mute(bool on) {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  if (std::exchange(v.muted, on) != on) v.remute();
}

std::optional<Voice::Timeline> Voice::timeline() const {
  const Impl& v = *impl_;
  Lock lock(v.out->loop);
  if (!v.started || !v.timed) return std::nullopt;
  if (const auto left = v.streamWaitLeft(); left > Impl::Clock::duration{})
    return Timeline{false, {}, {}, std::chrono::ceil<std::chrono::milliseconds>(left)};
  if (v.sounding) return Timeline{true, v.origin, {}};
  return Timeline{false, {}, std::chrono::duration_cast<std::chrono::microseconds>(v.heldAt)};
}

bool Voice::armed() const {
  const Impl& v = *impl_;
  Lock lock(v.out->loop);
  return !v.started && v.handedOver();
}

bool Voice::lost() const {
  const Impl& v = *impl_;
  Lock lock(v.out->loop);
  return !v.stream || !PA_STREAM_IS_GOOD(pa_stream_get_state(v.stream));
}

void Voice::whenClockMoves(std::function<void()> f) {
  Impl& v = *impl_;
  Lock lock(v.out->loop);
  v.clockMoved = std::move(f);
}

void SoundOut::Impl::voiceLost(Voice::Impl* v) {
  v->drop();
  v->uncorked = v->waitsForStream = false;
}

void SoundOut::Impl::voiceReleased(Voice::Impl* v) {
  if (v->stream && pa_stream_get_state(v->stream) == PA_STREAM_UNCONNECTED) v->connect();
}

void SoundOut::Impl::voiceChanged(Voice::Impl* v, std::uint32_t index) {
  if (v->up() && pa_stream_get_index(v->stream) == index) v->askServer();
}

void SoundOut::Impl::voiceHeld(Voice::Impl* v, const Query& q, const pa_sink_input_info& info) {
  if (v->up() && info.index == q.index && pa_stream_get_index(v->stream) == q.index && v->muteSent == q.muteSent)
    v->serverHolds(info);
}

void SoundOut::Impl::voiceMoved(Voice::Impl* v) { v->moveTo(); }

bool SoundOut::Impl::voiceBroken(const Voice::Impl* v) {
  if (!v->stream) return true;
  const pa_stream_state_t state = pa_stream_get_state(v->stream);
  return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

SoundOut::SoundOut(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
SoundOut::~SoundOut() = default;

std::unique_ptr<SoundOut> SoundOut::open(const std::string& appName, std::string* why, const std::string& server,
                                         int timeoutMs) {
  auto impl = std::make_shared<Impl>();
  impl->appName = appName;
  impl->server = server;
  impl->answerMs = timeoutMs;
  impl->loop = pa_threaded_mainloop_new();
  if (!impl->loop || !impl->prepare() ||
      !(impl->timer = pa_context_rttime_new(impl->context, PA_USEC_INVALID, &Impl::timerFired, impl.get())) ||
      !(impl->remakeTimer = pa_context_rttime_new(impl->context, PA_USEC_INVALID, &Impl::remakeFired, impl.get())) ||
      pa_threaded_mainloop_start(impl->loop) < 0) {
    if (why) *why = "the sound client could not start";
    return nullptr;
  }
  // The first attempt at once, on the connection's thread.
  Lock lock(impl->loop);
  impl->restartTimer(Impl::Timer::Attempt, 0);
  return std::unique_ptr<SoundOut>(new SoundOut(std::move(impl)));
}

std::unique_ptr<SoundOut> SoundOut::connect(const std::string& appName, std::string* why, const std::string& server,
                                            int timeoutMs) {
  std::unique_ptr<SoundOut> out = open(appName, why, server, timeoutMs);
  if (!out) return nullptr;
  Impl& i = *out->impl_;
  Lock lock(i.loop);
  while (!i.up && i.ends == 0) pa_threaded_mainloop_wait(i.loop);
  if (i.up) return out;
  if (why) *why = i.why;
  return nullptr;
}

bool SoundOut::ok() const { return impl_->up; }

bool SoundOut::found() const { return impl_->found; }

void SoundOut::whenFound(std::function<void()> f) {
  {
    Lock lock(impl_->loop);
    if (!impl_->found) {
      impl_->onFound = std::move(f);
      return;
    }
  }
  f();
}

std::string SoundOut::problem() const {
  Lock lock(impl_->loop);
  return impl_->why;
}

void SoundOut::starveNextRequest(std::chrono::milliseconds ms) { starvedMs = int(ms.count()); }

void SoundOut::playNewStreamsFaster(double by) { streamSpeed = by; }

std::uint64_t SoundOut::uncorksSent() { return uncorks; }

void SoundOut::holdNewStreams(bool on) {
  Lock lock(impl_->loop);
  impl_->streamsHeld = on;
  if (on || !impl_->up) return;
  for (Voice::Impl* v : impl_->voices) Impl::voiceReleased(v);
}

bool SoundOut::voicesReady() const {
  Lock lock(impl_->loop);
  return impl_->up &&
         std::all_of(impl_->voices.begin(), impl_->voices.end(), [](const Voice::Impl* v) { return v->handedOver(); });
}

std::unique_ptr<Voice> SoundOut::voice(std::shared_ptr<const SoundTrack> track, bool loop) {
  if (!track) track = std::make_shared<SoundTrack>();
  auto v = std::make_unique<Voice::Impl>();
  v->out = impl_;
  v->loop = loop && track->loopFrames > 0;
  const std::size_t bytes = track->frames() * kFrameBytes;
  v->ahead = v->loop ? kLoopAheadBytes : std::clamp<std::size_t>(bytes, 4096, kOnceAheadBytes);
  v->track = std::move(track);
  Lock lock(impl_->loop);
  impl_->voices.push_back(v.get());
  // Without a connection the stream is made once one is up.
  if (impl_->up) v->open();
  return std::unique_ptr<Voice>(new Voice(std::move(v)));
}

}  // namespace media
