// Text files in code page 936 with CR LF line ends.
#pragma once

#include <optional>
#include <string>

namespace platform {

// UTF-8 -> CP936 bytes; no value when some character cannot be held in CP936.
std::optional<std::string> toCp936(const std::string& utf8);
// CP936 bytes -> UTF-8; bytes that do not decode become U+FFFD.
std::string fromCp936(const std::string& bytes);

// Reading rule: every line (ended by CR, CR LF or the end of the file; a lone LF stays inside
// its line) followed by CR LF. A missing or unreadable file reads as the empty text.
std::string readTextStore(const std::string& path);

enum class WriteResult { Ok, NotCp936, IoError };
// Writing rule: the whole text in CP936, then one CR LF; creates or replaces the file. Text that
// CP936 cannot hold is refused and the file is left as it was.
WriteResult writeTextStore(const std::string& path, const std::string& utf8Text);

// Whole file as plain text (CP936 decoded, nothing added); missing file = empty text.
std::string loadPlainText(const std::string& path);

bool fileExists(const std::string& path);

}  // namespace platform
