// Text files in code page 936 with CR LF line ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// UTF-8 -> CP936 bytes; no value when some character cannot be held in CP936.
std::optional<std::string> toCp936(const std::string& utf8);
// CP936 bytes -> UTF-8; bytes that do not decode become U+FFFD.
std::string fromCp936(const std::string& bytes);

// The most of a text file that is read for a screen. A rules text or a question is a few
// kilobytes; a file far larger (a wrong file put in its place, a damaged one) would freeze the
// screen while it is read and drawn, and hold its memory. What lies beyond stays unread, and the
// screen says so (cutNotice).
inline constexpr std::size_t kTextFileLimit = 64 * 1024;

// A text file as read: its text, the whole file's size, and whether only its first
// kTextFileLimit bytes (in whole characters) were read.
struct TextRead {
  std::string text;
  std::uintmax_t fileBytes = 0;
  bool cut = false;
};

// Reading rule: every line (ended by CR, CR LF or the end of the file; a lone LF stays inside
// its line) followed by CR LF. A missing or unreadable file reads as the empty text. At most
// `limit` bytes are read.
TextRead readTextStoreCapped(const std::string& path, std::size_t limit = kTextFileLimit);
std::string readTextStore(const std::string& path);

// The caption that says a file was cut ("" when it was read whole); `what` names the file.
std::string cutNotice(const std::string& what, const TextRead& read);

enum class WriteResult { Ok, NotCp936, IoError };
// Writing rule: the whole text in CP936, then one CR LF; creates or replaces the file. Text that
// CP936 cannot hold is refused and the file is left as it was.
WriteResult writeTextStore(const std::string& path, const std::string& utf8Text);

// Whole file as plain text (CP936 decoded, nothing added); missing file = empty text. At most
// `limit` bytes are read.
TextRead loadPlainTextCapped(const std::string& path, std::size_t limit = kTextFileLimit);
std::string loadPlainText(const std::string& path);

bool fileExists(const std::string& path);

}  // namespace platform
