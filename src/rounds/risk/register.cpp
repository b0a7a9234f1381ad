#include "rounds/kinds.h"
#include "rounds/risk/risk_round.h"

namespace rounds {

void registerRiskRounds(rt::App& app) {
  app.registerScreen("fexian1", [](rt::App& a) { return std::make_unique<RiskRoundScreen>(a, riskRound10()); });
}

}  // namespace rounds
