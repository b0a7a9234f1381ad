#include "rounds/kinds.h"
#include "rounds/risk/risk_round.h"

namespace rounds {

void registerRiskRounds(rt::App& app) {
  app.registerScreen("fexian1", [](rt::App& a) { return std::make_unique<RiskRoundScreen>(a, riskRound10()); });
  app.registerScreen("fexian2", [](rt::App& a) { return makeRiskRound20(a); });
  app.registerScreen("fexian3", [](rt::App& a) { return makeRiskRound30(a); });
  // The 20- and 30-point screens have no intro: their looping question backdrop plays from their
  // show, so a stake switch to one not loaded yet finds it prepared.
  for (int points : {20, 30}) {
    const RiskConfig c = riskRoundBase(points);
    app.nameIntro(c.name, c.media.questionBackdrop, true, false);
  }
}

}  // namespace rounds
