// How the program names a value that waits to be stored: the problem line's words for a score,
// what the value is for every other field the program writes, and never a table's or a field's
// own name.
#include <gtest/gtest.h>

#include "data/problem_line.h"

namespace {

const std::string kContest = "/show/动画录像图片存放处/题库/cj.mdb";
const std::string kQuestions = "/show/动画录像图片存放处/题库/d1.mdb";

}  // namespace

TEST(WaitingValue, EachFieldTheProgramWritesIsNamedInWords) {
  const struct {
    std::string database, table;
    std::size_t row;
    std::string field, value, text;
    int group;
  } cases[] = {
      {kContest, "01", 0, "成绩", "120", "第 1 组 120", 1},
      {kContest, "01", 0, "成绩12", "95", "第 12 组 95", 12},
      {kContest, "01", 0, "成绩5", "", "第 5 组 （空）", 5},
      {kContest, "01", 0, "成绩99", "5", "比赛数据库中的一项数值：5", 0},
      {kContest, "x1", 0, "第三组名称", "甲队", "第 3 组的名称：甲队", 0},
      {kContest, "anniu1", 0, "ln", "=", "第 12 组的抢答键：=", 0},
      {kContest, "anniu1", 0, "qqn", "h", "主持人的抢答键：h", 0},
      {kContest, "pwzl", 0, "评委人数", "3", "评委人数：3", 0},
      {kContest, "pwzl", 0, "评委2职务", "教授", "第二位评委的职务：教授", 0},
      {kContest, "p", 0, "p", "secret", "密码：（不显示）", 0},
      {kContest, "p", 0, "更新", "2026-12-14", "更新日期：2026-12-14", 0},
      {kContest, "shzh", 0, "小组数", "8", "比赛设置“小组数”：8", 0},
      {kContest, "shzh", 0, "ZB小组", "3", "指定抢答的小组键：3", 0},
      {kContest, "shzh", 0, "3", "2", "程序 3 的运行次数：2", 0},
      {kContest, "shzh", 0, "X9", "1", "比赛数据库中的一项数值：1", 0},
      {kQuestions, "第一轮b", 1, "答案", "甲", "题库“必答题第一轮”第 2 题的答案：甲", 0},
      {kQuestions, "风险20分", 11, "题目", "问", "题库“二十分风险题”第 12 题的题目：问", 0},
      // A score field in a database that is not the contest database is no score.
      {kQuestions, "01", 0, "成绩", "120", "数据库中的一项数值：120", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table + " " + c.field);
    const rt::UnsavedChange change{c.database, c.table, c.row, {{c.field, c.value}}};
    const data::WaitingValue w = data::waitingValue(change, c.field, kContest);
    EXPECT_EQ(w.text(), c.text);
    EXPECT_EQ(w.group, c.group);
  }
  // A long value is shown by its start and its size.
  const std::string longName(1000, 'x');
  const rt::UnsavedChange named{kContest, "x1", 0, {{"第一组名称", longName}}};
  const std::string shown = data::waitingValue(named, "第一组名称", kContest).text();
  EXPECT_LT(shown.size(), 300u);
  EXPECT_NE(shown.find("共 1000 字节"), std::string::npos) << shown;
}

// The boxes' list and the problem line name the scores alike: one line of scores in group order,
// then a line for each other value.
TEST(WaitingValue, TheBoxesListTheScoresAsTheProblemLineDoes) {
  const std::vector<rt::UnsavedChange> waiting = {
      {kContest, "x1", 0, {{"第二组名称", "乙队"}}},
      {kContest, "01", 0, {{"成绩3", "95"}, {"成绩", "120"}}},
      {kQuestions, "加赛题", 0, {{"题目", "问"}}},
  };
  int others = 0;
  EXPECT_EQ(data::waitingScores(waiting, kContest, others), "第 1 组 120、第 3 组 95");
  EXPECT_EQ(others, 2);
  EXPECT_EQ(data::waitingLines(waiting, kContest),
            (std::vector<std::string>{"成绩：第 1 组 120、第 3 组 95", "第 2 组的名称：乙队",
                                      "题库“加赛题”第 1 题的题目：问"}));
  EXPECT_TRUE(data::waitingLines({}, kContest).empty());
}
