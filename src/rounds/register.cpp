#include "rounds/kinds.h"
#include "screens.h"

namespace rounds {

// Registers the screens of this folder: every kind of round.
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
}

}  // namespace rounds
