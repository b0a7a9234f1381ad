// Figures for a movie's sound rendered into one track: a typical cue (half a second of PCM, a
// short MP3) and a minute of MP3 stream, each read once and rendered per iteration.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "media/swf_sound.h"
#include "support/swf_writer.h"

namespace {

std::string dataFile(const std::string& name) {
  std::ifstream in(std::string(QH_MEDIA_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void render(benchmark::State& state, const std::string& file) {
  const media::SwfRead r = media::readSwf({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  if (!r) return state.SkipWithError(r.problem.c_str());
  std::size_t frames = 0;
  for (auto _ : state) {
    const media::MovieSound s = media::movieSound(*r.swf);
    if (s.kind != media::SoundKind::Track) return state.SkipWithError(s.why.c_str());
    frames = s.track->frames();
    benchmark::DoNotOptimize(s.track->samples.data());
  }
  state.counters["seconds"] = double(frames) / media::kTrackRate;
}

// The sound tools' tone movie: 0.5 s of 16-bit mono PCM at 44.1 kHz on frame 1.
void BM_MovieSoundPcmCue(benchmark::State& state) { render(state, swf::tone(0xff0000, 440, 0.5)); }
BENCHMARK(BM_MovieSoundPcmCue)->Unit(benchmark::kMillisecond);

// 0.3 s of MP3 at 22.05 kHz mono, started on frame 1.
void BM_MovieSoundMp3Cue(benchmark::State& state) {
  const std::string sound = swf::defineSound(1, 0x2a, 6615, swf::u16(1105) + dataFile("tone-22k.mp3"));
  render(state, swf::movie(0xff0000, 12, {sound + swf::startSound(1), "", "", ""}));
}
BENCHMARK(BM_MovieSoundMp3Cue)->Unit(benchmark::kMillisecond);

// A minute of 128 kbit/s stereo MP3 at 44.1 kHz as a stream sound, a block a frame at 12 frames
// a second (a second of MP3 repeated).
void BM_MovieSoundMp3Stream60s(benchmark::State& state) {
  std::string mp3;
  const std::string second = dataFile("tone-44k-stereo.mp3");
  for (int i = 0; i < 60; ++i) mp3 += second;
  const std::size_t frames = 60 * 12, block = mp3.size() / frames + 1;
  std::vector<std::string> tags(frames);
  tags[0] = swf::tag(45, "\x0f\x2f" + swf::u16(3675) + swf::u16(0));
  for (std::size_t f = 0; f < frames; ++f)
    tags[f] += swf::tag(19, swf::u16(3675) + swf::u16(0) + mp3.substr(std::min(mp3.size(), f * block), block));
  render(state, swf::movie(0xff0000, 12, tags));
}
BENCHMARK(BM_MovieSoundMp3Stream60s)->Unit(benchmark::kMillisecond);

}  // namespace
