#include "rounds/kinds.h"

namespace rounds {

void registerEssayRound(rt::App& app) { (void)app; }

}  // namespace rounds
