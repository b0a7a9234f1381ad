#include "screens.h"

namespace boards {

// Registers the screens of this folder.
void registerScreens(rt::App& app) { (void)app; }

}  // namespace boards
