#include "screens.h"
#include "setup/setup.h"

namespace setup {

namespace {
template <class T>
void reg(rt::App& app, const char* name) {
  app.registerScreen(name, [](rt::App& a) { return std::make_unique<T>(a); });
}
}  // namespace

// Registers the screens of this folder.
void registerScreens(rt::App& app) {
  reg<SettingsScreen>(app, "shezhi1");
  reg<StyleSettingsScreen>(app, "shezhi2");
  reg<ContentSettingsScreen>(app, "tiku2");
  reg<QuestionBankEditor>(app, "tiku1");
}

}  // namespace setup
