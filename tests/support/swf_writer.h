// Tiny Flash movies written byte by byte, for tests and measurements of the movie player.
#pragma once

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace swf {

struct Bits {
  std::string out;
  unsigned acc = 0;
  int n = 0;
  void put(unsigned v, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      acc = acc << 1 | ((v >> i) & 1);
      if (++n == 8) out += char(acc), acc = 0, n = 0;
    }
  }
  std::string done() {
    if (n) put(0, 8 - n);
    return out;
  }
};

inline std::string u16(int v) { return {char(v & 0xff), char((v >> 8) & 0xff)}; }
inline std::string u32(unsigned v) { return u16(int(v & 0xffff)) + u16(int(v >> 16)); }
inline std::string rgb(unsigned c) { return {char(c >> 16), char(c >> 8), char(c)}; }

// A rectangle from 0,0 of w by h twips (15-bit fields).
inline std::string rect(int w, int h) {
  Bits b;
  b.put(15, 5);
  for (int v : {0, w, 0, h}) b.put(unsigned(v), 15);
  return b.done();
}

inline std::string tag(int code, const std::string& body) {
  if (body.size() < 63) return u16(code << 6 | int(body.size())) + body;
  return u16(code << 6 | 63) + u32(unsigned(body.size())) + body;
}

constexpr int kW = 11000, kH = 8000;  // a 550 by 400 pixel stage

// Shape `id`: a rectangle of one colour over the whole stage.
inline std::string stageRectangle(unsigned colour, int id = 1) {
  Bits b;
  b.put(0b000101, 6);  // style change: fill style 1, move to
  b.put(15, 5), b.put(0, 15), b.put(0, 15);
  b.put(1, 1);  // fill style 1 = the first fill
  auto edge = [&b](bool vertical, int delta) {
    b.put(0b11, 2), b.put(13, 4), b.put(0, 1), b.put(vertical, 1), b.put(unsigned(delta) & 0x7fff, 15);
  };
  edge(false, kW), edge(true, kH), edge(false, -kW), edge(true, -kH);
  b.put(0, 6);  // end of shape
  std::string body =
      u16(id) + rect(kW, kH) + "\x01" + std::string(1, '\0') + rgb(colour) + std::string(1, '\0') + "\x10";
  return tag(2, body + b.done());
}

// A movie: its stage colour, frames per second, and the tags of each frame (each ends with a
// ShowFrame).
inline std::string movie(unsigned stage, int fps, const std::vector<std::string>& frames) {
  const std::string head = rect(kW, kH) + u16(fps << 8) + u16(int(frames.size())) + tag(9, rgb(stage));
  const std::string showFrame = tag(1, ""), end = tag(0, "");
  std::size_t size = 8 + head.size() + end.size();
  for (const std::string& f : frames) size += f.size() + showFrame.size();
  // Written once into its room: the hostile movies of the tests are tens of MB.
  std::string out = "FWS" + std::string(1, char(8)) + u32(unsigned(size));
  out.reserve(size);
  out += head;
  for (const std::string& f : frames) out += f, out += showFrame;
  return out += end;
}

// One colour, one frame: the header, SetBackgroundColor, ShowFrame, End.
inline std::string oneColour(unsigned c) { return movie(c, 12, {""}); }

// The same movie with its body compressed by zlib; declared: the length its header states.
inline std::string zlibbed(const std::string& plain, std::uint32_t declared = 0, int level = 9) {
  const std::string body = plain.substr(8);
  uLongf n = compressBound(uLong(body.size()));
  std::string z(n, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()),
            level);
  z.resize(n);
  return "CWS" + plain.substr(3, 1) + u32(declared ? declared : unsigned(plain.size())) + z;
}

// A compressed movie whose one frame carries `zeros` zero bytes (a tag of code 77), saying it is
// `declared` bytes long: a small file that uncompresses to a large one. Compressed as it is
// written, a megabyte at a time.
inline std::string zlibBomb(std::size_t zeros, std::uint32_t declared) {
  const std::string head = rect(kW, kH) + u16(12 << 8) + u16(1) + u16(77 << 6 | 63) + u32(unsigned(zeros));
  const std::string tail = tag(1, "") + tag(0, "");
  const std::string chunk(1 << 20, '\0');
  z_stream z{};
  deflateInit(&z, 1);
  std::string out(64 * 1024, '\0');
  std::string packed;
  auto feed = [&](const std::string& in, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, flush);
      packed.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head, Z_NO_FLUSH);
  for (std::size_t left = zeros; left > 0; left -= std::min(left, chunk.size()))
    feed(chunk.substr(0, std::min(left, chunk.size())), Z_NO_FLUSH);
  feed(tail, Z_FINISH);
  deflateEnd(&z);
  return "CWS" + std::string(1, char(8)) + u32(declared) + packed;
}

// Compressed by LZMA as movies store it: the compressed length, the coder's 5 property bytes,
// the data.
inline std::string lzmaed(const std::string& plain) {
  const std::string body = plain.substr(8);
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 1);
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&s, &opt) != LZMA_OK) return {};
  std::string out(body.size() + 1024, '\0');
  s.next_in = reinterpret_cast<const std::uint8_t*>(body.data());
  s.avail_in = body.size();
  s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  s.avail_out = out.size();
  const bool done = lzma_code(&s, LZMA_FINISH) == LZMA_STREAM_END;
  out.resize(done ? s.total_out : 0);
  lzma_end(&s);
  if (out.size() < 13) return {};
  // A .lzma stream: properties (5), uncompressed size (8), data.
  const std::string data = out.substr(13);
  return "ZWS" + plain.substr(3, 1) + u32(unsigned(plain.size())) + u32(unsigned(data.size())) + out.substr(0, 5) +
         data;
}

// DefineSound: the sound's id, its format byte (codec << 4 | rate << 2 | 16 bit << 1 | stereo),
// its sample count and its data.
inline std::string defineSound(int id, int format, unsigned count, const std::string& data) {
  return tag(14, u16(id) + std::string(1, char(format)) + u32(count) + data);
}

// StartSound: the sound's id, the sound info's flags and the fields they announce, in order.
inline std::string startSound(int id, int flags = 0, const std::string& fields = "") {
  return tag(15, u16(id) + std::string(1, char(flags)) + fields);
}

// SoundStreamHead: the format the player would like (the stream's own), the stream's format
// byte (as defineSound's) and its samples a frame.
inline std::string streamHead(int format, int samplesPerFrame) {
  return tag(18, std::string(1, char(format & 0x0f)) + std::string(1, char(format)) + u16(samplesPerFrame));
}

// An ordinary movie's stream sound: `seconds` of 16-bit stereo PCM at 44.1 kHz, a block on each
// frame at `fps` (44100 / fps samples each): `hz` on the left, twice that at half the level on
// the right.
inline std::string rawStereoStream(double seconds, int fps, double hz) {
  constexpr int rate = 44100;
  const int perFrame = rate / fps;
  std::vector<std::string> frames(std::size_t(std::lround(seconds * fps)));
  std::size_t t = 0;
  for (std::string& f : frames) {
    std::string pcm;
    pcm.reserve(4 * std::size_t(perFrame));
    for (int i = 0; i < perFrame; ++i, ++t) {
      const double phase = 2 * std::numbers::pi * hz * double(t) / rate;
      pcm += u16(int(std::lround(12000 * std::cos(phase))) & 0xffff);
      pcm += u16(int(std::lround(6000 * std::cos(2 * phase))) & 0xffff);
    }
    f = tag(19, pcm);
  }
  frames[0] = streamHead(0x3f, perFrame) + frames[0];
  return movie(0x000000, fps, frames);
}

// A one-frame movie whose stream sound comes in as many blocks of `block` as `bytes` hold
// (hostile: a few kB once compressed, millions of tags once read).
inline std::string tinyStreamBlocks(int format, const std::string& block, std::size_t bytes) {
  const std::string one = tag(19, block);
  std::string frame = streamHead(format, 1);
  frame.reserve(bytes);
  while (frame.size() + one.size() <= bytes) frame += one;
  std::vector<std::string> frames;
  frames.push_back(std::move(frame));
  return movie(0x000000, 12, frames);
}

// A one-frame movie that starts sound 2 (ten silent samples) 4095 times and then sound 1 (600 Hz
// for 0.05 s), so that 4096 sounds are under way, and then gives `count` more starts with `flags`
// (SyncStop of sound 2, or SyncNoMultiple of sound 1: neither starts anything more).
inline std::string startsAfterManySounds(int flags, std::size_t count) {
  constexpr int rate = 44100, n = rate / 20;
  std::string tone, silence(20, '\0');
  for (int i = 0; i < n; ++i)
    tone += u16(int(std::lround(12000 * std::cos(2 * std::numbers::pi * 600 * i / rate))) & 0xffff);
  std::string frame = defineSound(1, 0x3e, n, tone) + defineSound(2, 0x3e, 10, silence);
  const std::string start2 = startSound(2), event = startSound(flags & 0x20 ? 2 : 1, flags);
  frame.reserve(frame.size() + 4096 * start2.size() + count * event.size());
  for (int i = 0; i < 4095; ++i) frame += start2;
  frame += startSound(1);
  for (std::size_t i = 0; i < count; ++i) frame += event;
  std::vector<std::string> frames;
  frames.push_back(std::move(frame));
  return movie(0x000000, 12, frames);
}

// A test tone: a rectangle of one colour over the whole stage that sounds a sine of `hz` for
// `seconds` on its first frame (16-bit mono PCM at 44.1 kHz, started by StartSound), with as many
// frames at 12 per second as the tone lasts, so a looping player sounds it again each time round
// and a player that plays once sounds it once. The stage itself is one step of blue away from the
// colour: the same to the eye, yet a picture of the display tells the movie's drawn frame from its
// stage colour shown before it.
inline std::string tone(unsigned colour, double hz, double seconds) {
  constexpr int rate = 44100;
  const unsigned n = unsigned(std::lround(rate * seconds));
  std::string pcm;
  pcm.reserve(2 * n);
  for (unsigned i = 0; i < n; ++i)
    pcm += u16(int(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * i / rate))) & 0xffff);
  const char format = 0x3E;  // uncompressed little-endian, 44.1 kHz, 16 bit, mono
  const std::string sound = defineSound(1, format, n, pcm) + startSound(1);
  std::vector<std::string> frames(size_t(std::max(1L, std::lround(seconds * 12))));
  frames[0] = stageRectangle(colour, 2) + tag(26, "\x02" + u16(1) + u16(2)) + sound;  // shape 2 at depth 1
  return movie(colour ^ 0x2, 12, frames);
}

// A marked movie, for reading its picture against its sound: `segments` spans of `seconds` each
// (whole frames at 12 per second), the first and every second one a rectangle of `colourA` over the
// whole stage sounding `hzA`, the others `colourB` sounding `hzB`. Colour and tone change at the
// same frame, so in a recording of the display and the sound each change of colour and the change
// of tone that goes with it should come together. The sound is one DefineSound of all the PCM
// (16-bit mono at 44.1 kHz) started on the first frame; both rectangles are defined there and
// PlaceObject2 puts the one due in place of the other at each change. A looping player repeats it
// all, its last change back to `colourA` with `hzA` at the loop.
inline std::string marked(unsigned colourA, double hzA, unsigned colourB, double hzB, int segments = 6,
                          double seconds = 1.5) {
  constexpr int rate = 44100, fps = 12;
  const int framesPer = std::max(1, int(std::lround(seconds * fps)));
  const unsigned n = unsigned(rate) * unsigned(framesPer) / fps;  // samples a segment: whole frames
  std::string pcm;
  pcm.reserve(2 * std::size_t(n) * std::size_t(segments));
  for (int s = 0; s < segments; ++s) {
    const double hz = s % 2 ? hzB : hzA;
    for (unsigned i = 0; i < n; ++i)
      pcm += u16(int(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * i / rate))) & 0xffff);
  }
  std::vector<std::string> frames(std::size_t(framesPer) * std::size_t(std::max(1, segments)));
  frames[0] = stageRectangle(colourA, 2) + stageRectangle(colourB, 3) + tag(26, "\x02" + u16(1) + u16(2)) +
              defineSound(1, 0x3E, n * unsigned(segments), pcm) + startSound(1);
  for (int s = 1; s < segments; ++s)
    frames[std::size_t(s * framesPer)] = tag(26, "\x03" + u16(1) + u16(s % 2 ? 3 : 2));  // shape 2 or 3 at depth 1
  return movie(colourA ^ 0x2, fps, frames);
}

// A frame counter: frame k (from 1) shows a rectangle over the whole stage of counterColour(k), so a
// picture of the display tells which frame is shown; it sounds a sine of `hz` for `seconds` on
// its first frame, as tone does, and has as many frames at 12 per second. At most 50 frames.
inline unsigned counterColour(int k) { return unsigned(5 * k) << 16 | 0x60 << 8 | 0x30; }
// The frame a colour of counterColour shows (0: none of them).
inline int counterFrame(unsigned r, unsigned g, unsigned b) {
  if (g + 1 < 0x60 || g > 0x61 || b + 1 < 0x30 || b > 0x31) return 0;  // the stage (blue 0x32) is none
  return int(std::lround(r / 5.0));
}
inline std::string counter(double hz, double seconds) {
  constexpr int rate = 44100;
  const unsigned n = unsigned(std::lround(rate * seconds));
  std::string pcm;
  pcm.reserve(2 * n);
  for (unsigned i = 0; i < n; ++i)
    pcm += u16(int(std::lround(6000 * std::sin(2 * std::numbers::pi * hz * i / rate))) & 0xffff);
  const std::string sound = defineSound(1, 0x3E, n, pcm) + startSound(1);
  std::vector<std::string> frames(size_t(std::clamp(std::lround(seconds * 12), 1L, 50L)));
  for (size_t k = 1; k <= frames.size(); ++k) {
    const int id = int(k) + 1;
    // Shape k+1 at depth 1: placed on the first frame, in the place of the one before after it.
    frames[k - 1] = stageRectangle(counterColour(int(k)), id) + tag(26, (k == 1 ? "\x02" : "\x03") + u16(1) + u16(id));
  }
  frames[0] += sound;
  return movie(counterColour(1) ^ 0x2, 12, frames);
}

}  // namespace swf
