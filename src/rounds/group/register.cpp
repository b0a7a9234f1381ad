/*
 * Registers xzi with a factory that hands each new screen groupRound()'s shared configuration.
 */
#include "rounds/group/group.h"
#include "rounds/kinds.h"

namespace rounds {

void registerGroupRound(rt::App& app) {
  app.registerScreen("xzi", [](rt::App& a) { return std::make_unique<GroupRoundScreen>(a, groupRound()); });
}

}  // namespace rounds
