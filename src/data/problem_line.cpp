#include "data/problem_line.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/paths.h"

namespace data {

std::string storeReason(const std::string& error) {
  auto has = [&error](const char* s) { return error.find(s) != std::string::npos; };
  // The reasons the data layer gives in Chinese already: without the path that follows them.
  for (const char* own : {"数据库文件已被移走或删除", "数据库文件已被另一个文件替换", "数据库文件已被另一个文件改写",
                          "数据库的附属文件（-wal、-shm）已被移走或替换"})
    if (has(own)) return own;
  if (has("locked") || has("busy")) return "数据库正被另一个程序锁定";
  if (has("database missing")) return "找不到数据库文件";
  if (has("not a database") || has("malformed")) return "数据库文件已损坏或不是数据库";
  if (has("readonly") || has("read-only")) return "数据库文件只能读，不能写入";
  if (has("disk is full") || has("full")) return "磁盘已满";
  if (has("I/O error")) return "读写磁盘出错";
  if (has("no such table")) return "数据库中缺少这个表";
  if (has("no such column")) return "表中缺少字段";
  if (has("was deleted")) return "记录已被删除";
  if (has("cannot open") || has("unable to open")) return "数据库文件无法打开";
  if (has("cannot read")) return "数据库无法读取";
  if (has("cannot store")) return "数据库无法写入";
  return "数据库出错";
}

std::string waitingScores(const std::vector<rt::UnsavedChange>& waiting, const std::string& contestDb, int& others) {
  others = 0;
  std::map<int, std::string> scores;  // by group
  for (const rt::UnsavedChange& change : waiting)
    for (const auto& [field, value] : change.fields) {
      int group = 0;
      if (change.database == contestDb && change.table == "01")
        for (int g = 1; g <= 12 && !group; ++g)
          if (scoreField(g) == field) group = g;
      if (group)
        scores[group] = value;
      else
        ++others;
    }
  std::string text;
  for (const auto& [g, value] : scores)
    text += (text.empty() ? "" : "、") + ("第 " + std::to_string(g) + " 组 " + (value.empty() ? "（空）" : value));
  return text;
}

namespace {

// How many text lines a caption needs in a box `width` twips wide, in a font of `points`: a wide
// (Chinese) character is one em, a narrow one half, a run of narrow ones without a blank is
// carried to the next line whole, and a blank column of a character's width is kept free at
// each side.
int linesNeeded(const std::string& text, double width, double points) {
  const double em = points * 20;                                                   // twips
  const int room = std::max(2, static_cast<int>(std::floor(width / em * 2)) - 4);  // in half ems
  int lines = 1, used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    int units = 0;
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      // A narrow run up to and with its blank.
      while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
        ++units;
        if (text[i++] == ' ') break;
      }
    } else {
      i += b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      units = 2;
    }
    if (used + units > room && used > 0) ++lines, used = 0;
    used += units;
    while (used > room) ++lines, used -= room;  // a run longer than a whole line
  }
  return lines;
}

}  // namespace

void fitProblemLine(rt::Control& line, double designTop, double designHeight) {
  constexpr int kMostLines = 6;
  const int lines = std::min(kMostLines, linesNeeded(line.text(), line.width, line.font.size));
  const double height = designHeight * lines;
  rt::Control& outer = line.parent ? *line.parent : line;
  outer.move(outer.left, designTop + designHeight - height, outer.width, height);
  if (&outer != &line) line.height = height;
}

}  // namespace data
