#include "rounds/kinds.h"
#include "rounds/risk/risk_round.h"

namespace rounds {

void registerRiskRounds(rt::App& app) {
  app.registerScreen("fexian1", [](rt::App& a) { return std::make_unique<RiskRoundScreen>(a, riskRound10()); });
  app.registerScreen("fexian2", [](rt::App& a) { return makeRiskRound20(a); });
  app.registerScreen("fexian3", [](rt::App& a) { return makeRiskRound30(a); });
}

}  // namespace rounds
