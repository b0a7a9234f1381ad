// Text checks shared by the set-up screens' save buttons.
#pragma once

#include <string>

namespace setup {

// The first character of a UTF-8 text that code page 936 cannot hold, or "" when it holds all.
std::string firstCharOutsideCp936(const std::string& utf8);

// Length of a text in code page 936 bytes (a Chinese character counts two).
std::size_t cp936Length(const std::string& utf8);

// Refusal for a text that a text file cannot hold, or "" when it can be written.
std::string cp936Refusal(const std::string& utf8, const std::string& what);

// Reads a text file by the reading rule. A missing file reads as the empty text; a file that is
// there but cannot be read also gives the empty text, and `problem` then holds the caption that
// says so (else it is emptied). A file beyond the size limit gives its beginning, and `problem`
// says what was left out.
std::string readTextFile(const std::string& path, const std::string& what, std::string& problem);

// Writes a text file by the writing rule; "" on success, else the caption to show (the file is
// left as it was when the text cannot be held).
std::string saveTextFile(const std::string& path, const std::string& utf8, const std::string& what);

}  // namespace setup
