// Value helpers shared by every screen: the text <-> number conversions the screens rely on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Leading number of a text (sign, digits, decimals, exponent); blanks before it are skipped.
// An empty or non-numeric text counts as 0.
double valueOfText(std::string_view text);

// Whole-text conversion: "06" is 6, " 12 " is 12; anything that is not a number (the empty
// text included) gives no number.
std::optional<double> strictNumber(std::string_view text);

// Round to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double v);

// Saturate into the signed 16-bit range.
int16_t clamp16(double v);

// A judged score: value-of-text plus delta, rounded half to even, saturated to 16 bits.
int16_t judgedScore(std::string_view current, double delta);

// Number to text with no leading blank ("-5", "12", "0.5").
std::string numberToText(double v);

// The ranking board's form: a blank before a non-negative number.
std::string rankingText(double v);

// The fields of a text between its separators, each kept as it stands: "a,,b" gives "a", "" and
// "b", a separator at the end one empty field after it, and the empty text one empty field.
std::vector<std::string> splitAt(std::string_view text, char separator);

// UTF-8 text of one code point.
std::string utf8Of(char32_t c);

// Code points of a UTF-8 text. What is not well-formed UTF-8 (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, a byte that starts nothing) gives one U+FFFD
// for the longest part that could have begun a character, and reading goes on after it: no
// character that follows is swallowed.
std::u32string codePointsOf(std::string_view utf8);

// Count of characters of a UTF-8 text: of codePointsOf's code points, each byte that is not
// well-formed UTF-8 counted as it counts it, so that a caret counted here stands where editing
// the code points puts it.
std::size_t charCount(std::string_view utf8);

// The start of a UTF-8 text, `bytes` long at most and cut before the character that would not fit
// whole.
std::string_view wholeCharsStart(std::string_view utf8, std::size_t bytes);

// Drop the last character (code point) of a UTF-8 text.
void dropLastChar(std::string& utf8);

// ASCII lower-casing of one UTF-8 text (other characters untouched).
std::string asciiLower(std::string_view utf8);

// Injectable random source: a fraction in [0, 1).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

// Default random source (std::mt19937 seeded from the clock).
RandomSource& defaultRandom();

}  // namespace rt
