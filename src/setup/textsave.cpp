/*
 * Checks, reads and writes the set-up texts, reporting trouble as a caption to show instead of
 * throwing it. A save tries the write first; only when that reports an unencodable text is it
 * searched character by character, to name the culprit.
 */
#include "setup/textsave.h"

#include <filesystem>
#include <fstream>

#include "platform/textfile.h"

namespace setup {

namespace {

// Splits a UTF-8 text into its characters (each as its own UTF-8 text).
template <class F>
void eachChar(const std::string& s, F f) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE4 >> 4 is 14, so three bytes.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    if (i + len > s.size()) len = s.size() - i;
    if (!f(s.substr(i, len))) return;
    i += len;
  }
}

}  // namespace

std::string firstCharOutsideCp936(const std::string& utf8) {
  if (platform::toCp936(utf8)) return {};
  std::string bad;
  eachChar(utf8, [&](const std::string& ch) {
    if (platform::toCp936(ch)) return true;
    bad = ch;
    return false;
  });
  // Callers take an empty result as "fits", so a text refused only as a whole still yields its
  // first byte.
  return bad.empty() ? utf8.substr(0, 1) : bad;
}

std::size_t cp936Length(const std::string& utf8) {
  std::size_t n = 0;
  eachChar(utf8, [&](const std::string& ch) {
    // "中a" counts 2 + 1 = 3.
    n += ch.size() == 1 ? 1 : 2;
    return true;
  });
  return n;
}

std::string cp936Refusal(const std::string& utf8, const std::string& what) {
  std::string bad = firstCharOutsideCp936(utf8);
  if (bad.empty()) return {};
  return what + "未保存：其中的字符“" + bad + "”无法存入文本文件，请删改后再保存。";
}

std::string readTextFile(const std::string& path, const std::string& what, std::string& problem) {
  problem.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream probe(path, std::ios::binary);
  // Opening a directory as a stream succeeds on some platforms, hence the separate test.
  if (!probe || std::filesystem::is_directory(path, ec)) {
    problem = what + "无法读取（" + path + "）。";
    return {};
  }
  platform::TextRead read = platform::readTextStoreCapped(path);
  if (read.cut) problem = platform::cutNotice(what, read) + "保存将以显示的内容替换整个文件。";
  return std::move(read.text);
}

std::string saveTextFile(const std::string& path, const std::string& utf8, const std::string& what) {
  switch (platform::writeTextStore(path, utf8)) {
    case platform::WriteResult::Ok:
      return {};
    case platform::WriteResult::NotCp936: {
      std::string refusal = cp936Refusal(utf8, what);
      // An empty return would mean success, so a general caption stands in when no character is
      // found.
      return refusal.empty() ? what + "未保存：文字无法存入文本文件。" : refusal;
    }
    case platform::WriteResult::IoError:
      break;
  }
  return what + "未保存：文件无法写入（" + path + "）。";
}

}  // namespace setup
