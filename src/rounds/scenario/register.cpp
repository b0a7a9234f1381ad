/*
 * Ties the screen name qjal to a factory building the screen from its shared configuration.
 */
#include "rounds/kinds.h"
#include "rounds/scenario/scenario.h"

namespace rounds {

void registerScenarioRound(rt::App& app) {
  app.registerScreen("qjal",
                     [](rt::App& a) { return std::make_unique<ScenarioCaseRoundScreen>(a, scenarioCaseRound()); });
}

}  // namespace rounds
