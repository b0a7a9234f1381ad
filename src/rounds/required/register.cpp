/*
 * Registers bida1, bida2 and bida3 with one class, RequiredRoundScreen; just the configuration
 * that each factory passes in tells the three rounds apart.
 */
#include "rounds/kinds.h"
#include "rounds/required/required.h"

namespace rounds {

void registerRequiredRounds(rt::App& app) {
  app.registerScreen("bida1", [](rt::App& a) { return std::make_unique<RequiredRoundScreen>(a, requiredRound1()); });
  app.registerScreen("bida2", [](rt::App& a) { return std::make_unique<RequiredRoundScreen>(a, requiredRound2()); });
  app.registerScreen("bida3", [](rt::App& a) { return std::make_unique<RequiredRoundScreen>(a, requiredRound3()); });
}

}  // namespace rounds
