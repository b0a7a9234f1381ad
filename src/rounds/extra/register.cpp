#include "rounds/kinds.h"

namespace rounds {

void registerExtraRound(rt::App& app) { (void)app; }

}  // namespace rounds
