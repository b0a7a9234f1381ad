/*
 * Makes the essay screen available under the name lunshu, built on request.
 */
#include "rounds/essay/essay.h"
#include "rounds/kinds.h"

namespace rounds {

void registerEssayRound(rt::App& app) {
  app.registerScreen("lunshu", [](rt::App& a) { return std::make_unique<EssayRoundScreen>(a, essayRound()); });
}

}  // namespace rounds
