#include "data/problem_line.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/paths.h"
#include "runtime/values.h"

namespace data {

std::string storeReason(rt::StoreFault fault) {
  using F = rt::StoreFault;
  switch (fault) {
    case F::MovedAway:
      return "数据库文件已被移走或删除";
    case F::Replaced:
      return "数据库文件已被另一个文件替换";
    case F::Rewritten:
      return "数据库文件已被另一个文件改写";
    case F::SideFiles:
      return "数据库的附属文件（-wal、-shm）已被移走或替换";
    case F::Locked:
      return "数据库正被另一个程序锁定";
    case F::Missing:
      return "找不到数据库文件";
    case F::Damaged:
      return "数据库文件已损坏或不是数据库";
    case F::ReadOnly:
      return "数据库文件只能读，不能写入";
    case F::DiskFull:
      return "磁盘已满";
    case F::IoError:
      return "读写磁盘出错";
    case F::NoTable:
      return "数据库中缺少这个表";
    case F::NoField:
      return "表中缺少字段";
    case F::Deleted:
      return "记录已被删除";
    case F::CannotOpen:
      return "数据库文件无法打开";
    case F::CannotRead:
      return "数据库无法读取";
    case F::CannotStore:
      return "数据库无法写入";
    case F::Other:
      break;
  }
  return "数据库出错";
}

std::string contestDbProblem(const std::vector<std::unique_ptr<rt::DataSource>>& sources) {
  std::string text;
  for (const auto& d : sources) {
    if (d->failed())
      text = "比赛数据库无法读取：" + storeReason(d->lastFault());
    else if (!d->hasRecord() && text.empty())
      text = "比赛数据库缺少记录（" + d->table() + "）";
  }
  return text;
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
  const std::u32string chars = rt::codePointsOf(text);
  int lines = 1, used = 0;
  std::size_t i = 0;
  while (i < chars.size()) {
    int units = 0;
    if (chars[i] < 0x80) {
      // A narrow run up to and with its blank.
      while (i < chars.size() && chars[i] < 0x80) {
        ++units;
        if (chars[i++] == U' ') break;
      }
    } else {
      ++i;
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
