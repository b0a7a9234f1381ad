// SQL text for names the program does not choose itself (tables "01", fields "成绩1").
#pragma once

#include <string>

namespace platform {

// Quotes an identifier for SQL ("01" -> "\"01\"").
inline std::string quoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace platform
