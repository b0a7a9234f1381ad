// What a screen's problem line says about its databases, and how the line makes room for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/control.h"
#include "runtime/datasource.h"

namespace rt {
class App;
}

namespace data {

// What a screen shows in the hall's sight for a value it could not read (a score of a damaged
// table), so that it is never taken for an empty one.
inline constexpr const char* kNotRead = "未能读出";

// A data source's failure as the operator reads it: a short Chinese reason ("数据库正被另一个程序锁定",
// "数据库文件已被移走或删除", ...), without the database's path or the engine's own words.
std::string storeReason(rt::StoreFault fault);

// What a source's failure keeps from it, as a problem line says it: "无法保存" where it read its
// record and only storing fails (another program's lock among such failures), else "无法读取或保存".
std::string whatFails(const rt::DataSource& source);

// Whether a failure says that the database file a source had open has left its path (moved away,
// replaced, written over, its side files replaced): the source stores nothing there again, and what
// it could not store waits among the unsaved changes for the file now at the path.
bool fileLeftItsPath(rt::StoreFault fault);

// Where a database is gone from, as the operator reads it, by folder names: the highest folder
// above the file that is no longer there ("文件夹已被移走、改名或删除：“动画录像图片存放处”"), else
// the folder the file is missing from ("数据库文件已被移走或删除：“题库”文件夹中已没有它"). Empty
// while the file is there.
std::string whereGone(const std::string& dbPath);

// A source's failure in a few words: where the database is gone from (whereGone) when it is gone,
// else its short reason (storeReason).
std::string failureText(const rt::DataSource& source);

// What the operator can do about a source that cannot read its database: "请把“动画录像图片存放处”
// 文件夹放回原处（改回原名）", "请把数据库文件 cj.mdb 的备份放回原处". Empty where the failure asks
// nothing of the operator (another program's lock passes by itself).
std::string howToMend(const rt::DataSource& source);

// The title of a box telling what happened to database files during a show, by the notes kept of
// it (each begins with the failure's message, which begins with its storeReason): that reason when
// every note tells the same, else "数据库文件已被移走或替换".
std::string changedFileTitle(const std::vector<std::string>& notes);

// A failed source of the contest database as a board says it: "比赛数据库无法读取：……", or
// "比赛数据库不能写入：……" where it read its record and only storing fails.
std::string contestDbFailure(const rt::DataSource& source);

// What a board says of its contest database: the reason of the last data source that failed
// ("比赛数据库无法读取：……", or "比赛数据库不能写入：……" where it reads but cannot store), else the
// first table without a record (empty when every source reads a record).
std::string contestDbProblem(const std::vector<std::unique_ptr<rt::DataSource>>& sources);

// One value not yet stored, as the operator reads it: never by a table's name or a field's code
// ("01", "成绩3", "ln"), which say nothing to the operator. A group's score is named as the problem
// line names it ("第 2 组 115"), any other field by what it is ("第 3 组的名称：甲", "比赛设置
// “小组数”：8", "题库“必答题第一轮”第 2 题的答案：……"). The contest database is the one at contestDb.
struct WaitingValue {
  int group = 0;             // the group whose score it is; 0 when it is no score
  std::string name;          // "第 2 组", "第 3 组的名称"
  std::string value;         // as shown: a long one by its start and size, an empty one "（空）", no password
  std::string text() const;  // "第 2 组 115", "第 3 组的名称：甲"
};
WaitingValue waitingValue(const rt::UnsavedChange& change, const std::string& field, const std::string& contestDb);

// The scores among the changes not yet stored, as "第 2 组 115、第 3 组 125" (empty when none):
// every group of table 01 of the contest database at contestDb, each with the value that waits.
// `others` is set to how many other fields (settings, names, another table) wait as well.
std::string waitingScores(const std::vector<rt::UnsavedChange>& waiting, const std::string& contestDb, int& others);

// Why these values wait, as the operator reads it: the short reason (storeReason) of each record's
// last failure as the App knows it (App::whyUnstored), each reason once, joined by "；"; empty while
// none is known. With `scoresOf` (the contest database) only the records holding scores count.
std::string waitingReason(const rt::App& app, const std::vector<rt::UnsavedChange>& waiting,
                          const std::string& scoresOf = "");

// Every value not yet stored, as a message box lists them: the scores on one line, in the problem
// line's words ("成绩：第 1 组 120、第 3 组 95"), then every other value on a line of its own.
std::vector<std::string> waitingLines(const std::vector<rt::UnsavedChange>& waiting, const std::string& contestDb);

// Gives the problem line (a label of one text line, wrapping) the height its text needs, growing
// up from where its bottom stands at design, so that no line of the text is cut off at the bottom
// of the screen; a line held in a frame of its own grows with its frame. `designTop` and
// `designHeight` are the line's (or its frame's) place at design, in twips.
void fitProblemLine(rt::Control& line, double designTop, double designHeight);

}  // namespace data
