#include "media/swf_sound.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace media {

namespace {

constexpr std::size_t kMaxTrackFrames = std::size_t(kTrackRate) * kMaxTrackSeconds;

// Tag codes read here.
enum Tag : int {
  kEnd = 0,
  kShowFrame = 1,
  kDefineButton = 7,
  kDoAction = 12,
  kDefineSound = 14,
  kStartSound = 15,
  kDefineButtonSound = 17,
  kSoundStreamHead = 18,
  kSoundStreamBlock = 19,
  kPlaceObject2 = 26,
  kDefineButton2 = 34,
  kDefineSprite = 39,
  kSoundStreamHead2 = 45,
  kDoInitAction = 59,
  kPlaceObject3 = 70,
  kDoAbc = 72,
  kDoAbc2 = 82,
  kStartSound2 = 89,
};

// Tags that make or may make a sound. A stream head alone does not: authoring tools write one in
// many silent movies.
bool isSoundTag(int code) {
  switch (code) {
    case kDefineSound:
    case kStartSound:
    case kDefineButtonSound:
    case kSoundStreamBlock:
    case kStartSound2:
      return true;
    default:
      return false;
  }
}

// Little-endian fields read from one tag's data, never past its end: a read past it marks the
// reader failed and gives zeros.
struct Reader {
  ByteView d;
  std::size_t at = 0;
  bool ok = true;
  bool need(std::size_t n) {
    if (!ok || n > d.size() - at) ok = false;
    return ok;
  }
  unsigned u8() { return need(1) ? d[at++] : 0; }
  unsigned u16() {
    if (!need(2)) return 0;
    const unsigned v = d[at] | unsigned(d[at + 1]) << 8;
    at += 2;
    return v;
  }
  int s16() { return int(std::int16_t(std::uint16_t(u16()))); }
  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | std::uint32_t(u16()) << 16;
  }
  void skip(std::size_t n) {
    if (need(n)) at += n;
  }
  ByteView rest() const { return ok ? d.subspan(at) : ByteView{}; }
};

// Bits read from the most significant down, as SWF packs them.
struct BitReader {
  ByteView d;
  std::size_t bit = 0;
  std::size_t left() const { return d.size() * 8 - bit; }
  unsigned get(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((d[bit >> 3] >> (7 - (bit & 7))) & 1);
    return v;
  }
};

// Calls f(code, its data) for every tag of d from `at` up to End (see eachTagIn).
template <class F>
bool eachTagData(ByteView d, std::size_t at, F&& f) {
  return eachTagIn(
      d, at, [&](int code, std::size_t, std::size_t data, std::size_t len) { return f(code, d.subspan(data, len)); });
}

// An action list holding only Stop, Play and End. stopped follows them in order (the last wins);
// false for any other action (and for a list cut short).
bool onlyStopAndPlay(ByteView actions, bool& stopped) {
  for (std::size_t at = 0; at < actions.size(); ++at) {
    switch (actions[at]) {
      case 0x00:
        return true;
      case 0x06:
        stopped = false;
        break;
      case 0x07:
        stopped = true;
        break;
      default:
        return false;
    }
  }
  return false;
}

// A DefineButton's action list: after its records, each a flags byte (0 ends them), a character,
// a depth and a matrix.
std::optional<ByteView> buttonActions(ByteView d) {
  if (d.size() < 2) return std::nullopt;
  BitReader b{d, 16};  // after the button's id
  while (b.left() >= 8) {
    if (b.get(8) == 0) return d.subspan(b.bit / 8);
    if (b.left() < 32) return std::nullopt;
    b.get(32);                              // character, depth
    for (int part = 0; part < 2; ++part) {  // scale, then rotation: a flag and two fields
      if (b.left() < 1) return std::nullopt;
      if (!b.get(1)) continue;
      if (b.left() < 5) return std::nullopt;
      const int n = int(b.get(5));
      if (b.left() < std::size_t(2 * n)) return std::nullopt;
      b.get(n), b.get(n);
    }
    if (b.left() < 5) return std::nullopt;
    const int n = int(b.get(5));
    if (b.left() < std::size_t(2 * n)) return std::nullopt;
    b.get(n), b.get(n);
    b.bit = (b.bit + 7) / 8 * 8;
  }
  return std::nullopt;
}

// Why a tag means the movie's sound is the player's (a script that could start, stop or move a
// sound, a sound played outside the main timeline); empty when it does not.
std::string scriptIn(int code, ByteView d, bool inSprite) {
  bool stopped = false;
  switch (code) {
    case kDoAction:
      return onlyStopAndPlay(d, stopped) ? "" : "a script";
    case kDoInitAction:
    case kDoAbc:
    case kDoAbc2:
      return "a script";
    case kPlaceObject2:
    case kPlaceObject3:
      return !d.empty() && (d[0] & 0x80) ? "a script on a placed object" : "";
    case kDefineButton: {
      const std::optional<ByteView> actions = buttonActions(d);
      return actions && !actions->empty() && (*actions)[0] == 0x00 ? "" : "a button's script";
    }
    case kDefineButton2:
      return d.size() >= 5 && (d[3] | d[4]) == 0 ? "" : "a button's script";
    case kDefineButtonSound:
      return "a button's sound";
    default:
      return inSprite && isSoundTag(code) ? "a sound inside a sprite" : "";
  }
}

// A sound's format byte: codec, rate, sample size, channels.
struct Format {
  int codec = 0;
  double rate = kTrackRate;
  bool sixteen = true;
  int channels = 1;
};

Format formatOf(unsigned b) {
  static const double rates[] = {5512.5, 11025, 22050, 44100};
  return {int(b >> 4), rates[(b >> 2) & 3], (b & 2) != 0, (b & 1) ? 2 : 1};
}

// Decoded sound at its own rate: interleaved samples of one or two channels.
struct Pcm {
  double rate = kTrackRate;
  int channels = 1;
  std::vector<std::int16_t> samples;
  // The most decoded, in seconds: longer than any track, or than the part of it that is heard.
  double seconds = kMaxTrackSeconds + 1;
  // Decoding stopped at the cap, so the sound may go on beyond these samples.
  bool cut = false;
  std::size_t frames() const { return samples.size() / std::size_t(channels); }
  // The cap in sample frames, at the sound's rate.
  std::size_t cap() const { return std::size_t(rate * seconds); }
};

// The samples uncompressed data of `bytes` bytes holds, up to out's cap.
std::size_t rawSamples(const Format& f, std::size_t bytes, const Pcm& out) {
  const std::size_t frames = bytes / (f.sixteen ? 2 : 1) / std::size_t(f.channels);
  return std::min(frames, out.cap()) * std::size_t(f.channels);
}

// Uncompressed samples: 8-bit unsigned or 16-bit little-endian signed (format 0 is the writer's
// byte order, little-endian on every machine that writes these movies). A partial sample at the
// end is left out. Appended to what out holds (a stream's blocks, one after another): room grows
// by at least half again, never by one block's samples only, which would copy all the samples
// before it for every block.
void decodeRaw(ByteView d, const Format& f, Pcm& out) {
  const std::size_t bytes = f.sixteen ? 2 : 1;
  std::size_t n = d.size() / bytes / std::size_t(f.channels);
  const std::size_t room = out.cap() - std::min(out.cap(), out.frames());
  if (n > room) n = room, out.cut = true;
  n *= std::size_t(f.channels);
  std::vector<std::int16_t>& v = out.samples;
  if (v.size() + n > v.capacity()) v.reserve(std::max(v.size() + n, v.capacity() + v.capacity() / 2));
  for (std::size_t i = 0; i < n; ++i)
    v.push_back(f.sixteen ? std::int16_t(std::uint16_t(d[2 * i] | d[2 * i + 1] << 8))
                          : std::int16_t((int(d[i]) - 128) * 256));
}

// ADPCM as movies store it: a 2-bit code size (2-5 bits a sample), then packets of 4096 sample
// frames, each channel's first sample (16 bits) and step index (6 bits), then 4095 codes a
// channel, interleaved. Each code adds or takes off a share of the step (its magnitude bits from
// the highest count the step, half of it, a quarter..., and the next smaller share is always
// added), and moves the step index by the code size's table. False when the data holds no
// packet (and none was wanted: a sound already decoded up to the cap is not damaged).
bool decodeAdpcm(ByteView d, const Format& f, Pcm& out) {
  static const int steps[89] = {
      7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
      31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
      130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
      544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
      2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
      9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  static const int moves2[] = {-1, 2};
  static const int moves3[] = {-1, -1, 2, 4};
  static const int moves4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
  static const int moves5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
  static const int* const moves[] = {moves2, moves3, moves4, moves5};
  if (d.empty()) return false;
  BitReader b{d};
  const int bits = int(b.get(2)) + 2;
  const int* move = moves[bits - 2];
  const unsigned sign = 1u << (bits - 1);
  const std::size_t ch = std::size_t(f.channels);
  const std::size_t cap = out.cap();
  int sample[2] = {0, 0}, index[2] = {0, 0};
  bool any = false;
  while (b.left() >= 22 * ch) {
    if (out.frames() >= cap) {
      out.cut = true;
      break;
    }
    any = true;
    for (std::size_t c = 0; c < ch; ++c) {
      sample[c] = int(std::int16_t(std::uint16_t(b.get(16))));
      index[c] = int(b.get(6));
      out.samples.push_back(std::int16_t(sample[c]));
    }
    for (int n = 1; n < 4096 && b.left() >= std::size_t(bits) * ch; ++n) {
      for (std::size_t c = 0; c < ch; ++c) {
        const unsigned code = b.get(bits);
        int step = steps[std::min(index[c], 88)];
        int diff = 0;
        for (unsigned k = sign >> 1; k; k >>= 1, step >>= 1)
          if (code & k) diff += step;
        diff += step;
        sample[c] = std::clamp(code & sign ? sample[c] - diff : sample[c] + diff, -32768, 32767);
        index[c] = std::clamp(index[c] + move[code & (sign - 1)], 0, 88);
        out.samples.push_back(std::int16_t(sample[c]));
      }
    }
  }
  return any || out.cut;
}

// MP3 frames decoded by libmpg123: all of a sound's data fed at once (a stream's blocks one after
// another), then decoded to 16-bit samples at the frames' own rate and channels. The frames are
// decoded as they are, without gapless trimming: the movie says itself how many samples to skip.
class Mp3 {
 public:
  Mp3() {
    // Once, before the first handle (needed by older versions of the library only).
    static const bool ready = mpg123_init() == MPG123_OK;
    if (ready) h_ = mpg123_new(nullptr, nullptr);
    if (!h_) return;
    mpg123_param(h_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(h_);
    const long* rates = nullptr;
    std::size_t n = 0;
    mpg123_rates(&rates, &n);
    for (std::size_t i = 0; i < n; ++i) mpg123_format(h_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h_) != MPG123_OK) {
      mpg123_delete(h_);
      h_ = nullptr;
    }
  }
  ~Mp3() {
    if (h_) mpg123_delete(h_);
  }
  Mp3(const Mp3&) = delete;
  Mp3& operator=(const Mp3&) = delete;

  bool feed(ByteView d) {
    fed_ += d.size();
    return h_ && (d.empty() || mpg123_feed(h_, d.data(), d.size()) == MPG123_OK);
  }

  // Decodes all that was fed into out, skipping its first `skip` sample frames; false when the
  // data is damaged or holds no frame.
  bool decode(Pcm& out, std::size_t skip) {
    if (!h_) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<std::int16_t> buf(16384);
    while (true) {
      std::size_t done = 0;
      const int r = mpg123_read(h_, buf.data(), buf.size() * sizeof buf[0], &done);
      if (r == MPG123_NEW_FORMAT) {
        long nr = 0;
        int nc = 0;
        mpg123_getformat(h_, &nr, &nc, &encoding);
        // The rate or channels changing within a sound: not a sound this program can play.
        if ((rate && (nr != rate || nc != channels)) || (nc != 1 && nc != 2)) return false;
        rate = nr, channels = nc;
        out.rate = double(rate);
        out.channels = channels;
        // A long sound: room for all of it at the first frame's bit rate, so that it is not
        // copied over and over as it grows.
        mpg123_frameinfo info{};
        if (out.samples.empty() && mpg123_info(h_, &info) == MPG123_OK && info.bitrate > 0) {
          const double seconds = double(fed_) * 8 / (info.bitrate * 1000.0) * 1.05;
          if (seconds > 10)
            out.samples.reserve(std::min(out.cap(), std::size_t(seconds * out.rate)) * std::size_t(channels));
        }
        continue;
      }
      if (r != MPG123_OK && r != MPG123_NEED_MORE && r != MPG123_DONE) return false;
      const std::size_t got = done / sizeof buf[0];
      if (got && channels) {
        const std::size_t skipped = std::min(skip * std::size_t(channels), got);
        skip -= skipped / std::size_t(channels);
        out.samples.insert(out.samples.end(), buf.begin() + std::ptrdiff_t(skipped), buf.begin() + std::ptrdiff_t(got));
        if (out.frames() >= out.cap()) {
          out.cut = true;
          break;
        }
      }
      if (r != MPG123_OK) break;
    }
    return channels != 0;
  }

 private:
  mpg123_handle* h_ = nullptr;
  std::size_t fed_ = 0;
};

// What could not be rendered faithfully: the first reason wins.
struct Outcome {
  std::string why;
  void fail(std::string w) {
    if (why.empty()) why = std::move(w);
  }
  bool failed() const { return !why.empty(); }
};

std::optional<std::string> unsupported(int codec) {
  switch (codec) {
    case 0:
    case 1:
    case 2:
    case 3:
      return std::nullopt;
    case 4:
    case 5:
    case 6:
      return "a Nellymoser sound";
    case 11:
      return "a Speex sound";
    default:
      return "a sound of unknown format " + std::to_string(codec);
  }
}

// Decodes data of format f (appended to out, so a stream's blocks follow one another); false
// with a reason in `o` when it cannot.
bool decode(ByteView d, const Format& f, Pcm& out, Outcome& o) {
  if (auto why = unsupported(f.codec)) {
    o.fail(*why);
    return false;
  }
  out.rate = f.rate;
  out.channels = f.channels;
  if (f.codec == 0 || f.codec == 3) {
    decodeRaw(d, f, out);
    return true;
  }
  if (f.codec == 1) {
    if (decodeAdpcm(d, f, out)) return true;
    o.fail("damaged ADPCM sound data");
    return false;
  }
  // MP3: the samples to skip (the encoder's delay), then the frames.
  Reader r{d};
  const int seek = r.s16();
  Mp3 mp3;
  if (r.ok && mp3.feed(r.rest()) && mp3.decode(out, std::size_t(std::max(0, seek)))) return true;
  o.fail("damaged MP3 sound data");
  return false;
}

// A DefineSound's sound, decoded when first started and kept while the timeline is laid out.
struct Sound {
  Format format;
  std::uint32_t sampleCount = 0;
  ByteView data;
  std::optional<Pcm> pcm;
};

struct Envelope {
  std::uint32_t at;  // in 44.1 kHz sample frames from the sound's start
  int left, right;   // 0..32768
};

// One sound as it sounds in the track: from `start` (track frames), for `frames`, read from pcm
// at in..out (44.1 kHz positions), `loops` times, under the envelope.
struct Voice {
  int id = -1;
  const Pcm* pcm = nullptr;
  std::size_t start = 0;
  std::size_t frames = 0;
  std::size_t in = 0, length = 0;  // one pass over the sound, in track frames
  std::vector<Envelope> envelope;
  std::size_t end() const { return start + frames; }
};

// The sound's length at the track's rate.
std::size_t trackFrames(const Pcm& p) {
  if (p.frames() == 0) return 0;
  return std::size_t(std::ceil(double(p.frames()) * kTrackRate / p.rate));
}

// The envelope's levels at position t: linear between its points, held before the first and
// after the last. seg: the point at or before t, kept by the caller as t grows.
std::pair<int, int> levelsAt(const std::vector<Envelope>& e, std::size_t t, std::size_t& seg) {
  while (seg + 1 < e.size() && t >= e[seg + 1].at) ++seg;
  const Envelope& a = e[seg];
  if (t <= a.at || seg + 1 == e.size()) return {a.left, a.right};
  const Envelope& b = e[seg + 1];
  const double k = double(t - a.at) / double(b.at - a.at);
  return {int(a.left + (b.left - a.left) * k), int(a.right + (b.right - a.right) * k)};
}

// Adds what the voice sounds in a block of the track (from `block` to `blockEnd`) to mix, which
// holds that block: resampled by linear interpolation (a sound at the track's rate is copied),
// mono to both channels.
void mixVoice(const Voice& v, std::size_t block, std::size_t blockEnd, std::int32_t* mix) {
  const Pcm& p = *v.pcm;
  const std::size_t n = p.frames();
  if (n == 0 || v.length == 0) return;
  const std::size_t from = std::max(block, v.start), to = std::min(blockEnd, v.end());
  const std::size_t ch = std::size_t(p.channels), right = ch - 1;
  const bool copy = p.rate == kTrackRate;
  const double step = p.rate / kTrackRate;
  std::size_t seg = 0;
  for (std::size_t t = from - v.start, end = to - v.start; t < end; ++t) {
    const std::size_t x = v.in + t % v.length;
    int lr[2];
    if (copy) {
      if (x >= n) continue;
      lr[0] = p.samples[x * ch], lr[1] = p.samples[x * ch + right];
    } else {
      const double pos = double(x) * step;
      const std::size_t i = std::size_t(pos);
      if (i >= n) continue;
      const double k = pos - double(i);
      const std::size_t j = std::min(i + 1, n - 1);
      for (std::size_t c = 0; c < 2; ++c) {
        const double a = p.samples[i * ch + c * right], b = p.samples[j * ch + c * right];
        lr[c] = int(std::floor(a + (b - a) * k + 0.5));
      }
    }
    if (!v.envelope.empty()) {
      const auto [l, r] = levelsAt(v.envelope, t, seg);
      lr[0] = int(std::int64_t(lr[0]) * l / 32768);
      lr[1] = int(std::int64_t(lr[1]) * r / 32768);
    }
    std::int32_t* out = mix + 2 * (v.start + t - block);
    out[0] += lr[0], out[1] += lr[1];
  }
}

// A StartSound's SOUNDINFO.
struct SoundInfo {
  bool syncStop = false, noMultiple = false;
  std::optional<std::uint32_t> in, out;
  unsigned loops = 1;
  std::vector<Envelope> envelope;
};

std::optional<SoundInfo> readSoundInfo(Reader& r) {
  SoundInfo s;
  const unsigned flags = r.u8();
  s.syncStop = flags & 0x20;
  s.noMultiple = flags & 0x10;
  if (flags & 0x01) s.in = r.u32();
  if (flags & 0x02) s.out = r.u32();
  if (flags & 0x04) s.loops = std::max(1u, r.u16());
  if (flags & 0x08) {
    const unsigned points = r.u8();
    for (unsigned i = 0; i < points && r.ok; ++i) {
      Envelope e;
      e.at = r.u32();
      e.left = int(std::min(r.u16(), 32768u));
      e.right = int(std::min(r.u16(), 32768u));
      // Points out of order are kept in order: a later point never moves back in time.
      if (!s.envelope.empty()) e.at = std::max(e.at, s.envelope.back().at);
      s.envelope.push_back(e);
    }
  }
  if (!r.ok) return std::nullopt;
  return s;
}

// The main timeline laid out: every sound it starts, where, and where it stops.
class Timeline {
 public:
  Timeline(const Swf& swf, SoundWork& work) : swf_(swf), work_(work) {}

  // The steps: a movie with sound tags (anySoundTag), its main timeline laid out (layOut), its
  // stream sound added as a voice (addStream), the track measured (measure) and made (track).
  MovieSound render();

 private:
  bool anySoundTag();
  std::string scriptAt(int code, ByteView d);
  std::optional<std::string> layOut();
  void layOutTag(int code, ByteView d);
  void defineSound(ByteView d);
  bool addStream(Pcm& stream);
  std::optional<std::string> measure(std::size_t& frames) const;
  std::shared_ptr<SoundTrack> track(std::size_t frames, Pcm& stream);
  std::size_t frameStart(std::size_t frame) const {
    const double t = double(frame) * kTrackRate / swf_.fps;
    return t >= double(std::numeric_limits<std::size_t>::max() / 4) ? std::numeric_limits<std::size_t>::max() / 4
                                                                    : std::size_t(std::llround(t));
  }
  const Pcm* decoded(Sound& s);
  bool withinBudget(const Pcm& p);
  void startSound(std::size_t frame, ByteView d);
  void startStream(ByteView d);
  bool decodeStream(Pcm& stream);
  void mixVoices(std::size_t frames, std::vector<std::int16_t>& out);
  // eachTagData, each tag read counted.
  template <class F>
  bool eachTag(ByteView d, std::size_t at, F&& f) {
    return eachTagData(d, at, [&](int code, ByteView data) {
      ++work_.tagsRead;
      return f(code, data);
    });
  }

  const Swf& swf_;
  // The main timeline as it is laid out: its frames (at least one), the frame reached, whether a
  // script of that frame stops it, and the frame it stops on.
  const std::size_t totalFrames_ = std::size_t(std::max(1, swf_.frames));
  std::size_t frame_ = 0;
  bool stopping_ = false;
  std::optional<std::size_t> stopFrame_;
  Outcome o_;
  std::map<unsigned, Sound> sounds_;
  std::vector<Voice> voices_;
  // The voices of each sound that may still sound: a SyncStop or SyncNoMultiple start looks at
  // its sound's own voices, not at every voice of the timeline.
  struct Instances {
    std::vector<std::size_t> live;  // indexes into voices_, none stopped by a SyncStop yet
    std::size_t lastEnd = 0;        // where the last of all its voices ends
  };
  std::map<unsigned, Instances> instances_;
  // The stream sound: its format, the frame of its first block, and where its blocks lie in the
  // body (data offsets of the first and the last block heard, their data's length in all). The
  // blocks are read again from the body when decoded: a movie of millions of tiny blocks costs
  // no memory for each of them.
  std::optional<Format> streamFormat_;
  std::optional<std::size_t> streamFrame_;
  std::size_t streamFirst_ = 0, streamLast_ = 0, streamBytes_ = 0;
  std::size_t decodedSamples_ = 0;
  SoundWork& work_;  // what the rendering took, added up
};

// All sounds decoded together stay within a few tracks' worth of samples (a movie may define
// many long sounds and start each once).
constexpr std::size_t kDecodeBudget = 8 * kMaxTrackFrames;
// The most sounds started on one timeline (a cue starts a few).
constexpr std::size_t kMaxVoices = 4096;
// The sounds mixed into one track, in all: four sounds as long as the longest track (about half
// a second of mixing on a busy machine).
constexpr std::size_t kMixBudget = 4 * kMaxTrackFrames;

bool Timeline::withinBudget(const Pcm& p) {
  decodedSamples_ += p.samples.size();
  if (decodedSamples_ <= kDecodeBudget) return true;
  o_.fail("more sound than " + std::to_string(kMaxTrackSeconds) + " s can hold");
  return false;
}

// Decodes a defined sound when first started: its samples, no more than its sample count says.
const Pcm* Timeline::decoded(Sound& s) {
  if (!s.pcm) {
    Pcm p;
    if (!decode(s.data, s.format, p, o_)) return nullptr;
    if (p.frames() > s.sampleCount) {
      p.samples.resize(std::size_t(s.sampleCount) * std::size_t(p.channels));
      p.cut = false;
    }
    if (!withinBudget(p)) return nullptr;
    s.pcm = std::move(p);
  }
  return &*s.pcm;
}

void Timeline::startSound(std::size_t frame, ByteView d) {
  Reader r{d};
  const unsigned id = r.u16();
  const std::optional<SoundInfo> info = readSoundInfo(r);
  if (!info) return o_.fail("a damaged sound start");
  const std::size_t at = frameStart(frame);
  auto it = sounds_.find(id);
  if (it == sounds_.end()) return;  // no such sound defined yet: the player starts nothing
  // The timeline only moves on: every voice started so far starts at or before this frame, and
  // one that has ended by now (or was stopped) never sounds again.
  Instances& sound = instances_[id];
  if (info->syncStop) {
    // Instances of the sound still sounding at this frame stop here.
    work_.voicesLooked += sound.live.size();
    for (std::size_t i : sound.live) {
      Voice& v = voices_[i];
      if (v.end() > at) v.frames = at - v.start;
    }
    sound.live.clear();
    sound.lastEnd = std::min(sound.lastEnd, at);
    return;
  }
  if (info->noMultiple && sound.lastEnd > at) return;  // an instance still sounds
  if (voices_.size() >= kMaxVoices) return o_.fail("too many sounds started");
  const Pcm* pcm = decoded(it->second);
  if (!pcm) return;
  const std::size_t whole = trackFrames(*pcm);
  Voice v;
  v.id = int(id);
  v.pcm = pcm;
  v.start = at;
  v.in = std::min<std::size_t>(info->in.value_or(0), whole);
  const std::size_t out = std::min<std::size_t>(info->out.value_or(whole), whole);
  v.length = out > v.in ? out - v.in : 0;
  // A sound cut at the decoding cap is faithful only as far as it was decoded.
  if (pcm->cut && (info->out.value_or(std::numeric_limits<std::uint32_t>::max()) > whole))
    return o_.fail("a sound longer than " + std::to_string(kMaxTrackSeconds) + " s");
  if (v.length > 0 && info->loops > (kMaxTrackFrames + v.length - 1) / v.length)
    return o_.fail("a sound looped for longer than " + std::to_string(kMaxTrackSeconds) + " s");
  v.frames = v.length * info->loops;
  v.envelope = info->envelope;
  sound.lastEnd = std::max(sound.lastEnd, v.end());
  sound.live.push_back(voices_.size());
  voices_.push_back(std::move(v));
}

void Timeline::startStream(ByteView d) {
  Reader r{d};
  r.u8();  // the rate the player would like to play at
  const Format f = formatOf(r.u8());
  r.u16();  // samples per frame, on average
  if (!r.ok) return o_.fail("a damaged stream sound");
  if (streamFormat_) return o_.fail("more than one stream sound");
  streamFormat_ = f;
}

// The stream sound's blocks decoded one after another into stream (room for uncompressed samples
// made once, from their data's length); false with the reason in o_.
bool Timeline::decodeStream(Pcm& stream) {
  const Format& f = *streamFormat_;
  const ByteView body(swf_.body);
  // Calls each(data) for every block heard, in order, until it returns false.
  auto eachBlock = [&](auto&& each) {
    eachTag(body, swf_.tags, [&](int code, ByteView d) {
      const std::size_t at = std::size_t(d.data() - body.data());
      if (code == kSoundStreamBlock && at >= streamFirst_ && !each(d)) return false;
      return at < streamLast_;
    });
  };
  if (f.codec == 2) {
    // MP3 blocks: a sample count and a seek position, then frames that continue the last block's.
    // Played from the first frame, as the player plays it (the head's latency is not skipped).
    Mp3 mp3;
    bool fed = true;
    eachBlock([&](ByteView b) {
      Reader r{b};
      r.skip(4);
      return fed = mp3.feed(r.rest());
    });
    if (fed && mp3.decode(stream, 0)) return true;
    o_.fail("damaged MP3 stream data");
    return false;
  }
  stream.rate = f.rate;
  if (f.codec == 0 || f.codec == 3) stream.samples.reserve(rawSamples(f, streamBytes_, stream));
  bool decoded = true;
  eachBlock([&](ByteView b) { return (decoded = decode(b, f, stream, o_)) && !stream.cut; });
  return decoded;
}

// Every voice mixed into `frames` of the track, a block at a time: the sums stay in a small
// buffer, then are clipped into the track.
void Timeline::mixVoices(std::size_t frames, std::vector<std::int16_t>& out) {
  out.resize(2 * frames);
  constexpr std::size_t kBlock = 4096;
  std::vector<std::int32_t> mix(2 * std::min(kBlock, frames));
  for (std::size_t from = 0; from < frames; from += kBlock) {
    const std::size_t to = std::min(frames, from + kBlock);
    std::fill(mix.begin(), mix.end(), 0);
    work_.voicesLooked += voices_.size();
    for (const Voice& v : voices_)
      if (v.start < to && v.end() > from) mixVoice(v, from, to, mix.data());
    for (std::size_t i = 0; i < 2 * (to - from); ++i)
      out[2 * from + i] = std::int16_t(std::clamp(mix[i], -32768, 32767));
  }
}

// The movie's sound left to the player, for this reason.
MovieSound leftToPlayer(std::string why) {
  MovieSound s;
  s.kind = SoundKind::Player;
  s.why = std::move(why);
  return s;
}

// A movie without sound tags makes no sound, whatever its scripts do.
bool Timeline::anySoundTag() {
  bool any = false;
  eachTag(ByteView(swf_.body), swf_.tags, [&](int code, ByteView d) {
    if (code == kDefineSprite && d.size() >= 4)
      eachTag(d, 4, [&](int c, ByteView) { return !(any = any || isSoundTag(c)); });
    any = any || isSoundTag(code);
    return !any;
  });
  return any;
}

// Why the tag, or a tag of the sprite it defines, leaves the sound to the player; empty when
// neither does.
std::string Timeline::scriptAt(int code, ByteView d) {
  std::string script = scriptIn(code, d, false);
  if (code == kDefineSprite && d.size() >= 4) {
    eachTag(d, 4, [&](int c, ByteView inner) {
      if (script.empty()) script = scriptIn(c, inner, true);
      return script.empty();
    });
  }
  if (code == kStartSound2) script = "a sound started by class name";
  return script;
}

// Scripts, sprites and buttons anywhere leave the sound to the player (the reason returned); the
// main timeline's frames lay out the rest (layOutTag).
std::optional<std::string> Timeline::layOut() {
  std::string script;
  const bool whole = eachTag(ByteView(swf_.body), swf_.tags, [&](int code, ByteView d) {
    script = scriptAt(code, d);
    if (!script.empty() || o_.failed()) return false;
    layOutTag(code, d);
    return true;
  });
  if (!script.empty()) return script;
  if (o_.failed()) return o_.why;
  if (!whole) return "a damaged movie: a tag runs past the end of its data";
  return std::nullopt;
}

// One tag of the main timeline, in order: its frames and where the timeline stops, the sounds it
// defines and starts while it plays, and its stream sound's blocks.
void Timeline::layOutTag(int code, ByteView d) {
  const bool playing = !stopFrame_ && frame_ < totalFrames_;
  switch (code) {
    case kShowFrame:
      if (playing && stopping_) stopFrame_ = frame_;
      ++frame_;
      break;
    case kDoAction:
      if (playing) onlyStopAndPlay(d, stopping_);
      break;
    case kDefineSound:
      defineSound(d);
      break;
    case kStartSound:
      if (playing) startSound(frame_, d);
      break;
    case kSoundStreamHead:
    case kSoundStreamHead2:
      startStream(d);
      break;
    case kSoundStreamBlock:
      if (playing && streamFormat_) {
        const std::size_t at = std::size_t(d.data() - ByteView(swf_.body).data());
        if (!streamFrame_) streamFrame_ = frame_, streamFirst_ = at;
        streamLast_ = at;
        streamBytes_ += d.size();
      }
      break;
    default:
      break;
  }
}

void Timeline::defineSound(ByteView d) {
  Reader r{d};
  const unsigned id = r.u16();
  const Format f = formatOf(r.u8());
  const std::uint32_t count = r.u32();
  if (!r.ok) return o_.fail("a damaged sound");
  // A second definition of an id is ignored, as the player ignores it.
  sounds_.emplace(id, Sound{f, count, r.rest(), std::nullopt});
}

// The stream sound, decoded into stream, is a voice: its blocks one after another from its first
// frame, to the timeline's end. False with the reason in o_.
bool Timeline::addStream(Pcm& stream) {
  const std::size_t endFrame = stopFrame_ ? *stopFrame_ + 1 : totalFrames_;
  Voice v;
  v.start = frameStart(*streamFrame_);
  const std::size_t end = frameStart(endFrame);
  // Decoded as far as it is heard before the timeline's end, and a tenth of a second beyond, so
  // that a stream cut there is told from one that ends there.
  stream.seconds = std::min(stream.seconds, double(end > v.start ? end - v.start : 0) / kTrackRate + 0.1);
  if (!decodeStream(stream) || !withinBudget(stream)) return false;
  v.pcm = &stream;
  v.length = trackFrames(stream);
  v.frames = std::min(v.length, end > v.start ? end - v.start : 0);
  if (stream.cut && v.frames == v.length) {
    o_.fail("a stream sound longer than the track");
    return false;
  }
  voices_.push_back(std::move(v));
  return true;
}

// How long the track is (frames), unless the voices are more than one track can hold or its mix
// should cost (the reason returned).
std::optional<std::string> Timeline::measure(std::size_t& frames) const {
  std::size_t voiced = 0;
  frames = 0;
  for (const Voice& v : voices_) {
    if (v.frames > 0) frames = std::max(frames, v.end());
    voiced += v.frames;
  }
  if (frames > kMaxTrackFrames) return "a sound that lasts longer than " + std::to_string(kMaxTrackSeconds) + " s";
  // Mixing costs each sound's length: many long sounds at once are more than a cue.
  if (voiced > kMixBudget) return "too many sounds at once";
  return std::nullopt;
}

// The track of `frames`, from the voices (stream: the stream sound's samples, when it has one).
std::shared_ptr<SoundTrack> Timeline::track(std::size_t frames, Pcm& stream) {
  auto track = std::make_shared<SoundTrack>();
  // A stream sound heard alone that is already as the track is (44.1 kHz stereo from the first
  // frame, without loops or envelope) becomes the track as it is: no second copy of a long sound.
  const auto sounding = [](const Voice& v) { return v.frames > 0; };
  if (streamFrame_ && std::count_if(voices_.begin(), voices_.end(), sounding) == 1 && sounding(voices_.back()) &&
      voices_.back().start == 0 && stream.channels == 2 && stream.rate == kTrackRate) {
    track->samples = std::move(stream.samples);
    track->samples.resize(2 * frames);
  } else {
    mixVoices(frames, track->samples);
  }
  // A one-frame timeline stays on its frame; a longer one starts over after its last.
  if (!stopFrame_ && totalFrames_ > 1) track->loopFrames = frameStart(totalFrames_);
  return track;
}

MovieSound Timeline::render() {
  if (!anySoundTag()) return MovieSound{};
  if (swf_.actionScript3) return leftToPlayer("an ActionScript 3 movie");
  if (!(swf_.fps > 0)) return leftToPlayer("a movie without a frame rate");
  if (std::optional<std::string> why = layOut()) return leftToPlayer(std::move(*why));
  Pcm stream;
  if (streamFrame_ && !addStream(stream)) return leftToPlayer(o_.why);
  std::size_t frames = 0;
  if (std::optional<std::string> why = measure(frames)) return leftToPlayer(std::move(*why));
  if (frames == 0) return MovieSound{};
  MovieSound sound;
  sound.kind = SoundKind::Track;
  sound.track = track(frames, stream);
  return sound;
}

}  // namespace

MovieSound movieSound(const Swf& swf, SoundWork* work) {
  SoundWork uncounted;
  try {
    return Timeline(swf, work ? *work : uncounted).render();
  } catch (const std::exception& e) {
    // Memory running out for a huge sound: the player keeps it.
    MovieSound s;
    s.kind = SoundKind::Player;
    s.why = std::string("the sound could not be rendered: ") + e.what();
    return s;
  }
}

}  // namespace media
