#include "screens.h"

#include <utility>

#include "shell/shell.h"

namespace {

// Every screen of the show with its caption; screens not built yet open as a stand-in.
constexpr std::pair<const char*, const char*> kAllScreens[] = {
    {"kling", "口令设置"},          {"piantou", "片头动画"},        {"guyu", "关于"},
    {"tchu", "退出"},               {"bida1", "必答题>>>>第一轮"},  {"bida2", "必答题>>>>第二轮"},
    {"bida3", "必答题>>>>第三轮"},  {"qida1", "抢答题>>>>第一轮"},  {"qida2", "抢答题>>>>第二轮"},
    {"qida3", "抢答题>>>>第三轮"},  {"fexian1", "风险题10分"},      {"fexian2", "风险题20分"},
    {"fexian3", "风险题30分"},      {"xzi", "小组题"},              {"sudati", "速答题"},
    {"qjal", "情景案例题"},         {"lunshu", "论述题"},           {"jst", "加赛题"},
    {"gzh1", "观众题>>>>第一轮"},   {"gzh2", "观众题>>>>第二轮"},   {"gzh3", "观众题>>>>第三轮"},
    {"chji", "成绩显示"},           {"chji1", "成绩显示"},          {"chji5", "成绩显示"},
    {"chji6", "排名"},              {"shezhi1", "程序设置"},        {"tiku2", "竞赛内容设置"},
    {"tiku1", "题库设置"},
};

}  // namespace

void registerAllScreens(rt::App& app) {
  shell::registerScreens(app);
  rounds::registerScreens(app);
  boards::registerScreens(app);
  setup::registerScreens(app);
  for (auto [name, caption] : kAllScreens) {
    if (app.knows(name)) continue;
    std::string n = name, c = caption;
    app.registerScreen(n, [n, c](rt::App& a) { return std::make_unique<shell::StandInScreen>(a, n, c); });
  }
}
