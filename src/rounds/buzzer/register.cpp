/*
 * Ties three screen names to their builders: qida1 constructs BuzzerRoundScreen in a lambda, qida2
 * and qida3 pass factory functions.
 */
#include "rounds/buzzer/buzzer.h"
#include "rounds/kinds.h"

namespace rounds {

void registerBuzzerRounds(rt::App& app) {
  app.registerScreen("qida1", [](rt::App& a) {
    return std::make_unique<BuzzerRoundScreen>(a, buzzerRound1(), buzzerRound1Capture());
  });
  app.registerScreen("qida2", makeBuzzerRound2);
  app.registerScreen("qida3", makeBuzzerRound3);
}

}  // namespace rounds
