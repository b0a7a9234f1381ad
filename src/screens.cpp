#include "screens.h"

// Every screen of the show, registered by the folder that builds it.
void registerAllScreens(rt::App& app) {
  shell::registerScreens(app);
  rounds::registerScreens(app);
  boards::registerScreens(app);
  setup::registerScreens(app);
}
