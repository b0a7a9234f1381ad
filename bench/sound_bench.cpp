// Figures for a movie's sound rendered into one track: a typical cue (half a second of PCM, a
// short MP3) and a minute of MP3 stream, each read once and rendered per iteration; and the whole
// check a movie file gets before each start, for two minutes of raw stream and hostile files.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "gui/movie/files.h"
#include "media/swf_sound.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"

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

// Two minutes of 16-bit stereo PCM at 44.1 kHz as a stream sound, a block a frame at 12 frames a
// second (1,440 blocks): its sound alone.
void BM_MovieSoundRawStream120s(benchmark::State& state) { render(state, swf::rawStereoStream(120, 12, 440)); }
BENCHMARK(BM_MovieSoundRawStream120s)->Unit(benchmark::kMillisecond);

// The check before a start (gui::checkMovieFile: the file read and uncompressed, how it stops and
// how long it sounds, its sound rendered) of a file written once.
void check(benchmark::State& state, const std::string& file) {
  TempDir dir;
  const std::string path = dir.file("movie.swf");
  TempDir::writeBytes(path, file);
  const QString name = QString::fromStdString(path);
  gui::MovieFileCheck m;
  for (auto _ : state) {
    m = gui::checkMovieFile(name);
    if (!m.problem.isEmpty()) return state.SkipWithError(m.problem.toStdString().c_str());
    benchmark::DoNotOptimize(m.track.get());
  }
  state.counters["file_kB"] = double(file.size()) / 1024;
  state.counters["track_s"] = m.track ? double(m.track->frames()) / media::kTrackRate : 0;
  state.counters["player"] = m.soundKind == media::SoundKind::Player;
}

// Two minutes of 16-bit stereo PCM at 44.1 kHz as a stream sound, a block a frame at 12 frames a
// second (1,440 blocks, a 20 MB file): an ordinary movie.
void BM_MovieCheckRawStream120s(benchmark::State& state) { check(state, swf::rawStereoStream(120, 12, 440)); }
BENCHMARK(BM_MovieCheckRawStream120s)->Unit(benchmark::kMillisecond);

// Hostile files: as many tiny tags as the uncompressed size limit holds, compressed to a few kB.
constexpr std::size_t kFull = media::kMaxMovieBytes - 1024;

// A stereo sample frame of 8-bit PCM a block (8 M blocks, LZMA).
void BM_MovieCheckHostileRawBlocks(benchmark::State& state) {
  check(state, swf::lzmaed(swf::tinyStreamBlocks(0x3d, "\x80\x80", kFull)));
}
BENCHMARK(BM_MovieCheckHostileRawBlocks)->Unit(benchmark::kMillisecond);

// Empty blocks (16 M, zlib).
void BM_MovieCheckHostileEmptyBlocks(benchmark::State& state) {
  check(state, swf::zlibbed(swf::tinyStreamBlocks(0x3f, "", kFull)));
}
BENCHMARK(BM_MovieCheckHostileEmptyBlocks)->Unit(benchmark::kMillisecond);

// One ADPCM sample a block (6.7 M blocks, LZMA).
void BM_MovieCheckHostileAdpcmBlocks(benchmark::State& state) {
  check(state, swf::lzmaed(swf::tinyStreamBlocks(0x1e, std::string(3, '\0'), kFull)));
}
BENCHMARK(BM_MovieCheckHostileAdpcmBlocks)->Unit(benchmark::kMillisecond);

// A byte of MP3 a block (4.8 M blocks, LZMA).
void BM_MovieCheckHostileMp3Blocks(benchmark::State& state) {
  check(state, swf::lzmaed(swf::tinyStreamBlocks(0x2f, std::string(5, '\0'), kFull)));
}
BENCHMARK(BM_MovieCheckHostileMp3Blocks)->Unit(benchmark::kMillisecond);

// 4,096 sounds under way, then 6 M starts with SyncStop or SyncNoMultiple (LZMA).
void BM_MovieCheckHostileSyncStops(benchmark::State& state) {
  check(state, swf::lzmaed(swf::startsAfterManySounds(0x20, 6'000'000)));
}
BENCHMARK(BM_MovieCheckHostileSyncStops)->Unit(benchmark::kMillisecond);
void BM_MovieCheckHostileNoMultiples(benchmark::State& state) {
  check(state, swf::lzmaed(swf::startsAfterManySounds(0x10, 6'000'000)));
}
BENCHMARK(BM_MovieCheckHostileNoMultiples)->Unit(benchmark::kMillisecond);

}  // namespace
