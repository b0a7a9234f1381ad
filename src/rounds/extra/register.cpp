/*
 * Registers the jst screen through a factory that passes no RoundConfig.
 */
#include "rounds/extra/extra.h"
#include "rounds/kinds.h"

namespace rounds {

void registerExtraRound(rt::App& app) {
  app.registerScreen("jst", [](rt::App& a) { return std::make_unique<ExtraRoundScreen>(a); });
}

}  // namespace rounds
