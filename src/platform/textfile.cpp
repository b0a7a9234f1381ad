#include "platform/textfile.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/atomic_file.h"

namespace platform {

namespace {

// Opens a converter; glibc knows the code page as "CP936" (with 0x80 as the euro sign, like the
// Windows code page), older or other C libraries only as "GBK".
iconv_t openConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::string to2 = to, from2 = from;
    if (to2 == "CP936") to2 = "GBK";
    if (from2 == "CP936") from2 = "GBK";
    cd = iconv_open(to2.c_str(), from2.c_str());
  }
  return cd;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(openConverter(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible; stops at the first sequence it cannot convert. Returns the
  // errno of the stop (0 when everything was converted) and advances `in`.
  int run(const char*& in, std::size_t& inLeft, std::string& out) {
    char buf[4096];
    while (inLeft > 0) {
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      char* src = const_cast<char*>(in);
      std::size_t r = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      in = src;
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        int e = errno;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return e;
      }
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

// The length of the longest start of `bytes` that ends between two CP936 characters: a lead byte
// (0x81..0xFE) takes the next byte with it, any other byte stands alone.
std::size_t wholeCharacters(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    const std::size_t len = b >= 0x81 && b <= 0xFE ? 2 : 1;
    if (i + len > bytes.size()) break;
    i += len;
  }
  return i;
}

// Reads at most `limit` bytes of a file; `read.fileBytes` gets its whole size and `read.cut` says
// whether bytes were left unread (the last character read is then whole).
bool readBytes(const std::string& path, std::string& out, std::size_t limit, TextRead& read) {
  out.clear();
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  // A read error (a folder of that name, a failing disk) is thrown from the stream buffer itself,
  // past the stream's own error state: it counts as an unreadable file.
  try {
    out.resize(limit);
    f.read(out.data(), static_cast<std::streamsize>(limit));
    out.resize(static_cast<std::size_t>(f.gcount()));
    if (f.bad()) {
      out.clear();
      return false;
    }
    read.cut = out.size() == limit && f.peek() != std::ifstream::traits_type::eof();
  } catch (const std::ios_base::failure&) {
    out.clear();
    return false;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  read.fileBytes = ec ? out.size() : size;
  if (read.cut) out.resize(wholeCharacters(out));
  return true;
}

// "48.3 MB", "120 KB": a file size as the operator reads it.
std::string sizeText(std::uintmax_t bytes) {
  char buf[32];
  if (bytes >= 1024 * 1024)
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  else
    std::snprintf(buf, sizeof buf, "%ju KB", (bytes + 1023) / 1024);
  return buf;
}

}  // namespace

std::optional<std::string> toCp936(const std::string& utf8) {
  Converter cv("CP936", "UTF-8");
  if (!cv.ok()) return std::nullopt;
  std::string out;
  const char* in = utf8.data();
  std::size_t left = utf8.size();
  if (cv.run(in, left, out) != 0) return std::nullopt;
  return out;
}

std::string fromCp936(const std::string& bytes) {
  static const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  Converter cv("UTF-8", "CP936");
  std::string out;
  if (!cv.ok()) {
    // No converter at all: keep ASCII, replace the rest.
    for (unsigned char c : bytes) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : kReplacement;
    return out;
  }
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    if (cv.run(in, left, out) == 0) break;
    // An invalid or incomplete sequence: one replacement character for its first byte, then
    // carry on with the next byte (which may start a valid character, or be a CR).
    out += kReplacement;
    ++in;
    --left;
  }
  return out;
}

TextRead readTextStoreCapped(const std::string& path, std::size_t limit) {
  TextRead read;
  std::string bytes;
  if (!readBytes(path, bytes, limit, read)) return {};
  const std::string text = fromCp936(bytes);
  // Lines end at CR or CR LF; a lone LF belongs to its line. Every line, the last one included,
  // is followed by CR LF in the result.
  std::string& out = read.text;
  out.reserve(text.size() + 2);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t cr = text.find('\r', i);
    if (cr == std::string::npos) {
      out.append(text, i, std::string::npos);
      out += "\r\n";
      break;
    }
    out.append(text, i, cr - i);
    out += "\r\n";
    i = cr + 1;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return read;
}

std::string readTextStore(const std::string& path) { return readTextStoreCapped(path).text; }

std::string cutNotice(const std::string& what, const TextRead& read) {
  if (!read.cut) return {};
  return what + "过大（" + sizeText(read.fileBytes) + "），只读入了前 " + sizeText(kTextFileLimit) +
         "，其余部分未显示。";
}

WriteResult writeTextStore(const std::string& path, const std::string& utf8Text) {
  std::optional<std::string> bytes = toCp936(utf8Text + "\r\n");
  if (!bytes) return WriteResult::NotCp936;
  return replaceFile(path, *bytes) ? WriteResult::Ok : WriteResult::IoError;
}

TextRead loadPlainTextCapped(const std::string& path, std::size_t limit) {
  TextRead read;
  std::string bytes;
  if (!readBytes(path, bytes, limit, read)) return {};
  read.text = fromCp936(bytes);
  return read;
}

std::string loadPlainText(const std::string& path) { return loadPlainTextCapped(path).text; }

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace platform
