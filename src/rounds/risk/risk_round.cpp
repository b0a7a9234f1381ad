#include "rounds/risk/risk_round.h"

#include <functional>

#include "data/paths.h"

namespace rounds {

RiskConfig riskRoundBase(int points) {
  const std::string n = std::to_string(points);
  RiskConfig c;
  c.name = "fexian" + std::to_string(points / 10);
  c.bank = "风险" + n + "分";
  c.fields.randomOrder = "必答题随机";  // the risk screens take the required rounds' switch
  c.fields.tileCount = "风险题按钮";
  c.fields.seconds = "风险" + n + "分时间";
  c.fields.background = "风险题小背景";
  c.fields.tilePictures = "风险按钮选择";
  c.stakeCorrect = points;
  c.stakeWrong = -points;
  c.timers.layout = "Timer2";
  c.timers.overlayAfterJudging = "Timer5";
  c.timers.overlayAfterTimeUp = "Timer5";
  c.timers.introRestart = "";
  c.timers.startGroup = "";
  // Group rows: Tops inside the group column; the judging pairs on the screen (twips).
  c.groupLayouts = standardGroupLayouts(5000);
  c.tileLayouts = {
      {.count = 6, .perRow = 6, .columnLefts = {}, .rowTops = {2300}},
      {.count = 8, .perRow = 4, .columnLefts = {2098, 4509, 6920, 9331}, .rowTops = {1700, 3150}},
      {.count = 12, .perRow = 6, .columnLefts = {1326, 3062, 4798, 6534, 8270, 10006}, .rowTops = {1700, 3150}},
  };
  c.view = panelGeometry({0, 6000, 12615, 4815}, {4924.66, 6055}, {12645, 8640});
  c.questionZoomBackdrop = {-1, 0, 12715, 10815};
  c.clockAfterQuestionZoom = {4924.66, 4560};
  c.clock.timeUp = "59";
  c.clock.onStop = "00:59";
  // Seven digits take every setting up to 32767 minutes and 59 seconds (1966079); larger ones
  // still count down as whole minutes and seconds.
  c.secondsDigits = 7;
  c.media.intro = "\\动画录像图片存放处\\片头背景动画\\fxt.swf";
  c.media.backgroundAtLoad = "\\动画录像图片存放处\\片头背景动画\\bj.swf";
  const std::string media = "\\动画录像图片存放处\\风险题\\风险" + n + "分";
  c.media.animations = {media + "动画1.swf", media + "动画2.swf"};
  c.media.videos = {media + "录像1.mpg", media + "录像2.mpg"};
  c.usageText = kRiskUsageText;
  c.animationMenus = {"动画1", "动画2"};
  c.videoMenus = {"录像1", "录像2"};
  c.exits = {{"论述题", "lunshu"}, {"确定加赛", "jst"}};
  c.finalScreen = "chji5";
  c.programmeReturns = {
      {.menu = "确定继续", .programme = "8", .screen = "bida2", .unloads = {"bida1", "qida1"}},
      {.menu = "确定继续2", .programme = "8", .screen = "bida3", .unloads = {"bida2", "qida2"}},
  };
  c.programmeMenus = {{"shunxu", "8"}, {"shunxu2", "8"}, {"论述题", "12"}};
  return c;
}

RiskRoundScreen::RiskRoundScreen(rt::App& app, const RiskConfig& config) : RoundScreen(app, config), risk_(config) {
  auto menu = [this](const std::string& name, std::function<void()> f) {
    if (rt::MenuItem* m = menuOrNull(name)) m->onClick = std::move(f);
  };
  for (const StakeSwitch& s : risk_.stakeSwitches) menu(s.menu, [this, &s] { switchStake(s.screen); });
  for (const EndGameExit& e : risk_.exits) menu(e.menu, [this, &e] { endGameExit(e.screen); });
  for (const ProgrammeReturn& r : risk_.programmeReturns) menu(r.menu, [this, &r] { programmeReturn(r); });
  for (int n = 1; n <= 2; ++n) {
    menu(risk_.animationMenus[n - 1], [this, n] { roundAnimation(n); });
    menu(risk_.videoMenus[n - 1], [this, n] { roundVideo(n); });
  }
}

void RiskRoundScreen::layoutPass() {
  // The end-game menus that only some programmes use; nothing hides them again while the screen
  // stays loaded, so they are there on every later visit of the same load.
  const std::string& programme = ctl("Text4").text();
  for (const ProgrammeMenu& m : risk_.programmeMenus)
    if (programme == m.programme)
      if (rt::MenuItem* item = menuOrNull(m.menu)) item->visible = true;
  // Filling the score boxes left the score filled last in the display: group 1's goes back.
  ctl("qq4").setText(box(1).text());
  ctl("qq3").setText(data::groupMarker(1));
  RoundScreen::layoutPass();
}

void RiskRoundScreen::zoom(bool answer) {
  RoundScreen::zoom(answer);
  if (!answer) {
    const Rect& r = risk_.questionZoomBackdrop;
    place(ctl("bjtp"), r.left, r.top, r.width, r.height);
  }
}

void RiskRoundScreen::unzoom(bool answer) {
  RoundScreen::unzoom(answer);
  if (!answer) place(ctl("aaaa"), risk_.clockAfterQuestionZoom.left, risk_.clockAfterQuestionZoom.top);
}

void RiskRoundScreen::leaveForStake() {
  stopClock(config().clock.onStop);
  ctl("Text2").visible = false;
  ctl("Text1").visible = false;
}

void RiskRoundScreen::switchStake(const std::string& screen) {
  leaveForStake();
  app().show(screen);
  app().hide(name());
}

void RiskRoundScreen::programmeReturn(const ProgrammeReturn& r) {
  if (ctl("Text4").text() != r.programme) return;
  // Nothing here is stopped: a running clock goes on counting on the hidden screen.
  app().show(r.screen);
  app().hide(name());
  for (const std::string& s : r.unloads) app().unload(s);
}

void RiskRoundScreen::unloadRiskScreens() {
  for (const std::string& s : risk_.riskScreens) app().unload(s);
}

void RiskRoundScreen::endGameExit(const std::string& screen) {
  // The target comes up first, so a screen is always shown; every judged score was committed when
  // it was judged, and unloading stores whatever is still pending.
  app().show(screen);
  unloadRiskScreens();
}

// The stake switches first: the end game switches stakes many times and returns once.
std::vector<std::string> RiskRoundScreen::screensNext() const {
  std::vector<std::string> next;
  for (const StakeSwitch& s : risk_.stakeSwitches) next.push_back(s.screen);
  for (const ProgrammeReturn& r : risk_.programmeReturns)
    if (ctl("Text4").text() == r.programme) next.push_back(r.screen);
  return next;
}

void RiskRoundScreen::nextScreen() { endGameExit(risk_.finalScreen); }

void RiskRoundScreen::returnToConsole() {
  if (rt::Timer* t = roleTimer(config().timers.clock)) t->setEnabled(false);
  ctl("qq4").setText(box(1).text());
  ctl("qq3").setText(data::groupMarker(1));
  correct(1).visible = true;
  wrong(1).visible = true;
  commitScores();
  app().show("zhujm");
  unloadRiskScreens();
}

}  // namespace rounds
