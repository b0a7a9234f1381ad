#include "rounds/kinds.h"

namespace rounds {

void registerBuzzerRounds(rt::App& app) { (void)app; }

}  // namespace rounds
