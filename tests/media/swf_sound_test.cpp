// A movie's sound rendered from its tags: movies written byte by byte with tones of known pitch,
// place and length, checked in the rendered track; the movies whose sound only the player can
// make; and damaged or hostile sound data.
#include "media/swf_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "allocation_budget.h"
#include "support/swf_writer.h"

namespace {

using namespace swf;
using media::SoundKind;

constexpr unsigned kStage = 0x102030;
constexpr int kRate = media::kTrackRate;

// Format bytes: codec << 4 | rate << 2 | 16 bit << 1 | stereo.
constexpr int kRaw = 0, kAdpcm = 1, kMp3 = 2, kLittle = 3;
constexpr int kHz5 = 0, kHz11 = 1, kHz22 = 2, kHz44 = 3;
int format(int codec, int rate, bool sixteen, bool stereo) { return codec << 4 | rate << 2 | sixteen << 1 | stereo; }
double rateOf(int rate) { return 5512.5 * (1 << rate); }

// A sine of `hz` at `amplitude`, `frames` long at `rate`, starting at its peak (cosine), so that
// its first sample is heard.
std::vector<double> sine(double hz, double rate, std::size_t frames, double amplitude = 12000) {
  std::vector<double> v(frames);
  for (std::size_t i = 0; i < frames; ++i) v[i] = amplitude * std::cos(2 * std::numbers::pi * hz * double(i) / rate);
  return v;
}

// Samples as the movie stores them: 16-bit little-endian signed or 8-bit unsigned; stereo takes
// `right` for its second channel.
std::string pcm(const std::vector<double>& left, bool sixteen, const std::vector<double>* right = nullptr) {
  std::string out;
  for (std::size_t i = 0; i < left.size(); ++i) {
    for (const std::vector<double>* ch : {&left, right}) {
      if (!ch) continue;
      const int v = int(std::lround((*ch)[i]));
      out += sixteen ? u16(v & 0xffff) : std::string(1, char((v >> 8) + 128));
    }
  }
  return out;
}

constexpr int kSyncStop = 0x20, kNoMultiple = 0x10, kEnvelope = 0x08, kLoops = 0x04, kOut = 0x02, kIn = 0x01;

// A 16-bit mono 44.1 kHz tone as sound `id`.
std::string toneSound(int id, double hz, double seconds, double amplitude = 12000) {
  const auto n = std::size_t(std::lround(seconds * kRate));
  return defineSound(id, format(kLittle, kHz44, true, false), unsigned(n), pcm(sine(hz, kRate, n, amplitude), true));
}

std::string doAction(const std::string& actions) { return tag(12, actions + std::string(1, '\0')); }
const std::string kStop = "\x07", kPlay = "\x06";

media::MovieSound soundOf(const std::string& file) {
  const media::SwfRead r = media::readSwf({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  EXPECT_TRUE(r) << r.problem;
  if (!r) return {};
  return media::movieSound(*r.swf);
}

// The track of a movie whose sound is all in it.
std::shared_ptr<const media::SoundTrack> trackOf(const std::string& file) {
  const media::MovieSound s = soundOf(file);
  EXPECT_EQ(s.kind, SoundKind::Track) << s.why;
  EXPECT_TRUE(s.track);
  return s.track ? s.track : std::make_shared<media::SoundTrack>();
}

// A file of tests/media/data (made by its make.sh).
std::string dataFile(const std::string& name) {
  std::ifstream in(std::string(QH_MEDIA_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

// What is heard on one channel: where the sound starts and ends (first and last sample above a
// small level), where it is first loud (above half its peak), its pitch from the zero crossings
// (half periods, with a little hysteresis against noise; a silence between two sounds is not
// one) and its peak.
struct Heard {
  std::size_t onset = 0, end = 0, loud = 0;
  double hz = 0;
  int peak = 0;
};
Heard heard(const media::SoundTrack& t, int channel = 0, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  Heard h;
  to = std::min(to, t.frames());
  auto at = [&](std::size_t i) { return int(t.samples[2 * i + std::size_t(channel)]); };
  bool any = false;
  int sign = 0;
  std::size_t halves = 0, halvesLength = 0, last = 0;
  for (std::size_t i = from; i < to; ++i) {
    h.peak = std::max(h.peak, std::abs(at(i)));
    if (std::abs(at(i)) > 300) {
      if (!any) h.onset = i;
      any = true;
      h.end = i + 1;
    }
    if (std::abs(at(i)) > 100 && (at(i) > 0 ? 1 : -1) != sign) {
      // From one crossing to the next (not from where the sound starts).
      if (last && i - last < kRate / 50) ++halves, halvesLength += i - last;
      if (sign) last = i;
      sign = at(i) > 0 ? 1 : -1;
    }
  }
  for (std::size_t i = from; i < to; ++i)
    if (std::abs(at(i)) > h.peak / 2) {
      h.loud = i;
      break;
    }
  if (halves) h.hz = double(halves) / 2 / (double(halvesLength) / kRate);
  return h;
}

TEST(MovieSound, PlacesAToneAtItsFrameForItsLength) {
  // 440 Hz for 0.25 s started on frame 3 of 12 at 12 frames a second: heard from 2/12 s.
  std::vector<std::string> frames(12);
  frames[0] = toneSound(1, 440, 0.25);
  frames[2] = startSound(1);
  const auto t = trackOf(movie(kStage, 12, frames));
  ASSERT_EQ(t->frames(), 7350u + 11025u);
  for (int ch : {0, 1}) {
    const Heard h = heard(*t, ch);
    EXPECT_EQ(h.onset, 7350u);
    EXPECT_NEAR(h.hz, 440, 1);
    EXPECT_NEAR(h.peak, 12000, 10);
  }
  // A looping movie starts over after its twelve frames: a second.
  EXPECT_EQ(t->loopFrames, std::size_t(kRate));
}

TEST(MovieSound, DecodesEveryPlainFormatAtItsRate) {
  struct Case {
    const char* what;
    int codec, rate;
    bool sixteen, stereo;
  } cases[] = {
      {"16-bit mono 44 kHz", kLittle, kHz44, true, false},     {"16-bit stereo 22 kHz", kLittle, kHz22, true, true},
      {"8-bit mono 11 kHz", kLittle, kHz11, false, false},     {"8-bit stereo 5.5 kHz", kRaw, kHz5, false, true},
      {"native 16-bit mono 11 kHz", kRaw, kHz11, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0.4 s: 300 Hz on the left, 700 Hz at half the level on the right (stereo).
    const double rate = rateOf(c.rate);
    const auto n = std::size_t(std::lround(rate * 0.4));
    const std::vector<double> left = sine(300, rate, n), right = sine(700, rate, n, 6000);
    const std::string data = pcm(left, c.sixteen, c.stereo ? &right : nullptr);
    const auto t = trackOf(movie(
        kStage, 10,
        {defineSound(1, format(c.codec, c.rate, c.sixteen, c.stereo), unsigned(n), data) + startSound(1), "", "", ""}));
    EXPECT_NEAR(double(t->frames()), 0.4 * kRate, 10);
    const Heard l = heard(*t, 0), r = heard(*t, 1);
    EXPECT_NEAR(l.hz, 300, 2);
    EXPECT_NEAR(l.peak, 12000, c.sixteen ? 60 : 400);
    EXPECT_NEAR(r.hz, c.stereo ? 700 : 300, 2);
    EXPECT_NEAR(r.peak, c.stereo ? 6000 : 12000, c.sixteen ? 60 : 400);
    EXPECT_LE(l.onset, 2u);
    EXPECT_NEAR(double(l.end), 0.4 * kRate, 10);
  }
}

TEST(MovieSound, FollowsTheTimelinesStopAndItsFrameCount) {
  // Six frames at 12 a second; a 0.1 s tone on frame 2; a stop on frame 4 (after a play and a
  // stop in one frame, the last wins).
  auto sixFrames = [](const std::string& stopOn4, const std::string& stopOn2 = "") {
    return movie(kStage, 12, {toneSound(1, 500, 0.1), startSound(1) + stopOn2, "", stopOn4, "", ""});
  };
  struct Case {
    const char* what;
    std::string file;
    std::size_t loopFrames;
  } cases[] = {
      {"loops", sixFrames(""), 22050},
      {"stops", sixFrames(doAction(kStop)), 0},
      {"stop then play in one action", sixFrames(doAction(kStop + kPlay)), 22050},
      {"play then stop", sixFrames(doAction(kPlay) + doAction(kStop)), 0},
      {"one frame stays", movie(kStage, 12, {toneSound(1, 500, 0.1) + startSound(1)}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = trackOf(c.file);
    EXPECT_EQ(t->loopFrames, c.loopFrames);
    EXPECT_NEAR(heard(*t).hz, 500, 3);
  }
  // A sound on a frame after the stop is never heard; the one before it plays out.
  const auto t = trackOf(movie(
      kStage, 12, {toneSound(1, 500, 0.5) + startSound(1) + doAction(kStop), toneSound(2, 900, 0.1) + startSound(2)}));
  EXPECT_EQ(t->frames(), std::size_t(kRate / 2));
  EXPECT_NEAR(heard(*t).hz, 500, 2);
  EXPECT_EQ(t->loopFrames, 0u);
}

TEST(MovieSound, StartsStopsAndLoopsSoundsAsTheirStartsSay) {
  const std::string tone = toneSound(1, 600, 0.25, 8000);
  auto frames = [&](std::string f1, std::string f2 = "", std::string f3 = "", std::string f4 = "") {
    return movie(kStage, 10, {tone + f1, f2, f3, f4, "", "", "", "", "", "", "", ""});
  };
  struct Case {
    const char* what;
    std::string file;
    std::size_t onset, end;  // on the left
    int peak;
  } cases[] = {
      // Stopped on frame 2 (0.1 s) by a start with SyncStop.
      {"sync stop", frames(startSound(1), startSound(1, kSyncStop)), 0, 4410, 8000},
      // Started again on frame 2: both sound, mixed, until the first ends.
      {"twice", frames(startSound(1), startSound(1)), 0, 4410 + 11025, 16000},
      {"not twice", frames(startSound(1), startSound(1, kNoMultiple)), 0, 11025, 8000},
      {"not twice, later", frames(startSound(1), "", startSound(1, kNoMultiple)), 0, 11025, 8000},
      // After the first has ended (frame 4, 0.3 s), a start with SyncNoMultiple sounds.
      {"again after the end", frames(startSound(1), "", "", startSound(1, kNoMultiple)), 0, 13230 + 11025, 8000},
      {"three loops", frames(startSound(1, kLoops, u16(3))), 0, 3 * 11025, 8000},
      // From 0.05 s to 0.15 s of the sound, twice.
      {"in and out points", frames(startSound(1, kIn | kOut | kLoops, u32(2205) + u32(6615) + u16(2))), 0, 8820, 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = trackOf(c.file);
    const Heard h = heard(*t);
    EXPECT_EQ(h.onset, c.onset);
    EXPECT_NEAR(double(h.end), double(c.end), 2);
    EXPECT_NEAR(h.peak, c.peak, 20);
    EXPECT_NEAR(h.hz, 600, 3);
  }
}

TEST(MovieSound, AppliesTheEnvelopeToEachChannel) {
  // Left fades out over the first 0.1 s and stays silent; right stays at half.
  const std::string env = "\x02" + u32(0) + u16(32768) + u16(16384) + u32(4410) + u16(0) + u16(16384);
  const auto t = trackOf(movie(kStage, 10, {toneSound(1, 600, 0.25, 8000) + startSound(1, kEnvelope, env), "", ""}));
  EXPECT_NEAR(heard(*t, 0, 0, 441).peak, 8000, 50);
  EXPECT_NEAR(heard(*t, 0, 2205, 2646).peak, 4000, 250);
  EXPECT_LE(heard(*t, 0, 4410).peak, 5);
  EXPECT_NEAR(heard(*t, 1, 4410).peak, 4000, 10);
}

TEST(MovieSound, MixesWithSaturation) {
  // Two full-scale tones in phase: the sum is clipped, never wrapped round.
  const auto t = trackOf(movie(
      kStage, 10, {toneSound(1, 400, 0.1, 30000) + toneSound(2, 400, 0.1, 30000) + startSound(1) + startSound(2)}));
  EXPECT_EQ(t->samples[0], 32767);
  EXPECT_EQ(t->samples[2 * 55], -32768);  // half a period of 400 Hz later
  EXPECT_NEAR(heard(*t).hz, 400, 2);
}

TEST(MovieSound, PlaysTheStreamSoundFromItsFirstBlockToTheTimelinesEnd) {
  // Six frames at 12 a second; 800 Hz in blocks of 5000 samples (more than a frame's 3675) on
  // frames 2 to 6, so the blocks run past the timeline's end at 0.5 s.
  const std::string head = tag(18, "\x0e\x3e" + u16(5000)), block = tag(19, pcm(sine(800, kRate, 5000), true));
  auto frames = [&](const std::string& onFrame4) {
    return movie(kStage, 12, {head, block, block, block + onFrame4, block, block});
  };
  struct Case {
    const char* what;
    std::string file;
    std::size_t end, loopFrames;
  } cases[] = {
      {"to the timeline's end", frames(""), 22050, 22050},
      {"to the end of the frame that stops", frames(doAction(kStop)), 14700, 0},
      // A sound started on the same frame plays out.
      {"an event sound beside it", frames(doAction(kStop) + toneSound(1, 800, 0.5) + startSound(1)), 11025 + 22050, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = trackOf(c.file);
    const Heard h = heard(*t);
    EXPECT_EQ(h.onset, 3675u);
    EXPECT_EQ(t->frames(), c.end);
    EXPECT_NEAR(h.hz, 800, 3);
    EXPECT_EQ(t->loopFrames, c.loopFrames);
  }
}

TEST(MovieSound, DecodesAdpcmOfEveryCodeSize) {
  // Codes worked out by hand: each adds or takes off the step's share its magnitude bits give
  // (from the highest, a half less each), plus the rest of the step after the last; the step
  // index moves by the code size's table. Stereo codes come left, right.
  struct Case {
    const char* what;
    int bits;
    std::vector<int> first, index;  // per channel
    std::vector<unsigned> codes;
    std::vector<int> left, right;
  } cases[] = {
      // Steps 7, 16, 34, 73: +(7+3+1), +(16+8+4+2), -(34+17+8+4), +73/8.
      {"4 bits", 4, {0}, {0}, {7, 7, 15, 0}, {0, 11, 41, -22, -13}, {}},
      // Steps 130, 157, 190, 230: +(130+65), +(157+78), -(190+95), -230/2.
      {"2 bits", 2, {1000}, {30}, {1, 1, 3, 2}, {1000, 1195, 1430, 1145, 1030}, {}},
      // Left: steps 19, 88: +(19+9+4+2+1), -(88+44+22+11+5). Right: steps 3024, clipped at the
      // top, then 13899: -13899/16.
      {"5 bits stereo", 5, {-500, 32000}, {10, 63}, {15, 15, 31, 16}, {-500, -465, -635}, {32000, 32767, 31899}},
      // Steps 7, 11: +(7+3+1) from the bottom, then -11/4.
      {"3 bits", 3, {-32768}, {0}, {3, 4}, {-32768, -32757, -32759}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool stereo = c.first.size() == 2;
    Bits b;
    b.put(unsigned(c.bits - 2), 2);
    for (std::size_t ch = 0; ch < c.first.size(); ++ch)
      b.put(unsigned(c.first[ch]) & 0xffff, 16), b.put(unsigned(c.index[ch]), 6);
    for (unsigned code : c.codes) b.put(code, c.bits);
    const std::size_t n = c.left.size();
    const auto t = trackOf(movie(
        kStage, 12, {defineSound(1, format(kAdpcm, kHz44, true, stereo), unsigned(n), b.done()) + startSound(1)}));
    ASSERT_EQ(t->frames(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(t->samples[2 * i], c.left[i]) << i;
      EXPECT_EQ(t->samples[2 * i + 1], stereo ? c.right[i] : c.left[i]) << i;
    }
  }
  // A packet holds 4096 sample frames; the next one's first samples and step indexes follow at
  // once, not at a byte boundary (3-bit stereo: 22 + 22 + 4095 * 6 bits).
  Bits b;
  b.put(1, 2);
  b.put(100, 16), b.put(0, 6), b.put(200, 16), b.put(0, 6);
  for (int i = 0; i < 4095; ++i) b.put(0, 3), b.put(4, 3);  // left up and right down by 7/4 each
  b.put(unsigned(-1234) & 0xffff, 16), b.put(5, 6), b.put(4321, 16), b.put(0, 6);
  b.put(3, 3), b.put(0, 3);
  const auto t =
      trackOf(movie(kStage, 12, {defineSound(1, format(kAdpcm, kHz44, true, true), 4098, b.done()) + startSound(1)}));
  ASSERT_EQ(t->frames(), 4098u);
  EXPECT_EQ(t->samples[2 * 1], 101);  // step 7: +7/4, index stays at 0
  EXPECT_EQ(t->samples[2 * 1 + 1], 199);
  EXPECT_EQ(t->samples[2 * 4096], -1234);
  EXPECT_EQ(t->samples[2 * 4096 + 1], 4321);
  EXPECT_EQ(t->samples[2 * 4097], -1234 + 12 + 6 + 3);  // step 12: +(12+6+3)
  EXPECT_EQ(t->samples[2 * 4097 + 1], 4321 + 1);        // step 7: +7/4
}

TEST(MovieSound, DecodesAnAdpcmStreamAsAnotherDecoderDoes) {
  // 440 Hz for 0.4 s at 22.05 kHz in three blocks of 4096 samples, one a frame: at twice the rate,
  // every other sample of the track is the other decoder's.
  const std::string file = dataFile("stream-adpcm.s16");
  std::vector<std::int16_t> expected(file.size() / 2);
  for (std::size_t i = 0; i < expected.size(); ++i)
    expected[i] = std::int16_t(std::uint8_t(file[2 * i]) | std::uint8_t(file[2 * i + 1]) << 8);
  ASSERT_EQ(expected.size(), 3 * 4096u);  // the last block filled up with silence
  const auto t = trackOf(dataFile("stream-adpcm.swf"));
  ASSERT_GE(t->frames(), 2 * expected.size() - 1);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) differ += t->samples[4 * i] != expected[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_NEAR(heard(*t).hz, 440, 2);
  EXPECT_LE(heard(*t).onset, 20u);
}

TEST(MovieSound, DecodesMp3SoundsAndSkipsTheirEncodersDelay) {
  // 1 kHz for 0.3 s (6615 samples at 22.05 kHz) behind the encoder's 1105 samples of delay.
  const std::string mp3 = dataFile("tone-22k.mp3");
  auto movieWith = [&](int seek) {
    return movie(kStage, 12,
                 {defineSound(1, format(kMp3, kHz22, true, false), 6615, u16(seek) + mp3) + startSound(1), ""});
  };
  const auto t = trackOf(movieWith(1105));
  EXPECT_EQ(t->frames(), 13230u);
  const Heard h = heard(*t);
  EXPECT_NEAR(h.hz, 1000, 5);
  EXPECT_LE(h.loud, 10u);
  EXPECT_NEAR(h.peak, 13107, 1500);
  // Without the skip the tone comes the delay later.
  EXPECT_NEAR(double(heard(*trackOf(movieWith(0))).loud), 2210, 10);
  // A stream written by another program (its header fixed): 700 Hz for 0.6 s behind the
  // decoder's delay, in 25 blocks of 576 samples on 25 frames at 10 a second.
  const auto s = trackOf(dataFile("stream-mp3.swf"));
  const Heard sh = heard(*s);
  EXPECT_NEAR(sh.hz, 700, 4);
  EXPECT_NEAR(double(sh.loud), 2210, 10);
  EXPECT_NEAR(double(sh.end - sh.loud), 0.6 * kRate, 20);
  EXPECT_EQ(s->frames(), 2 * 25 * 576u);
  EXPECT_EQ(s->loopFrames, std::size_t(2.5 * kRate));
  // Frames that are no MP3.
  const media::MovieSound bad = soundOf(
      movie(kStage, 12,
            {defineSound(1, format(kMp3, kHz22, true, false), 6615, u16(0) + std::string(600, 'x')) + startSound(1)}));
  EXPECT_EQ(bad.kind, SoundKind::Player);
  EXPECT_NE(bad.why.find("damaged MP3"), std::string::npos) << bad.why;
}

TEST(MovieSound, LeavesToThePlayerWhatTheTrackCannotHold) {
  const std::string tone = toneSound(1, 600, 0.1);
  const std::string start = startSound(1);
  auto sprite = [](const std::string& inner) { return tag(39, u16(5) + u16(1) + inner + tag(1, "") + tag(0, "")); };
  std::string as3 = movie(kStage, 12, {tone + start});
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  // A button: one record (up state, character 1, depth 1, an empty matrix), then its actions.
  auto button = [](const std::string& actions) {
    return tag(7, u16(4) + "\x01" + u16(1) + u16(1) + std::string(2, '\0') + actions + std::string(1, '\0'));
  };
  struct Case {
    const char* what;
    std::string file;
    SoundKind kind;
    const char* why;
  } cases[] = {
      {"Nellymoser", movie(kStage, 12, {defineSound(1, 0x6a, 100, std::string(64, 'x')) + start}), SoundKind::Player,
       "Nellymoser"},
      {"Speex", movie(kStage, 12, {defineSound(1, 0xba, 100, std::string(64, 'x')) + start}), SoundKind::Player,
       "Speex"},
      {"by class name", movie(kStage, 12, {tone + tag(89, std::string("Cue\0", 4))}), SoundKind::Player, "class name"},
      {"a script", movie(kStage, 12, {tone + start, doAction("\x81" + u16(2) + u16(0))}), SoundKind::Player, "script"},
      {"a script after the stop", movie(kStage, 12, {tone + start + doAction(kStop), doAction("\x09")}),
       SoundKind::Player, "script"},
      {"an init script", movie(kStage, 12, {tone + start + tag(59, u16(5) + "\x07\0")}), SoundKind::Player, "script"},
      {"ActionScript 3 code", movie(kStage, 12, {tone + start + tag(82, std::string(10, '\0'))}), SoundKind::Player,
       "script"},
      {"ActionScript 3 movie", as3, SoundKind::Player, "ActionScript 3"},
      {"a sound in a sprite", movie(kStage, 12, {tone + sprite(start)}), SoundKind::Player, "sprite"},
      {"a script in a sprite", movie(kStage, 12, {tone + start + sprite(doAction("\x09"))}), SoundKind::Player,
       "script"},
      {"a button's sound", movie(kStage, 12, {tone + tag(17, u16(4) + u16(1) + std::string(1, '\0'))}),
       SoundKind::Player, "button"},
      {"a button's script", movie(kStage, 12, {tone + start + button("\x07")}), SoundKind::Player, "button"},
      {"a button cut short", movie(kStage, 12, {tone + start + tag(7, "\x04")}), SoundKind::Player, "button"},
      {"placed with a script", movie(kStage, 12, {tone + start + tag(26, "\x82" + u16(1) + u16(4) + u16(0))}),
       SoundKind::Player, "script"},
      // Stops in sprites and buttons without scripts are the track's.
      {"a stop in a sprite", movie(kStage, 12, {tone + start + sprite(doAction(kStop))}), SoundKind::Track, ""},
      {"a button without a script", movie(kStage, 12, {tone + start + button("")}), SoundKind::Track, ""},
      // No sound tags: silent, whatever the scripts.
      {"scripts, no sound", movie(kStage, 12, {doAction("\x81" + u16(2) + u16(0)) + tag(82, std::string(10, '\0'))}),
       SoundKind::Silent, ""},
      {"ActionScript 3 without sound", movie(kStage, 12, {""}), SoundKind::Silent, ""},
      {"a sound never started", movie(kStage, 12, {tone, ""}), SoundKind::Silent, ""},
      {"scripts and an empty stream head",
       movie(kStage, 12, {tag(45, "\x0e\x3e" + u16(0)) + doAction("\x81" + u16(2) + u16(0))}), SoundKind::Silent, ""},
      {"a start of an undefined sound", movie(kStage, 12, {startSound(7), ""}), SoundKind::Silent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const media::MovieSound s = soundOf(c.file);
    EXPECT_EQ(s.kind, c.kind) << s.why;
    EXPECT_NE(s.why.find(c.why), std::string::npos) << s.why;
    EXPECT_EQ(bool(s.track), c.kind == SoundKind::Track);
  }
}

TEST(MovieSound, DistrustsCountsAndLengthsInDamagedOrHostileMovies) {
  // A sample count of 4 G over 0.1 s of data: the data's length holds.
  const auto n = std::size_t(kRate / 10);
  const std::string liar =
      defineSound(1, format(kLittle, kHz44, true, false), 0xffffffffu, pcm(sine(500, kRate, n), true));
  const auto t = trackOf(movie(kStage, 12, {liar + startSound(1)}));
  EXPECT_EQ(t->frames(), n);
  // A count shorter than the data shortens the sound.
  EXPECT_EQ(trackOf(movie(kStage, 12,
                          {defineSound(1, format(kLittle, kHz44, true, false), 100, pcm(sine(500, kRate, n), true)) +
                           startSound(1)}))
                ->frames(),
            100u);

  const std::string second = toneSound(1, 500, 1.0);
  // 65535 frames at 1/256 frame a second, the sound on frame 2: 256 s in.
  std::string slow = movie(kStage, 0, {second, startSound(1)});
  const std::size_t rate = 8 + rect(kW, kH).size();
  slow[rate] = 1, slow[rate + 2] = char(0xff), slow[rate + 3] = char(0xff);
  // Two minutes at 5.5 kHz, 8 bits.
  const auto longN = std::size_t(5512.5 * media::kMaxTrackSeconds);
  const std::string longSound =
      defineSound(2, format(kLittle, kHz5, false, false), unsigned(longN), std::string(longN, char(200)));
  std::string five, starts;
  for (int i = 0; i < 5; ++i) five += startSound(2);
  for (int i = 0; i < 4097; ++i) starts += startSound(1);
  // The odd byte of a 16-bit sound is left out.
  const std::string odd = defineSound(1, format(kLittle, kHz44, true, false), 3, "\x10\x20\x30");
  struct Case {
    const char* what;
    std::string file;
    const char* why;
  } cases[] = {
      {"looped 65535 times", movie(kStage, 12, {second + startSound(1, kLoops, u16(65535))}), "looped"},
      {"looped past the limit", movie(kStage, 12, {second + startSound(1, kLoops, u16(media::kMaxTrackSeconds + 1))}),
       "looped"},
      {"started after the limit", slow, "longer than"},
      {"five long sounds at once", movie(kStage, 12, {longSound + five}), "too many sounds"},
      {"4097 starts", movie(kStage, 12, {second + starts}), "too many sounds"},
      {"a start cut short", movie(kStage, 12, {second + startSound(1, kLoops | kIn, u32(5))}), "damaged"},
      {"an envelope cut short", movie(kStage, 12, {second + startSound(1, kEnvelope, "\x05" + u32(0))}), "damaged"},
      {"a definition cut short", movie(kStage, 12, {tag(14, u16(1) + "\x3e" + u16(5)) + startSound(1)}), "damaged"},
      {"a stream head cut short", movie(kStage, 12, {tag(18, "\x0e") + tag(19, "xx")}), "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const media::MovieSound s = soundOf(c.file);
    EXPECT_EQ(s.kind, SoundKind::Player);
    EXPECT_NE(s.why.find(c.why), std::string::npos) << s.why;
  }
  // Looped within the limit: a second, 100 times.
  EXPECT_EQ(trackOf(movie(kStage, 12, {second + startSound(1, kLoops, u16(100))}))->frames(), std::size_t(100 * kRate));
  EXPECT_EQ(trackOf(movie(kStage, 12, {odd + startSound(1)}))->frames(), 1u);
  // In and out points beyond the sound, or reversed, leave it silent; nothing is read past it.
  EXPECT_EQ(soundOf(movie(kStage, 12, {second + startSound(1, kIn, u32(0xfffffff0u))})).kind, SoundKind::Silent);
  EXPECT_EQ(soundOf(movie(kStage, 12, {second + startSound(1, kIn | kOut, u32(500) + u32(100))})).kind,
            SoundKind::Silent);
  EXPECT_EQ(trackOf(movie(kStage, 12, {second + startSound(1, kOut, u32(0xffffffffu))}))->frames(), std::size_t(kRate));
}

// The sound of a movie read whole, with what rendering it asked of operator new (beyond `limit`
// the request is refused and the sound is the player's), the work it counted, and the movie's
// tags (its main timeline's).
struct Costed {
  media::MovieSound sound;
  std::size_t allocated = 0;
  bool overBudget = false;
  media::SoundWork work;
  std::size_t tags = 0;
};
Costed costOf(const std::string& file, std::size_t limit) {
  const media::SwfRead r = media::readSwf({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  EXPECT_TRUE(r) << r.problem;
  if (!r) return {};
  Costed c;
  media::eachTagIn(media::ByteView(r.swf->body), r.swf->tags, [&c](int, std::size_t, std::size_t, std::size_t) {
    ++c.tags;
    return true;
  });
  AllocationBudget budget(limit);
  c.sound = media::movieSound(*r.swf, &c.work);
  c.allocated = budget.total();
  c.overBudget = budget.exceeded();
  return c;
}

TEST(MovieSound, ReadsALongUncompressedStreamOnceOver) {
  // Two minutes of 16-bit stereo at 44.1 kHz, a block a frame at 12 frames a second (a 20 MB
  // movie): the track, for about what the track itself holds. Room made for one block at a time
  // copies all the samples before it for every block (gigabytes in all).
  const std::size_t frames = 120 * std::size_t(kRate), trackBytes = 4 * frames;
  const Costed c = costOf(rawStereoStream(120, 12, 440), 2 * trackBytes);
  ASSERT_EQ(c.sound.kind, SoundKind::Track) << c.sound.why;
  EXPECT_LE(c.allocated, trackBytes + trackBytes / 8);
  const media::SoundTrack& t = *c.sound.track;
  ASSERT_EQ(t.frames(), frames);
  const Heard l = heard(t, 0), r = heard(t, 1);
  EXPECT_EQ(l.onset, 0u);
  EXPECT_EQ(l.end, frames);
  EXPECT_NEAR(l.hz, 440, 1);
  EXPECT_NEAR(r.hz, 880, 1);
  EXPECT_NEAR(l.peak, 12000, 10);
  EXPECT_NEAR(r.peak, 6000, 10);
  // The last block's samples are the sine's, where it ends.
  const double phase = 2 * std::numbers::pi * 440 * double(frames - 1) / kRate;
  EXPECT_NEAR(t.samples[2 * (frames - 1)], 12000 * std::cos(phase), 1);
}

TEST(MovieSound, CostsWhatItsSoundCostsWhateverItsTagsCount) {
  // Files of tiny tags (a few kB compressed): a stream in millions of blocks (heard for its one
  // frame), or 4,096 sounds under way and then 300,000 starts that start nothing. Each costs its
  // sound, which is small: never memory for each block (a refused request ends the rendering at
  // once), nor a look at every sound for each start (counted: over a billion looks, a second's
  // work before the count tells).
  constexpr std::size_t blocks = std::size_t(8) << 20, starts = 300'000;
  constexpr std::size_t frame = kRate / 12;
  struct Case {
    const char* what;
    std::string file;
    SoundKind kind;
    std::size_t frames;
    double hz;
    const char* why;
  } cases[] = {
      {"a stereo sample a block", tinyStreamBlocks(format(kLittle, kHz44, false, true), "\x80\x80", blocks),
       SoundKind::Track, frame, 0, ""},
      {"empty blocks", tinyStreamBlocks(format(kLittle, kHz44, true, true), "", blocks), SoundKind::Silent, 0, 0, ""},
      {"an ADPCM sample a block", tinyStreamBlocks(format(kAdpcm, kHz44, true, false), std::string(3, '\0'), blocks),
       SoundKind::Track, frame, 0, ""},
      {"a byte of MP3 a block", tinyStreamBlocks(format(kMp3, kHz44, true, true), std::string(5, '\0'), blocks),
       SoundKind::Player, 0, 0, "damaged MP3"},
      {"SyncStops", startsAfterManySounds(kSyncStop, starts), SoundKind::Track, 2205, 600, ""},
      {"SyncNoMultiples", startsAfterManySounds(kNoMultiple, starts), SoundKind::Track, 2205, 600, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Costed s = costOf(c.file, std::size_t(4) << 20);
    EXPECT_FALSE(s.overBudget) << s.allocated;
    // The tags read a few times over at most, and each sound's voices looked at by a few starts.
    EXPECT_LE(s.work.tagsRead, 3 * s.tags);
    EXPECT_LE(s.work.voicesLooked, 3 * std::size_t(4096));
    EXPECT_EQ(s.sound.kind, c.kind) << s.sound.why;
    EXPECT_NE(s.sound.why.find(c.why), std::string::npos) << s.sound.why;
    EXPECT_EQ(bool(s.sound.track), c.kind == SoundKind::Track);
    if (!s.sound.track || c.kind != SoundKind::Track) continue;
    EXPECT_EQ(s.sound.track->frames(), c.frames);
    if (c.hz > 0) {
      EXPECT_NEAR(heard(*s.sound.track).hz, c.hz, 3);
    }
  }
}

}  // namespace
