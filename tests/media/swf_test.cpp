// The movie reader on its own: movies written byte by byte, compressed here with zlib and LZMA,
// and files an operator might copy in by mistake or that were made to hurt.
#include "media/swf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/swf_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace swf;
using media::SwfKind;

constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF;

media::ByteView view(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }
std::string text(const media::Bytes& b) { return {b.begin(), b.end()}; }

// Three frames at two a second: a blue rectangle, then the red stage alone.
std::string blueThenRed() {
  const std::string place = tag(26, "\x02" + u16(1) + u16(1));
  return movie(kRed, 2, {stageRectangle(kBlue) + place, "", tag(28, u16(1))});
}

TEST(Swf, ReadsPlainZlibAndLzmaMoviesAlike) {
  const std::string plain = blueThenRed();
  struct Case {
    const char* what;
    std::string file;
    SwfKind kind;
  } cases[] = {
      {"plain", plain, SwfKind::Plain},
      {"zlib", zlibbed(plain), SwfKind::Zlib},
      {"lzma", lzmaed(plain), SwfKind::Lzma},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(media::swfKind(view(c.file)), c.kind);
    const media::SwfRead r = media::readSwf(view(c.file));
    ASSERT_TRUE(r) << r.problem;
    EXPECT_EQ(r.swf->kind, c.kind);
    EXPECT_EQ(r.swf->version, 8);
    EXPECT_EQ(text(r.swf->body), plain.substr(8));
    EXPECT_EQ(r.swf->fps, 2);
    EXPECT_EQ(r.swf->frames, 3);
    EXPECT_EQ(r.swf->stageColour, kRed);
    EXPECT_FALSE(r.swf->actionScript3);
    EXPECT_EQ(r.swf->timelineMs(), 1500);
  }
  // An ActionScript 3 movie at 24.5 fps on a stage of another colour.
  std::string as3 = movie(kBlue, 24, {"", ""});
  as3[8 + rect(kW, kH).size()] = char(0x80);
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  const media::SwfRead r = media::readSwf(view(as3));
  ASSERT_TRUE(r) << r.problem;
  EXPECT_TRUE(r.swf->actionScript3);
  EXPECT_EQ(r.swf->fps, 24.5);
  EXPECT_EQ(r.swf->stageColour, kBlue);
}

TEST(Swf, RefusesDamagedFilesWithAReason) {
  const std::string plain = blueThenRed();
  const std::string zlib = zlibbed(plain), lzma = lzmaed(plain);
  struct Case {
    const char* what;
    std::string file;
    const char* problem;
  } cases[] = {
      {"not a movie", "just some text, not a movie", "not a Flash movie"},
      {"header only", plain.substr(0, 8), "nothing after its header"},
      {"garbage after a plain header", "FWS\x08\xff\xff\x01\x01garbage after the header of a movie", "damaged"},
      {"zlib garbage", zlib.substr(0, 8) + std::string(200, 'x'), "does not uncompress"},
      {"lzma garbage", lzma.substr(0, 17) + std::string(200, '\xa5'), "does not uncompress"},
      {"lzma cut short", lzma.substr(0, lzma.size() - 20), "does not uncompress"},
      {"tags cut short", plain.substr(0, plain.size() - 30), "past the end"},
      {"stage rectangle cut short", "FWS\x08" + u32(10) + "\xf8\x01", "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const media::SwfRead r = media::readSwf(view(c.file));
    EXPECT_FALSE(r);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
}

TEST(Swf, RefusesMoviesBeyondTheSizeLimit) {
  // 34 MB of zeros in a file of a few hundred kB.
  const std::size_t zeros = std::size_t(34) << 20;
  const std::string liar = zlibBomb(zeros, 4096);
  ASSERT_LT(liar.size(), 1u << 20);
  std::string plain = movie(kRed, 12, {""});
  plain.resize(std::size_t(33) << 20);
  std::string hugeDictionary = lzmaed(blueThenRed());
  hugeDictionary.replace(13, 4, u32(0xffffffffu));  // after the lengths and the first property byte
  struct Case {
    const char* what;
    std::string file;
    const char* problem;
  } cases[] = {
      {"declared honestly", zlibBomb(zeros, unsigned(zeros + 30)), "the movie says it is larger than 32 MB"},
      {"declared small, inflates big", liar, "the movie uncompresses to more than 32 MB"},
      {"a 4 GB lie", zlibbed(blueThenRed(), 0xffffffffu), "the movie says it is larger than 32 MB"},
      {"a plain file too large", plain, "the file is larger than 32 MB"},
      {"an LZMA dictionary of 4 GB", hugeDictionary, "the movie uncompresses to more than 32 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const media::SwfRead r = media::readSwf(view(c.file));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.problem, c.problem);
  }
  // Under a larger limit the same movie is read.
  const media::SwfRead r = media::readSwf(view(liar), std::size_t(64) << 20);
  ASSERT_TRUE(r) << r.problem;
  EXPECT_GT(r.swf->body.size(), zeros);
}

TEST(Swf, ReadsFilesOnlyUpToTheLimit) {
  TempDir dir;
  const std::string good = dir.file("good.swf"), huge = dir.file("huge.swf");
  TempDir::writeBytes(good, blueThenRed());
  // 100 MB on disk (sparse): refused from its size, before a byte is read.
  TempDir::writeBytes(huge, blueThenRed());
  std::filesystem::resize_file(huge, 100 << 20);
  const media::FileRead read = media::readFileUpTo(good);
  ASSERT_TRUE(read) << read.problem;
  EXPECT_EQ(text(*read.bytes), blueThenRed());
  struct Case {
    std::string path;
    std::size_t limit;
    const char* problem;
  } cases[] = {
      {huge, media::kMaxMovieBytes, "the file is larger than 32 MB"},
      {good, 10, "the file is larger than 0 MB"},
      {dir.file("missing.swf"), media::kMaxMovieBytes, "cannot be read"},
      {dir.path(), media::kMaxMovieBytes, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const media::FileRead r = media::readFileUpTo(c.path, c.limit);
    EXPECT_FALSE(r);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
}

// A movie's place shows its stage colour before the movie is read whole: its first bytes tell it,
// compressed or not, as readSwf does; a tag beyond them tells nothing (the whole read follows).
TEST(Swf, TellsTheStageColourFromAFilesFirstBytes) {
  // A large movie whose stage colour follows its file attributes and some metadata.
  std::string big = tone(kBlue, 440, 3);
  const std::size_t firstTag = 8 + rect(kW, kH).size() + 4;
  big.insert(firstTag, tag(69, std::string("\0\0\0\0", 4)) + tag(77, std::string(3000, 'm')));
  const std::uint32_t stage = kBlue ^ 0x2;
  // The same with the colour after 40 kB of metadata, beyond the head.
  std::string late = oneColour(kRed);
  late.insert(firstTag, tag(77, std::string(40000, 'm')));
  const auto head = [](const std::string& file) { return file.substr(0, media::kSwfHeadBytes); };
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::uint32_t> colour;
  } cases[] = {
      {"plain, whole", big, stage},
      {"plain, its head", head(big), stage},
      {"zlib, its head", head(zlibbed(big)), stage},
      {"lzma, its head", head(lzmaed(big)), stage},
      {"zlib, cut inside its first tags", zlibbed(big).substr(0, 12), std::nullopt},
      {"the colour beyond the head", head(zlibbed(late, 0, 0)), std::nullopt},
      {"no colour set", movie(kRed, 12, {""}).erase(firstTag, 5), std::nullopt},
      {"not a movie", "GIF89a" + std::string(100, 'x'), std::nullopt},
      {"a header alone", oneColour(kRed).substr(0, 8), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(media::swfStageColourInHead(view(c.bytes)), c.colour);
  }
  // The whole read agrees where the head tells.
  EXPECT_EQ(media::readSwf(view(big)).swf->stageColour, stage);
  EXPECT_EQ(media::readSwf(view(late)).swf->stageColour, kRed);
  // Read from a file: its first bytes only; nothing from a missing file or a folder.
  TempDir dir;
  TempDir::writeBytes(dir.file("big.swf"), big);
  EXPECT_EQ(text(media::readFileHead(dir.file("big.swf"))), head(big));
  EXPECT_TRUE(media::readFileHead(dir.file("missing.swf")).empty());
  EXPECT_TRUE(media::readFileHead(dir.path()).empty());
}

TEST(Swf, PlayLengthsOfExtremeHeadersStayInRange) {
  // 65535 frames at 1/256 frame a second: 2.9 years.
  std::string slow = movie(kRed, 0, {""});
  const std::size_t rate = 8 + rect(kW, kH).size();
  slow[rate] = 1, slow[rate + 1] = 0, slow[rate + 2] = char(0xff), slow[rate + 3] = char(0xff);
  const media::SwfRead r = media::readSwf(view(slow));
  ASSERT_TRUE(r) << r.problem;
  EXPECT_EQ(r.swf->frames, 65535);
  EXPECT_EQ(r.swf->timelineMs(), media::kMaxPlayMs);
  EXPECT_EQ(media::swfSoundingMs(*r.swf), media::kMaxPlayMs);
  // A sound of 4 G samples at 5.5 kHz: 9 days.
  const std::string huge = tag(14, u16(2) + std::string(1, '\0') + u32(0xffffffffu) + std::string(16, '\x01'));
  EXPECT_EQ(media::swfSoundingMs(*media::readSwf(view(movie(kRed, 2, {huge}))).swf), media::kMaxPlayMs);
  // Stopped at 0 fps: no length.
  EXPECT_FALSE(media::readSwf(view(movie(kRed, 0, {""}))).swf->timelineMs());
}

TEST(Swf, StopsAtTheLastFrameOfPlainAndCompressedMovies) {
  const std::string plain = blueThenRed();
  const std::optional<media::Bytes> once = media::swfStoppingAtEnd(*media::readSwf(view(plain)).swf);
  ASSERT_TRUE(once);
  // DoAction { Stop } right before the last ShowFrame, the length in the header follows.
  const std::string s = text(*once);
  EXPECT_EQ(s.substr(s.size() - 8), std::string("\x02\x03\x07\x00\x40\x00\x00\x00", 8));
  EXPECT_EQ(s.substr(0, 4), "FWS\x08");
  EXPECT_EQ(s.substr(4, 4), u32(unsigned(plain.size() + 4)));
  EXPECT_EQ(s.size(), plain.size() + 4);
  for (const std::string& packed : {zlibbed(plain), lzmaed(plain)})
    EXPECT_EQ(media::swfStoppingAtEnd(*media::readSwf(view(packed)).swf), once);

  // ActionScript 3 movies ignore such actions; a movie without frames has no last one.
  std::string as3 = plain;
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  EXPECT_FALSE(media::swfStoppingAtEnd(*media::readSwf(view(as3)).swf));
  EXPECT_FALSE(media::swfStoppingAtEnd(*media::readSwf(view(movie(kRed, 2, {}))).swf));
  // Told without making the copy, alike.
  for (const std::string& file : {plain, as3, movie(kRed, 2, {})}) {
    const media::Swf swf = *media::readSwf(view(file)).swf;
    EXPECT_EQ(media::swfCanStopAtEnd(swf), media::swfStoppingAtEnd(swf).has_value());
  }
}

TEST(Swf, TellsHowLongAMoviePlayedOnceSounds) {
  // Heard for its timeline, or its longest sound (44100 samples at 22 kHz), unless a sound loops
  // or is started by class name.
  const std::string sound = tag(14, u16(2) + "\x0a" + u32(44100) + std::string(16, '\x01'));
  const std::string looped = tag(15, u16(2) + "\x04" + u16(3));
  std::string as3 = blueThenRed();
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  struct Case {
    const char* what;
    std::string file;
    std::optional<int> ms;
  } cases[] = {
      {"timeline", blueThenRed(), 1500},
      {"longest sound", movie(kRed, 2, {sound}), 2000},
      {"compressed", lzmaed(movie(kRed, 2, {sound})), 2000},
      {"looped sound", movie(kRed, 2, {sound + looped}), std::nullopt},
      {"by class name", movie(kRed, 2, {tag(89, "Cue\0")}), std::nullopt},
      {"ActionScript 3", as3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const media::SwfRead r = media::readSwf(view(c.file));
    ASSERT_TRUE(r) << r.problem;
    EXPECT_EQ(media::swfSoundingMs(*r.swf), c.ms);
  }
}

}  // namespace
