#include "media/swf.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace media {

namespace {

std::uint32_t u32At(ByteView b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// Grows out by a step at a time up to limit + 1 bytes: one byte past the limit tells it was passed.
constexpr std::size_t kStep = 256 * 1024;

bool grow(Bytes& out, std::size_t used, std::size_t limit) {
  if (out.size() > limit) return false;
  // Room for all of it at once: no copies while growing (pages never written stay unused).
  out.reserve(limit + 1);
  out.resize(std::min(std::max(out.size(), used) + kStep, limit + 1));
  return true;
}

enum class Inflated { Done, Damaged, TooBig };

// zlib stream after the header. A stream cut short keeps what came out (the tag walk judges it).
Inflated inflateZlib(ByteView in, std::size_t expect, std::size_t limit, Bytes& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Inflated::Damaged;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  out.resize(std::min(expect, limit) + 1);
  int r = Z_OK;
  while (true) {
    if (z.total_out == out.size() && !grow(out, z.total_out, limit)) break;
    z.next_out = out.data() + z.total_out;
    z.avail_out = uInt(out.size() - z.total_out);
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK) break;
  }
  const std::size_t n = z.total_out;
  inflateEnd(&z);
  out.resize(std::min(n, out.size()));
  if (n > limit) return Inflated::TooBig;
  if (r == Z_STREAM_END || (r == Z_BUF_ERROR && n > 0)) return Inflated::Done;
  return Inflated::Damaged;
}

// LZMA: compressed length (4), the coder's properties (5), the data without an end marker or
// with one. Given to liblzma as a .lzma stream: properties, then the uncompressed size.
Inflated inflateLzma(ByteView in, std::size_t expect, std::size_t limit, Bytes& out) {
  if (in.size() < 9) return Inflated::Damaged;
  Bytes head(in.begin() + 4, in.begin() + 9);
  for (int i = 0; i < 8; ++i) head.push_back(std::uint8_t(std::uint64_t(expect) >> (8 * i)));
  lzma_stream s = LZMA_STREAM_INIT;
  // The dictionary a file asks for is allocated: a bounded one, or the file is refused.
  if (lzma_alone_decoder(&s, 2 * kMaxMovieBytes) != LZMA_OK) return Inflated::Damaged;
  out.resize(std::min(expect, limit) + 1);
  std::size_t n = 0;
  lzma_ret r = LZMA_OK;
  for (int part = 0; part < 2 && r == LZMA_OK; ++part) {
    s.next_in = part == 0 ? head.data() : in.data() + 9;
    s.avail_in = part == 0 ? head.size() : in.size() - 9;
    while (r == LZMA_OK && (s.avail_in > 0 || part == 1)) {
      if (n == out.size() && !grow(out, n, limit)) break;
      s.next_out = out.data() + n;
      s.avail_out = out.size() - n;
      r = lzma_code(&s, part == 1 ? LZMA_FINISH : LZMA_RUN);
      n = out.size() - s.avail_out;
    }
  }
  lzma_end(&s);
  out.resize(n);
  if (r == LZMA_MEMLIMIT_ERROR || n > limit) return Inflated::TooBig;
  if (r == LZMA_STREAM_END || (r == LZMA_OK && n >= expect)) return Inflated::Done;
  return Inflated::Damaged;
}

// Every tag of the main timeline up to End (see eachTagIn).
template <class F>
bool eachTag(const Swf& s, F&& f) {
  return eachTagIn(ByteView(s.body), s.tags, f);
}

std::string fileLargerThan(std::size_t limit) {
  return "the file is larger than " + std::to_string(limit >> 20) + " MB";
}

int cappedMs(double seconds) {
  if (!(seconds >= 0)) return 0;
  return seconds * 1000 >= kMaxPlayMs ? kMaxPlayMs : int(seconds * 1000);
}

}  // namespace

SwfKind swfKind(ByteView head) {
  if (head.size() < 8 || head[1] != 'W' || head[2] != 'S') return SwfKind::NotSwf;
  switch (head[0]) {
    case 'F':
      return SwfKind::Plain;
    case 'C':
      return SwfKind::Zlib;
    case 'Z':
      return SwfKind::Lzma;
    default:
      return SwfKind::NotSwf;
  }
}

std::optional<int> Swf::timelineMs() const {
  if (fps <= 0) return std::nullopt;
  return cappedMs(frames / fps);
}

SwfRead readSwf(ByteView file, std::size_t limit) {
  auto refused = [](std::string why) { return SwfRead{std::nullopt, std::move(why)}; };
  const SwfKind kind = swfKind(file);
  if (kind == SwfKind::NotSwf) return refused("not a Flash movie");
  const std::string mb = std::to_string(limit >> 20) + " MB";
  if (file.size() > limit) return refused(fileLargerThan(limit));
  const std::uint32_t declared = u32At(file, 4);
  if (declared > limit) return refused("the movie says it is larger than " + mb);
  if (file.size() == 8) return refused("a damaged movie: nothing after its header");
  Swf s;
  s.kind = kind;
  s.version = file[3];
  const ByteView rest = file.subspan(8);
  const std::size_t expect = declared > 8 ? declared - 8 : 0;
  Inflated r = Inflated::Done;
  if (kind == SwfKind::Plain)
    s.body.assign(rest.begin(), rest.end());
  else if (kind == SwfKind::Zlib)
    r = inflateZlib(rest, expect, limit, s.body);
  else
    r = inflateLzma(rest, expect, limit, s.body);
  if (r == Inflated::TooBig) return refused("the movie uncompresses to more than " + mb);
  if (r == Inflated::Damaged || s.body.empty()) return refused("a damaged movie: its data does not uncompress");
  // Stage rectangle (5 bits of field size, four fields), frame rate (8.8), frame count.
  const std::size_t rate = (5 + 4 * (s.body[0] >> 3) + 7) / 8;
  if (rate + 4 > s.body.size()) return refused("a damaged movie: its header is cut short");
  s.fps = s.body[rate + 1] + s.body[rate] / 256.0;
  s.frames = s.body[rate + 2] | s.body[rate + 3] << 8;
  s.tags = rate + 4;
  const bool whole = eachTag(s, [&s](int code, std::size_t, std::size_t data, std::size_t len) {
    if (code == 9 && len >= 3 && !s.stageColour)
      s.stageColour = std::uint32_t(s.body[data]) << 16 | std::uint32_t(s.body[data + 1]) << 8 | s.body[data + 2];
    if (code == 69 && len >= 1 && (s.body[data] & 0x08)) s.actionScript3 = true;
    return true;
  });
  if (!whole) return refused("a damaged movie: a tag runs past the end of its data");
  return {std::move(s), {}};
}

FileRead readFileUpTo(const std::string& path, std::size_t limit) {
  // Only a regular file: a folder or a pipe would block or mislead the reader.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {std::nullopt, "the file cannot be read"};
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {std::nullopt, "the file cannot be read"};
  const std::streamoff size = in.tellg();
  if (size < 0) return {std::nullopt, "the file cannot be read"};
  if (std::size_t(size) > limit) return {std::nullopt, fileLargerThan(limit)};
  in.seekg(0);
  // One byte more than the limit: a file that grew meanwhile is still caught.
  Bytes b(std::size_t(size) + 1);
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  b.resize(std::size_t(in.gcount()));
  if (in.bad()) return {std::nullopt, "the file cannot be read"};
  if (b.size() > limit) return {std::nullopt, fileLargerThan(limit)};
  return {std::move(b), {}};
}

Bytes readFileHead(const std::string& path, std::size_t n) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  Bytes b(n);
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  b.resize(in.bad() ? 0 : std::size_t(in.gcount()));
  return b;
}

std::optional<std::uint32_t> swfStageColourInHead(ByteView head) {
  const SwfKind kind = swfKind(head);
  if (kind == SwfKind::NotSwf) return std::nullopt;
  // What the head uncompresses to, cut short where its input ends (or at a bound: the tag lies near
  // the start); what did come out is walked whatever the coder said of the rest.
  constexpr std::size_t kBodyBytes = 4 * kSwfHeadBytes;
  const ByteView rest = head.subspan(8);
  const std::uint32_t declared = u32At(head, 4);
  const std::size_t expect = declared > 8 ? declared - 8 : 0;
  Bytes body;
  if (kind == SwfKind::Plain)
    body.assign(rest.begin(), rest.end());
  else if (kind == SwfKind::Zlib)
    inflateZlib(rest, expect, kBodyBytes, body);
  else
    inflateLzma(rest, expect, kBodyBytes, body);
  if (body.empty()) return std::nullopt;
  const std::size_t rate = (5 + 4 * (body[0] >> 3) + 7) / 8;
  std::optional<std::uint32_t> colour;
  eachTagIn(ByteView(body), rate + 4, [&](int code, std::size_t, std::size_t data, std::size_t len) {
    if (code == 9 && len >= 3)
      colour = std::uint32_t(body[data]) << 16 | std::uint32_t(body[data + 1]) << 8 | body[data + 2];
    return !colour;
  });
  return colour;
}

namespace {

// Where the main timeline's last ShowFrame starts, when a stop action can be added before it.
std::optional<std::size_t> lastShowFrame(const Swf& swf) {
  if (swf.actionScript3) return std::nullopt;  // ActionScript 3 movies ignore such actions
  std::optional<std::size_t> last;
  eachTag(swf, [&](int code, std::size_t start, std::size_t, std::size_t) {
    if (code == 1) last = start;
    return true;
  });
  return last;
}

}  // namespace

bool swfCanStopAtEnd(const Swf& swf) { return lastShowFrame(swf).has_value(); }

std::optional<Bytes> swfStoppingAtEnd(const Swf& swf) {
  const std::optional<std::size_t> last = lastShowFrame(swf);
  if (!last) return std::nullopt;
  // DoAction { Stop; End } right before the last frame is shown.
  static const std::uint8_t stop[] = {0x02, 0x03, 0x07, 0x00};
  const std::uint32_t total = std::uint32_t(swf.body.size() + sizeof stop + 8);
  Bytes out = {'F', 'W', 'S', std::uint8_t(swf.version)};
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(total >> (8 * i)));
  out.reserve(total);
  out.insert(out.end(), swf.body.begin(), swf.body.begin() + std::ptrdiff_t(*last));
  out.insert(out.end(), std::begin(stop), std::end(stop));
  out.insert(out.end(), swf.body.begin() + std::ptrdiff_t(*last), swf.body.end());
  return out;
}

std::optional<int> swfSoundingMs(const Swf& swf) {
  if (swf.actionScript3 || swf.fps <= 0) return std::nullopt;
  double seconds = swf.frames / swf.fps;
  const ByteView d(swf.body);
  const bool told = eachTag(swf, [&](int code, std::size_t, std::size_t data, std::size_t len) {
    if (code == 14 && len >= 7) {  // DefineSound: id, format and rate, sample count
      static const double rates[] = {5512.5, 11025, 22050, 44100};
      seconds = std::max(seconds, u32At(d, data + 3) / rates[(d[data + 2] >> 2) & 3]);
    }
    // A sound started with a loop count may sound for any time.
    if (code == 15 && len >= 3 && (d[data + 2] & 0x04)) return false;
    return code != 89;  // StartSound2 (by class name): unknown
  });
  if (!told) return std::nullopt;
  return cappedMs(seconds);
}

}  // namespace media
