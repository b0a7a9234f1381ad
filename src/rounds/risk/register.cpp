#include "rounds/kinds.h"

namespace rounds {

void registerRiskRounds(rt::App& app) { (void)app; }

}  // namespace rounds
