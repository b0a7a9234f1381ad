#include "data/problem_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "data/paths.h"
#include "runtime/app.h"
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
    case F::FolderReadOnly:
      return "数据库所在的文件夹不能写入";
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

std::string whatFails(const rt::DataSource& source) {
  // Another program's write lock lets readers read (a database in WAL mode): a record read keeps
  // reading, only its store waits.
  const bool reads = source.recordRead() || (source.lastFault() == rt::StoreFault::Locked && source.hasRecord());
  return reads ? "无法保存" : "无法读取或保存";
}

bool fileLeftItsPath(rt::StoreFault fault) {
  using F = rt::StoreFault;
  return fault == F::MovedAway || fault == F::Replaced || fault == F::Rewritten || fault == F::SideFiles;
}

std::string changedFileTitle(const std::vector<std::string>& notes) {
  using F = rt::StoreFault;
  std::string title;
  for (const std::string& note : notes) {
    std::string said;
    for (F fault : {F::MovedAway, F::Replaced, F::Rewritten, F::SideFiles})
      if (note.starts_with(storeReason(fault))) said = storeReason(fault);
    if (said.empty() || (!title.empty() && said != title)) return "数据库文件已被移走或替换";
    title = said;
  }
  return title.empty() ? "数据库文件已被移走或替换" : title;
}

namespace {

// What is gone of a database's path: the highest folder above the file that is no longer there,
// else the file itself; empty while the file is there.
std::filesystem::path goneFrom(const std::string& dbPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(dbPath);
  if (dbPath.empty() || fs::exists(fs::symlink_status(file, ec))) return {};
  fs::path gone = file;
  for (fs::path up = file.parent_path(); up.has_relative_path() && !fs::exists(up, ec); up = up.parent_path())
    gone = up;
  return gone;
}

}  // namespace

std::string whereGone(const std::string& dbPath) {
  const std::filesystem::path file(dbPath), gone = goneFrom(dbPath);
  if (gone.empty()) return {};
  // By the folders' names, which the operator knows (the content folder's is Chinese): a whole path
  // would fill the line with letters the hall need not read.
  if (gone == file) return "数据库文件已被移走或删除：“" + file.parent_path().filename().string() + "”文件夹中已没有它";
  return "文件夹已被移走、改名或删除：“" + gone.filename().string() + "”";
}

std::string failureText(const rt::DataSource& source) {
  using F = rt::StoreFault;
  const F fault = source.lastFault();
  if (fault == F::MovedAway || fault == F::Missing)
    if (std::string where = whereGone(source.databaseName); !where.empty()) return where;
  return storeReason(fault);
}

std::string howToMend(const rt::DataSource& source) {
  namespace fs = std::filesystem;
  using F = rt::StoreFault;
  switch (source.lastFault()) {
    case F::MovedAway:
    case F::Missing:
    case F::CannotOpen: {
      const fs::path gone = goneFrom(source.databaseName);
      if (gone.empty()) break;
      if (gone == fs::path(source.databaseName)) return "请把数据库文件 " + gone.filename().string() + " 放回原处";
      return "请把“" + gone.filename().string() + "”文件夹放回原处（改回原名）";
    }
    case F::Replaced:
    case F::Rewritten:
    case F::Damaged:
    case F::NoTable:
    case F::NoField:
      return "请把数据库文件 " + fs::path(source.databaseName).filename().string() + " 的备份放回原处";
    default:
      break;
  }
  return {};
}

std::string contestDbFailure(const rt::DataSource& source) {
  return (source.recordRead() ? "比赛数据库不能写入：" : "比赛数据库无法读取：") + failureText(source) +
         (source.remembered() ? "；显示的是程序记得的数值" : "");
}

std::string contestDbProblem(const std::vector<std::unique_ptr<rt::DataSource>>& sources) {
  std::string text;
  for (const auto& d : sources) {
    if (d->failed())
      text = contestDbFailure(*d);
    else if (!d->hasRecord() && text.empty())
      text = "比赛数据库缺少记录（" + d->table() + "）";
  }
  return text;
}

namespace {

// The group (1..12) whose field `field` is by `fieldOf` (scoreField, groupNameField, ...); 0 if none.
int groupOf(const std::string& field, std::string (*fieldOf)(int)) {
  for (int g = 1; g <= 12; ++g)
    if (fieldOf(g) == field) return g;
  return 0;
}

std::string groupName(int g) { return "第 " + std::to_string(g) + " 组"; }

// Whether a field's name reads as words (no letters or digits of a code).
bool readable(const std::string& field) {
  return !field.empty() &&
         std::none_of(field.begin(), field.end(), [](unsigned char c) { return c < 0x80 && std::isalnum(c); });
}

// What the operator calls a field of the contest database; empty when it is not one of its own.
std::string contestFieldName(const std::string& table, const std::string& field) {
  if (table == "01") {
    if (int g = groupOf(field, scoreField)) return groupName(g);
    return {};
  }
  if (table == "x1") {
    if (int g = groupOf(field, groupNameField)) return groupName(g) + "的名称";
    return {};
  }
  if (table == "anniu1") {
    if (field == "qqn") return "主持人的抢答键";
    if (int g = groupOf(field, buzzerKeyField)) return groupName(g) + "的抢答键";
    return {};
  }
  if (table == "pwzl") {
    if (field == "评委人数") return "评委人数";
    for (int n = 1; n <= 6; ++n)
      for (const char* what : {"姓名", "职务", "简历"})
        if (field == "评委" + std::to_string(n) + what) return "第" + numeral(n) + "位评委的" + what;
    return {};
  }
  if (table == "p") {
    if (field == "p") return "密码";
    if (field == "提醒1") return "主界面须知的提醒";
    if (field == "版本") return "版本";
    if (field == "更新") return "更新日期";
    return {};
  }
  if (table == "shzh") {
    if (field == "ZB") return "指定小组抢答的开关";
    if (field == "ZB小组") return "指定抢答的小组键";
    if (field.size() == 1 && field[0] >= '1' && field[0] <= '4') return "程序 " + field + " 的运行次数";
    if (readable(field)) return "比赛设置“" + field + "”";
    return {};
  }
  return {};
}

}  // namespace

std::string WaitingValue::text() const { return name + (group ? " " : "：") + value; }

WaitingValue waitingValue(const rt::UnsavedChange& change, const std::string& field, const std::string& contestDb) {
  WaitingValue w;
  auto it = change.fields.find(field);
  const std::string value = it == change.fields.end() ? std::string() : it->second;
  w.value = value.empty() ? "（空）" : rt::shownValue(value);
  if (change.database == contestDb) {
    w.name = contestFieldName(change.table, field);
    if (change.table == "01") w.group = groupOf(field, scoreField);
    if (change.table == "p" && field == "p") w.value = "（不显示）";
    if (w.name.empty()) w.name = "比赛数据库中的一项数值";
    return w;
  }
  const std::string bank = bankCaption(change.table);
  if (!bank.empty()) {
    const std::string question = "题库“" + bank + "”第 " + std::to_string(change.row + 1) + " 题";
    if (field == "题号" || field == "题目" || field == "答案")
      w.name = question + "的" + field;
    else
      w.name = question + "的一项数值";
    return w;
  }
  w.name = "数据库中的一项数值";
  return w;
}

std::string waitingScores(const std::vector<rt::UnsavedChange>& waiting, const std::string& contestDb, int& others) {
  others = 0;
  std::map<int, std::string> scores;  // by group
  for (const rt::UnsavedChange& change : waiting)
    for (const auto& [field, value] : change.fields) {
      WaitingValue w = waitingValue(change, field, contestDb);
      if (w.group)
        scores[w.group] = w.text();
      else
        ++others;
    }
  std::string text;
  for (const auto& [g, score] : scores) text += (text.empty() ? "" : "、") + score;
  return text;
}

std::string waitingReason(const rt::App& app, const std::vector<rt::UnsavedChange>& waiting,
                          const std::string& scoresOf) {
  std::vector<std::string> reasons;
  for (const rt::UnsavedChange& change : waiting) {
    if (!scoresOf.empty() && std::none_of(change.fields.begin(), change.fields.end(), [&](const auto& kv) {
          return waitingValue(change, kv.first, scoresOf).group != 0;
        }))
      continue;
    const rt::StoreError why = app.whyUnstored(change);
    if (why.message.empty()) continue;
    const std::string reason = storeReason(why.fault);
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
  }
  std::string text;
  for (const std::string& r : reasons) text += (text.empty() ? "" : "；") + r;
  return text;
}

std::vector<std::string> waitingLines(const std::vector<rt::UnsavedChange>& waiting, const std::string& contestDb) {
  std::vector<std::string> lines;
  int others = 0;
  const std::string scores = waitingScores(waiting, contestDb, others);
  if (!scores.empty()) lines.push_back("成绩：" + scores);
  for (const rt::UnsavedChange& change : waiting)
    for (const auto& [field, value] : change.fields)
      if (WaitingValue w = waitingValue(change, field, contestDb); !w.group) lines.push_back(w.text());
  return lines;
}

namespace {

// How many text lines a caption needs in a box `width` twips wide, in a font of `points`: a wide
// (Chinese) character is one em, a narrow one half, each a pixel (15 twips) more in a bold font (the
// screens thicken bold Chinese faces by a pixel across), a run of narrow ones without a blank is
// carried to the next line whole, and a blank column of two narrow characters is kept free at each
// side.
int linesNeeded(const std::string& text, double width, double points, bool bold) {
  const double em = points * 20, extra = bold ? 15 : 0;  // twips
  const double room = std::max(em, width - 2 * em);
  const std::u32string chars = rt::codePointsOf(text);
  int lines = 1;
  double used = 0;
  std::size_t i = 0;
  while (i < chars.size()) {
    double run = 0;
    if (chars[i] < 0x80) {
      // A narrow run up to and with its blank.
      while (i < chars.size() && chars[i] < 0x80) {
        run += em / 2 + extra;
        if (chars[i++] == U' ') break;
      }
    } else {
      ++i;
      run = em + extra;
    }
    if (used + run > room && used > 0) ++lines, used = 0;
    used += run;
    while (used > room) ++lines, used -= room;  // a run longer than a whole line
  }
  return lines;
}

}  // namespace

void fitProblemLine(rt::Control& line, double designTop, double designHeight) {
  constexpr int kMostLines = 6;
  const int lines = std::min(kMostLines, linesNeeded(line.text(), line.width, line.font.size, line.font.bold));
  const double height = designHeight * lines;
  rt::Control& outer = line.parent ? *line.parent : line;
  outer.move(outer.left, designTop + designHeight - height, outer.width, height);
  if (&outer != &line) line.height = height;
}

}  // namespace data
