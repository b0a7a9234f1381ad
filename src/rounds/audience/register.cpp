#include "rounds/kinds.h"

namespace rounds {

void registerAudienceRounds(rt::App& app) { (void)app; }

}  // namespace rounds
