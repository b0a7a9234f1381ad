/*
 * Turns text into numbers and back for the screens, and takes UTF-8 text apart by character. The
 * number readers share one scanner: valueOfText takes what it can from the front and falls back to
 * 0, strictNumber demands the whole text, and judgedScore builds on the first and ends in clamp16.
 * Decoding and counting share nextCodePoint, so caret positions and edited characters agree on
 * malformed text too.
 */
#include "runtime/values.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace rt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses a number starting at text[i]; returns the end index or npos when no digit was read.
std::size_t scanNumber(std::string_view t, std::size_t i, double& out) {
  std::size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digitsStart = i;
  bool any = false;
  while (i < t.size() && isDigit(t[i])) {
    ++i;
    any = true;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) {
      ++i;
      any = true;
    }
  }
  if (!any) return std::string_view::npos;
  std::size_t mantEnd = i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t expDigits = j;
    while (j < t.size() && isDigit(t[j])) ++j;
    // An exponent mark counts only with a digit after it: "2e+x" ends after the 2, while "1d2" is
    // read to its end as 100.
    if (j > expDigits) i = j;
  }
  (void)digitsStart;
  // strtod knows no d exponent and needs a terminated string, hence a copy in which d becomes e.
  std::string s(t.substr(start, i - start));
  for (char& c : s)
    if (c == 'd' || c == 'D') c = 'e';
  (void)mantEnd;
  out = std::strtod(s.c_str(), nullptr);
  // A number too large for a double, such as "1e999", becomes the largest finite one, so the
  // callers get no infinity.
  if (std::isinf(out)) out = out > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  return i;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

double valueOfText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  double v = 0;
  if (scanNumber(text, i, v) == std::string_view::npos) return 0;
  return v;
}

std::optional<double> strictNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  double v = 0;
  std::size_t end = scanNumber(text, i, v);
  if (end == std::string_view::npos) return std::nullopt;
  while (end < text.size() && isBlank(text[end])) ++end;
  // Something is left after the number and its blanks: "12 3" stops at the 3 and gives no number.
  if (end != text.size()) return std::nullopt;
  return v;
}

double roundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST: ties to even

int16_t clamp16(double v) {
  // NaN fails both comparisons below and has no defined cast to an integer, so it is settled
  // first. Between the limits rounding cannot leave the range: 32766.5 goes to 32766.
  if (std::isnan(v)) return 0;
  if (v <= -32768.0) return -32768;
  if (v >= 32767.0) return 32767;
  return static_cast<int16_t>(roundHalfEven(v));
}

int16_t judgedScore(std::string_view current, double delta) {
  return clamp16(roundHalfEven(valueOfText(current) + delta));
}

std::string numberToText(double v) {
  // The size test keeps the cast within long long; whole numbers from 1e15 up take the %.15g form,
  // "1e+15". Minus zero comes out as "0".
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string rankingText(double v) { return v >= 0 ? " " + numberToText(v) : numberToText(v); }

// Each continuation byte carries six bits and the lead byte the rest: U+9898 becomes E9 A2 98. The
// caller must pass a valid code point.
std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

// The code point that starts at byte i of a UTF-8 text, i moved past it: what codePointsOf (in
// values.h) says of text that is not well-formed UTF-8 is decided here alone, so that a count of
// characters (the caret's) and the characters edited agree on every text.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  // Length, the lead byte's bits, and the range of the second byte: narrower after E0 and F0
  // (no overlong forms), ED (no surrogates) and F4 (nothing above U+10FFFF).
  int len = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    ++i;  // a continuation byte, C0, C1 or F5..FF
    return kReplacement;
  }
  int k = 1;
  for (; k < len && i + k < s.size(); ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
    cp = (cp << 6) | (c & 0x3F);
  }
  // k bytes fitted, at least the lead byte, so each call moves on. The byte that broke the
  // sequence is left to be read afresh: E9 A2 41 gives U+FFFD and then "A".
  i += k;
  return k == len ? cp : kReplacement;
}

}  // namespace

std::u32string codePointsOf(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(nextCodePoint(s, i));
  return out;
}

std::size_t charCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) nextCodePoint(s, i);
  return n;
}

std::vector<std::string> splitAt(std::string_view text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::string_view wholeCharsStart(std::string_view s, std::size_t bytes) {
  if (s.size() <= bytes) return s;
  // s[n] is the first byte left out; while it continues a character, that character would be cut.
  // For "题目" (three bytes each) and a limit of 4, n goes from 4 to 3 and "题" remains.
  std::size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

void dropLastChar(std::string& s) {
  if (s.empty()) return;
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {
class MtRandom : public RandomSource {
 public:
  MtRandom() : gen_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {}
  double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

 private:
  std::mt19937 gen_;
};
}  // namespace

// Built at the first call and shared, so its callers all draw from one sequence.
RandomSource& defaultRandom() {
  static MtRandom r;
  return r;
}

}  // namespace rt
