#include "rounds/risk/risk_round.h"

#include <functional>

#include "data/paths.h"

namespace rounds {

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
