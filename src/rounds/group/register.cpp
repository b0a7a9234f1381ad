#include "rounds/kinds.h"

namespace rounds {

void registerGroupRound(rt::App& app) { (void)app; }

}  // namespace rounds
