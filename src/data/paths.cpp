/*
 * Turns group numbers, question bank names and backslash paths into the field names, labels,
 * captions and file paths used elsewhere. The group functions check the number with isGroup first
 * and give an empty string outside 1 to 12, so the tables are not indexed out of range. The bank
 * functions read one table, which keeps names, sizes and captions in step.
 */
#include "data/paths.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace data {

namespace {

// These also form the record field names in groupNameField, so changing one changes which field
// the boards bind to.
constexpr std::array<const char*, 12> kNumerals = {"一", "二", "三", "四", "五",   "六",
                                                   "七", "八", "九", "十", "十一", "十二"};
constexpr std::array<const char*, 12> kMarkers = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩", "⑾", "⑿"};

bool isGroup(int g) { return g >= 1 && g <= 12; }

// Listing order of the question-bank editor; the size is how many questions each bank holds, the
// caption what the operator calls it.
struct Bank {
  const char* name;
  int size;
  const char* caption;
};
constexpr std::array<Bank, 15> kBanks = {{{"第一轮b", 12, "必答题第一轮"},
                                          {"第二轮b", 12, "必答题第二轮"},
                                          {"第三轮b", 12, "必答题第三轮"},
                                          {"第一轮q", 12, "抢答题第一轮"},
                                          {"第二轮q", 12, "抢答题第二轮"},
                                          {"第三轮q", 12, "抢答题第三轮"},
                                          {"第一轮g", 3, "观众题第一轮"},
                                          {"第二轮g", 3, "观众题第二轮"},
                                          {"第三轮g", 3, "观众题第三轮"},
                                          {"风险10分", 12, "十分风险题"},
                                          {"风险20分", 12, "二十分风险题"},
                                          {"小组1", 12, "小组必答题"},
                                          {"情景案例", 12, "情景案例题"},
                                          {"论述题", 12, "论述题"},
                                          {"加赛题", 5, "加赛题"}}};

}  // namespace

// Joins with one slash: "/opt/quiz/" and "\a\b.txt" give "/opt/quiz/a/b.txt". An empty fixedPath
// returns just the trimmed directory.
std::string programPath(const std::string& programDir, std::string_view fixedPath) {
  std::string dir = programDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string rest(fixedPath);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  if (!rest.empty() && rest.front() != '/') rest.insert(rest.begin(), '/');
  return dir + rest;
}

// Question 7, side 2 gives a file named "3072.txt"; the question is zero-padded to two digits.
std::string riskQuestionFile(int question, int side) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d%d", question, side);
  return std::string("\\动画录像图片存放处\\题库\\3") + digits + ".txt";
}

std::string numeral(int n) { return isGroup(n) ? kNumerals[n - 1] : ""; }

// Group 1's field carries no number, while group 2's is "成绩2".
std::string scoreField(int g) {
  if (!isGroup(g)) return {};
  return g == 1 ? "成绩" : "成绩" + std::to_string(g);
}

std::string groupNameField(int g) {
  if (!isGroup(g)) return {};
  return "第" + numeral(g) + "组名称";
}

// Counts letters from 'a': group 1 gives "an", group 12 "ln".
std::string buzzerKeyField(int g) {
  if (!isGroup(g)) return {};
  return std::string(1, static_cast<char>('a' + g - 1)) + "n";
}

std::string groupMarker(int g) {
  if (!isGroup(g)) return {};
  return kMarkers[g - 1];
}

const char* const* questionBanks() {
  static const auto names = [] {
    // The extra, value-initialised slot stays null and marks the end for callers walking the list.
    std::array<const char*, kBanks.size() + 1> a{};
    for (std::size_t i = 0; i < kBanks.size(); ++i) a[i] = kBanks[i].name;
    return a;
  }();
  return names.data();
}

// Needs the exact stored name; an unknown bank counts as holding 0 questions.
int bankSize(const std::string& bank) {
  for (const Bank& b : kBanks)
    if (bank == b.name) return b.size;
  return 0;
}

std::string bankCaption(const std::string& bank) {
  for (const Bank& b : kBanks)
    if (bank == b.name) return b.caption;
  return {};
}

}  // namespace data
