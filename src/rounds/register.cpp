#include "rounds/kinds.h"
#include "rounds/next_round_standin.h"
#include "screens.h"

namespace rounds {

// Registers the screens of this folder: every kind of round, then stand-ins for the screens
// that bida1 opens and that are not built yet.
void registerScreens(rt::App& app) {
  registerRequiredRounds(app);
  registerBuzzerRounds(app);
  registerRiskRounds(app);
  registerGroupRound(app);
  registerSpeedRound(app);
  registerScenarioRound(app);
  registerEssayRound(app);
  registerExtraRound(app);
  registerAudienceRounds(app);
  for (const NextRoundStandInConfig& c : nextRoundStandIns())
    if (!app.knows(c.name))
      app.registerScreen(c.name, [&c](rt::App& a) { return std::make_unique<NextRoundStandIn>(a, c); });
}

}  // namespace rounds
