#include "rounds/kinds.h"

namespace rounds {

void registerScenarioRound(rt::App& app) { (void)app; }

}  // namespace rounds
