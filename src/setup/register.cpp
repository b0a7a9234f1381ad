#include "screens.h"
#include "setup/setup.h"

namespace setup {

// Registers the screens of this folder.
void registerScreens(rt::App& app) {
  registerScreen<SettingsScreen>(app, "shezhi1");
  registerScreen<StyleSettingsScreen>(app, "shezhi2");
  registerScreen<ContentSettingsScreen>(app, "tiku2");
  registerScreen<QuestionBankEditor>(app, "tiku1");
}

}  // namespace setup
