#include "screens.h"

namespace rounds {

// Registers the screens of this folder.
void registerScreens(rt::App& app) { (void)app; }

}  // namespace rounds
