// Reading Flash movie files (SWF): what kind a file is, its header, its uncompressed tag list, and
// the two changes the movie player makes before serving one. Plain C++ with zlib and liblzma: no
// Qt, so it is tested without the web engine and runs on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The largest movie read or served, as a file, as declared in its header and once uncompressed.
// The show's movies are at most a few MB; a file ten times that is a mistake or an attack (a
// 250 kB compressed file can declare and inflate to gigabytes, which the player would then hold
// several times over in memory). Refusing at 32 MB keeps a refused file's cost to one bounded read
// on a worker thread, and a served movie's cost in the player to a small multiple of this.
inline constexpr std::size_t kMaxMovieBytes = std::size_t(32) << 20;

// The longest play length told (a day): frame counts and rates from a damaged header cannot
// overflow a timer.
inline constexpr int kMaxPlayMs = 24 * 60 * 60 * 1000;

// What a movie file is, read from its first eight bytes.
enum class SwfKind { NotSwf, Plain, Zlib, Lzma };
SwfKind swfKind(ByteView head);

// Calls f(code, start of the tag, start of its data, its length) for every tag in d from `at` up
// to End (a sprite's tags, or a movie's); false when a tag runs past the end of d or f returns
// false.
template <class F>
bool eachTagIn(ByteView d, std::size_t at, F&& f) {
  while (at + 2 <= d.size()) {
    const std::size_t start = at;
    const unsigned head = d[at] | unsigned(d[at + 1]) << 8;
    at += 2;
    const int code = int(head >> 6);
    std::size_t len = head & 0x3f;
    if (len == 0x3f) {
      if (at + 4 > d.size()) return false;
      len = d[at] | std::size_t(d[at + 1]) << 8 | std::size_t(d[at + 2]) << 16 | std::size_t(d[at + 3]) << 24;
      at += 4;
    }
    if (len > d.size() - at) return false;
    if (!f(code, start, at, len)) return false;
    if (code == 0) return true;
    at += len;
  }
  return true;
}

// A movie read whole: its header checked, its body uncompressed, its tag list walked.
struct Swf {
  SwfKind kind = SwfKind::NotSwf;
  int version = 0;
  Bytes body;                                // everything after the 8-byte header, uncompressed
  std::size_t tags = 0;                      // where the first tag starts in body
  double fps = 0;                            // frames per second (0 when the header says 0)
  int frames = 0;                            // frame count from the header
  std::optional<std::uint32_t> stageColour;  // SetBackgroundColor, 0xRRGGBB
  bool actionScript3 = false;                // FileAttributes says ActionScript 3
  // The timeline's length at its frame rate, in ms, capped at kMaxPlayMs; nullopt at 0 fps.
  std::optional<int> timelineMs() const;
};

// A movie, or why the bytes are none (a short sentence for the operator's log).
struct SwfRead {
  std::optional<Swf> swf;
  std::string problem;
  explicit operator bool() const { return swf.has_value(); }
};

// Reads a movie file's bytes. Refused: no SWF signature, a header without a body, a body that
// does not uncompress, a tag running past the end of the data, or a size (file, declared or
// uncompressed) beyond limit. Uncompressing stops as soon as limit is passed.
SwfRead readSwf(ByteView file, std::size_t limit = kMaxMovieBytes);

// A file's bytes, read only when it is no larger than limit; or why not (missing, unreadable,
// too large). Blocks on the disk: call it off the GUI thread.
struct FileRead {
  std::optional<Bytes> bytes;
  std::string problem;
  explicit operator bool() const { return bytes.has_value(); }
};
FileRead readFileUpTo(const std::string& path, std::size_t limit = kMaxMovieBytes);

// How much of a file swfStageColourInHead needs: the stage colour is set by one of a movie's first
// tags, after at most its file attributes and its metadata.
inline constexpr std::size_t kSwfHeadBytes = 16 * 1024;
// A file's first bytes, at most n (empty: missing, unreadable, not a regular file). Blocks on the
// disk for one short read.
Bytes readFileHead(const std::string& path, std::size_t n = kSwfHeadBytes);
// The stage colour (0xRRGGBB) a movie's first bytes set, uncompressing only those: what readSwf
// gives as stageColour when the tag lies within them; nullopt when it does not, or the bytes are
// no movie's.
std::optional<std::uint32_t> swfStageColourInHead(ByteView head);

// The movie with a stop action added to the last frame of its main timeline, so that it stops
// there instead of looping; nullopt when that cannot be done (no ShowFrame, an ActionScript 3
// movie, which ignores such actions). The result is an uncompressed SWF.
std::optional<Bytes> swfStoppingAtEnd(const Swf& swf);
// Whether swfStoppingAtEnd gives a movie, told without making it.
bool swfCanStopAtEnd(const Swf& swf);

// How long a movie played once can be heard at most: its timeline or its longest sound, capped at
// kMaxPlayMs; nullopt when that cannot be told (0 fps, ActionScript 3, a sound started with loops
// or by class name).
std::optional<int> swfSoundingMs(const Swf& swf);

}  // namespace media
