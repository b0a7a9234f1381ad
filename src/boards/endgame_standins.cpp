// Stand-ins for the end-game screens that are not built yet (the three risk screens and the
// extra-question screen), with the ways back to the final board that a show walks through.
#include "boards/boards.h"
#include "shell/shell.h"

namespace boards {

namespace {

class RiskStandIn : public shell::StandInScreen {
 public:
  RiskStandIn(rt::App& app, const std::string& name, const std::string& caption)
      : shell::StandInScreen(app, name, caption) {
    // "结束" > "确定": the final board in place of all three risk screens.
    design(R"(
Menu 结束 caption="结束"
Menu 结束确定 in=结束 caption="确定"
)");
    menuNamed("结束确定").onClick = [this] {
      this->app().show("chji5");
      for (const char* s : {"fexian1", "fexian2", "fexian3"}) this->app().unload(s);
    };
  }
};

class ExtraStandIn : public shell::StandInScreen {
 public:
  explicit ExtraStandIn(rt::App& app) : shell::StandInScreen(app, "jst", "加赛题") {
    // Both show the final board over this screen, which stays loaded underneath.
    design(R"(
Menu 顺序 caption="顺序"
Menu 顺序确定 in=顺序 caption="确定"
Menu 显示成绩 caption="显示成绩"
)");
    menuNamed("顺序确定").onClick = [this] { this->app().show("chji5"); };
    menuNamed("显示成绩").onClick = [this] { this->app().show("chji5"); };
  }
};

}  // namespace

void registerEndGameStandIns(rt::App& app) {
  // A screen that its own folder has registered already is the real one.
  const std::pair<const char*, const char*> risk[] = {
      {"fexian1", "风险题10分"}, {"fexian2", "风险题20分"}, {"fexian3", "风险题30分"}};
  for (auto [name, caption] : risk) {
    if (app.knows(name)) continue;
    std::string n = name, c = caption;
    app.registerScreen(n, [n, c](rt::App& a) { return std::make_unique<RiskStandIn>(a, n, c); });
  }
  if (!app.knows("jst")) app.registerScreen("jst", [](rt::App& a) { return std::make_unique<ExtraStandIn>(a); });
}

}  // namespace boards
