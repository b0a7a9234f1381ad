#include "rounds/kinds.h"

namespace rounds {

void registerSpeedRound(rt::App& app) { (void)app; }

}  // namespace rounds
