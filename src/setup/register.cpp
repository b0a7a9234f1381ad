#include "screens.h"

namespace setup {

// Registers the screens of this folder.
void registerScreens(rt::App& app) { (void)app; }

}  // namespace setup
