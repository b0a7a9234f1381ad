#include "rounds/buzzer/buzzer.h"
#include "rounds/essay/essay.h"
#include "rounds/extra/extra.h"
#include "rounds/group/group.h"
#include "rounds/kinds.h"
#include "rounds/required/required.h"
#include "rounds/risk/risk_round.h"
#include "rounds/scenario/scenario.h"
#include "rounds/speed/speed.h"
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
  // Each round's intro, played by its looping intro player (dhf1), so that the screen before it
  // can have it prepared.
  for (const RoundConfig* c : {&requiredRound1(), &requiredRound2(), &requiredRound3(), &buzzerRound1(),
                               &buzzerRound2(), &buzzerRound3(), static_cast<const RoundConfig*>(&riskRound10()),
                               &groupRound(), &speedRound(), &scenarioCaseRound(), &essayRound(), &extraRound()})
    app.nameIntro(c->name, c->media.intro, true);
}

}  // namespace rounds
