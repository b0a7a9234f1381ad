/*
 * Registers a factory for each audience screen; the registered name must match the configuration's
 * name, by which the screen later unloads itself.
 */
#include "rounds/audience/audience.h"
#include "rounds/kinds.h"

namespace rounds {

void registerAudienceRounds(rt::App& app) {
  app.registerScreen("gzh1", [](rt::App& a) { return std::make_unique<AudienceRoundScreen>(a, audienceRound1()); });
  app.registerScreen("gzh2", [](rt::App& a) { return std::make_unique<AudienceRoundScreen>(a, audienceRound2()); });
  app.registerScreen("gzh3", [](rt::App& a) { return std::make_unique<AudienceRoundScreen>(a, audienceRound3()); });
}

}  // namespace rounds
