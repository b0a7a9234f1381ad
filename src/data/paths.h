// Fixed paths below the program directory (written with '\', as the screens name them) and the
// field names of the contest records.
#pragma once

#include <string>
#include <string_view>

namespace data {

inline constexpr const char* kContentFolder = "\\动画录像图片存放处";
inline constexpr const char* kContestDb = "\\动画录像图片存放处\\题库\\cj.mdb";
inline constexpr const char* kQuestionDb = "\\动画录像图片存放处\\题库\\d1.mdb";
inline constexpr const char* kRulesFile = "\\动画录像图片存放处\\题库\\竞赛规则.txt";

// The program directory plus a fixed path: '\' becomes '/' ("/prog" + "\a\b" -> "/prog/a/b").
std::string programPath(const std::string& programDir, std::string_view fixedPath);

// "\动画录像图片存放处\题库\3KKS.txt": question K (1..12), side 0 = question, 1 = answer.
std::string riskQuestionFile(int question, int side);

// The field helpers below give the empty text for a group outside 1..12.
// Score field of group g (1..12): "成绩", "成绩2" .. "成绩12".
// The Chinese numeral of 1..12 ("一" .. "十二"), as the databases' field names write them; empty
// otherwise.
std::string numeral(int n);
std::string scoreField(int g);
// Group name field: "第一组名称" .. "第十二组名称".
std::string groupNameField(int g);
// Buzzer key field: "an" .. "ln".
std::string buzzerKeyField(int g);
// Number sign of a group: "①".."⑩", then "⑾", "⑿".
std::string groupMarker(int g);

// The fifteen question banks, in the order the editor lists them.
const char* const* questionBanks();     // null-terminated
int bankSize(const std::string& bank);  // 12, or 3 / 5 for the audience and extra banks; 0 if unknown
// What the operator calls a bank ("必答题第一轮" for "第一轮b"); empty if unknown.
std::string bankCaption(const std::string& bank);

}  // namespace data
