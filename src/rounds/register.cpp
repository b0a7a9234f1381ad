#include "rounds/next_round_standin.h"
#include "rounds/required/required.h"
#include "screens.h"

namespace rounds {

// Registers the screens of this folder.
void registerScreens(rt::App& app) {
  app.registerScreen("bida1", [](rt::App& a) { return std::make_unique<RequiredRoundScreen>(a, requiredRound1()); });
  // Screens that bida1 opens and that are not built yet come up as stand-ins of their real load.
  for (const NextRoundStandInConfig& c : nextRoundStandIns())
    if (!app.knows(c.name))
      app.registerScreen(c.name, [&c](rt::App& a) { return std::make_unique<NextRoundStandIn>(a, c); });
}

}  // namespace rounds
