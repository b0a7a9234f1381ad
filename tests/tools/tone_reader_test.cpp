// The tone reader that judges whether the show's cues were heard: a tone is found where it sounds
// and as long as it sounds, a cut tone shows as pieces, and what is not the tone (a neighbour
// 100 Hz away, a click, a tone too quiet to hear) is not taken for it.
#include "tone_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/swf_writer.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRate = 48000;

struct Burst {
  double hz, from, to, dbfs = -9;
};

std::vector<float> signal(double seconds, const std::vector<Burst>& bursts, const std::vector<double>& clicks = {}) {
  std::vector<float> x(size_t(seconds * kRate));
  for (const Burst& b : bursts)
    for (size_t i = size_t(b.from * kRate); i < size_t(b.to * kRate) && i < x.size(); ++i)
      x[i] += float(std::pow(10, b.dbfs / 20) * std::sin(2 * std::numbers::pi * b.hz * double(i) / kRate));
  for (double c : clicks) x[size_t(c * kRate)] += 0.9f;
  return x;
}

// A WAV as a recorder writes it; `unfinished`: stopped hard, its sizes never filled in.
std::string wav(const std::vector<float>& x, int channels, bool unfinished) {
  std::string pcm;
  for (float v : x)
    for (int c = 0; c < channels; ++c) pcm += swf::u16(int(std::lround(v * 32767)) & 0xffff);
  const unsigned data = unfinished ? 0 : unsigned(pcm.size());
  return "RIFF" + swf::u32(unfinished ? 0 : 36 + data) + "WAVEfmt " + swf::u32(16) + swf::u16(1) + swf::u16(channels) +
         swf::u32(kRate) + swf::u32(unsigned(kRate * 2 * channels)) + swf::u16(2 * channels) + swf::u16(16) + "data" +
         swf::u32(data) + pcm;
}

TEST(ToneReader, FindsEachToneWhereAndAsLongAsItSounds) {
  struct Case {
    const char* what;
    std::vector<Burst> bursts;
    std::vector<double> clicks;
    std::vector<std::pair<double, double>> expected;  // the 600 Hz tone's segments
  };
  const Case cases[] = {
      {"a whole half-second tone", {{600, 1.0, 1.5}}, {}, {{1.0, 1.5}}},
      {"a tone cut by a 60 ms dropout", {{600, 1.0, 1.2}, {600, 1.26, 1.5}}, {}, {{1.0, 1.2}, {1.26, 1.5}}},
      {"a tone beside its neighbours 100 Hz away",
       {{600, 0.5, 0.8}, {500, 0.3, 1.5}, {700, 0.3, 1.5}},
       {},
       {{0.5, 0.8}}},
      {"neighbours only", {{500, 0.3, 1.5}, {700, 0.3, 1.5}}, {}, {}},
      {"clicks only", {}, {0.5, 1.0}, {}},
      {"a tone too quiet to hear", {{600, 0.5, 1.5, -50}}, {}, {}},
      {"a tone that outlasts the recording", {{600, 1.5, 3.0}}, {}, {{1.5, 2.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tones::Segment> found = tones::segments(signal(2.0, c.bursts, c.clicks), kRate, 600);
    ASSERT_EQ(found.size(), c.expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].on, c.expected[i].first, 0.005);
      EXPECT_NEAR(found[i].off, c.expected[i].second, 0.005);
      EXPECT_NEAR(found[i].dbfs, -9, 1);
    }
  }
}

TEST(ToneReader, ReadsRecordingsFinishedOrStoppedHard) {
  TempDir dir;
  const std::vector<float> x = signal(1.0, {{600, 0.25, 0.75}});
  for (bool unfinished : {false, true}) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::to_string(channels) + (unfinished ? " channels, unfinished" : " channels"));
      const std::string file = dir.file("rec.wav");
      TempDir::writeBytes(file, wav(x, channels, unfinished));
      int rate = 0;
      std::vector<float> read;
      ASSERT_TRUE(tones::readWav(file, rate, read));
      EXPECT_EQ(rate, kRate);
      ASSERT_EQ(read.size(), x.size());
      std::vector<tones::Segment> found = tones::segments(read, rate, 600);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_NEAR(found[0].off - found[0].on, 0.5, 0.005);
    }
  }
  TempDir::writeBytes(dir.file("not.wav"), "RIFF....WAVEjunk");
  int rate = 0;
  std::vector<float> read;
  EXPECT_FALSE(tones::readWav(dir.file("not.wav"), rate, read));
  EXPECT_FALSE(tones::readWav(dir.file("missing.wav"), rate, read));
}

}  // namespace
