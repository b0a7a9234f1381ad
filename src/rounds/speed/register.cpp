/*
 * Registers a factory so the app can build the speed screen by name.
 */
#include "rounds/kinds.h"
#include "rounds/speed/speed.h"

namespace rounds {

void registerSpeedRound(rt::App& app) {
  app.registerScreen("sudati", [](rt::App& a) { return std::make_unique<SpeedRoundScreen>(a, speedRound()); });
}

}  // namespace rounds
