// The final board: ends the show, leads on to the extra questions, the ranking board, the
// opening titles and the main console.
#include "boards/boards.h"

namespace boards {

namespace {

const BoardConfig& finalConfig() {
  static const BoardConfig config{
      .name = "chji5",
      .clientWidth = 16485,
      .back = 0xFF,
      .backdropWidth = 15480,
      .backdropHeight = 11625,
      .closeLeft = 14520,
      .closeTop = 10200,
      .usageLeft = 2760,
      .usageTop = 4680,
      .usageCaptionColour = 0xFF0000,
      .usageLines =
          {
              "成绩显示使用方法：",
              "程序使用中点击“成绩显示”菜单即可显示当前界面，显示各小组成绩。",
              "1、点击菜单栏的显示“小组名称”后，显示各小组的名称（可在程序设置中自由设置）。"
              "在显示各组成绩的情况下，通过点击分数可以打开或关闭当前小组的名称显示（适用于提示支持人排名各队成绩）。",
              "2、使用完毕只需点击菜单栏上的\"关闭成绩显示\"",
              "即可自动进入下一题型。成绩显示界面可随时在显",
              "示成绩与显示小组名称之间进行切换。",
          },
      .scoresTimerOn = true,
      .namesTimerOn = true,
      .nameRefresh = false,
      .runCounter = true,
  };
  return config;
}

constexpr const char* kMenus = R"(
Menu 加赛 caption="加赛"
Menu 加赛确定 in=加赛 caption="确定"
Menu 关闭成绩显示 caption="关闭成绩显示"
Menu 显示各组名称 caption="显示各组名称"
Menu 显示各组成绩 caption="显示各组成绩"
Menu 显示排行榜 caption="显示排行榜"
Menu 帮助 caption="帮助"
Menu 使用说明 in=帮助 caption="使用说明"
Menu 关于 in=帮助 caption="关于"
Menu 返回 caption="返回"
Menu 片头动画 in=返回 caption="片头动画"
Menu 主界面 in=返回 caption="主界面"
Menu 退出 in=返回 caption="退出"
)";

// Leaving the show for the opening titles or the console closes the whole end game.
const std::vector<std::string> kEndGame{"fexian1", "fexian2", "fexian3", "jst"};

}  // namespace

FinalScoreboardScreen::FinalScoreboardScreen(rt::App& app) : ScoreboardScreen(app, finalConfig()) {
  design(kMenus);
  // The extra-question screen keeps its state when it is still loaded.
  menuNamed("加赛确定").onClick = [this] { replaceBy("jst"); };
  menuNamed("关闭成绩显示").onClick = [this] { closeBoard(); };
  menuNamed("显示各组名称").onClick = [this] { showNames(); };
  menuNamed("显示各组成绩").onClick = [this] { showScores(); };
  menuNamed("显示排行榜").onClick = [this] { this->app().show("chji6"); };
  menuNamed("使用说明").onClick = [this] { showUsage(); };
  menuNamed("关于").onClick = [this] { this->app().show("guyu"); };
  menuNamed("片头动画").onClick = [this] { replaceBy("piantou", kEndGame); };
  menuNamed("主界面").onClick = [this] { replaceBy("zhujm", kEndGame); };
  menuNamed("退出").onClick = [this] { this->app().show("tchu"); };
}

}  // namespace boards
