// The risk-question rounds: the round-screen template with a stake that a wrong answer loses
// (time-up costs nothing) and the end game of the show on their menus: switching among the three
// risk screens (the screen left is hidden, never unloaded), programme 8's returns to the later
// required rounds, the exits to the essay round, the extra questions and the final scoreboard,
// each of which unloads all three risk screens.
//
// fexian1 is RiskRoundScreen with riskRound10(); the 20- and 30-point screens start from the same
// riskRoundBase() with their own differences, each with a small subclass for what it does
// otherwise (makeRiskRound20: the question backdrop at load, no intro; makeRiskRound30: questions
// from text files).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rounds/round_screen.h"

namespace rounds {

// A menu item that hides this screen and shows another risk screen (选择分数 > ...).
struct StakeSwitch {
  std::string menu;
  std::string screen;
};

// A menu item that leaves for a screen and unloads every risk screen (论述题, 加赛题 > 确定).
struct EndGameExit {
  std::string menu;
  std::string screen;
};

// Programme 8's return to a later required round: only in programme `programme`, shows
// `screen`, hides this screen (it comes back with its state) and unloads `unloads` in order.
struct ProgrammeReturn {
  std::string menu;
  std::string programme = "8";
  std::string screen;
  std::vector<std::string> unloads;
};

// A menu (or item) that the layout pass shows when the programme number is `programme` (text).
struct ProgrammeMenu {
  std::string menu;
  std::string programme;
};

struct RiskConfig : RoundConfig {
  std::vector<StakeSwitch> stakeSwitches;
  std::vector<EndGameExit> exits;
  // 结束 > 确定 (the template's "确定"): always this screen, whatever the programme.
  std::string finalScreen = "chji5";
  std::vector<ProgrammeReturn> programmeReturns;
  std::vector<ProgrammeMenu> programmeMenus;
  // Unloaded in this order by every exit and by 主界面 (this screen among them, last).
  std::vector<std::string> riskScreens;
  // The zoom picture's place in the question zoom (the answer zoom uses view.zoomBackdrop);
  // twips inside the panel.
  Rect questionZoomBackdrop;
  // Where leaving the question zoom puts the clock frame (time-up uses view.clockAtNormal).
  Point clockAfterQuestionZoom;
  // Menu items named otherwise than the template's: 播放 > 动画1.., 录像1.. (empty: none).
  std::array<std::string, 2> animationMenus;
  std::array<std::string, 2> videoMenus;
};

class RiskRoundScreen : public RoundScreen {
 public:
  RiskRoundScreen(rt::App& app, const RiskConfig& config);
  const RiskConfig& risk() const { return risk_; }

 protected:
  void layoutPass() override;
  void zoom(bool answer) override;
  void unzoom(bool answer) override;
  void returnToConsole() override;
  // No routing table: "确定" leaves for the final scoreboard as the other exits do.
  void nextScreen() override;
  // The programme's returns to a required round (its menus 确定(程序8专用)).
  std::vector<std::string> screensNext() const override;

  // Stops the clock and hides the question and answer texts before the screen is left for
  // another risk screen (the 30-point screen shows its answer text instead).
  virtual void leaveForStake();
  void switchStake(const std::string& screen);
  void programmeReturn(const ProgrammeReturn& r);
  void endGameExit(const std::string& screen);
  void unloadRiskScreens();

 private:
  const RiskConfig& risk_;
};

// What the three risk screens share, for the screen of `points` (10, 20, 30: fexian1..3): its
// name, bank, settings fields, stakes, timers, layouts and views, clock captions, media files,
// menus and the end game. Each screen adds its design table, its stake switches, the order in
// which it unloads the risk screens, and what it does otherwise.
RiskConfig riskRoundBase(int points);

// The 10-point risk screen fexian1: its design table and configuration.
const RiskConfig& riskRound10();

// The 20-point risk screen fexian2 (src/rounds/risk/fexian2.cpp).
std::unique_ptr<rt::Screen> makeRiskRound20(rt::App& app);

// The 30-point risk screen fexian3, whose questions are text files (src/rounds/risk/fexian3.cpp).
std::unique_ptr<rt::Screen> makeRiskRound30(rt::App& app);

// The usage text of the risk rounds (帮助 > 使用说明).
extern const char* const kRiskUsageText;

}  // namespace rounds
