#include "screens.h"
#include "shell/shell.h"

namespace shell {

namespace {
template <class T>
void reg(rt::App& app, const char* name) {
  app.registerScreen(name, [](rt::App& a) { return std::make_unique<T>(a); });
}
}  // namespace

void registerScreens(rt::App& app) {
  reg<SplashScreen>(app, "zzz");
  reg<MainConsoleScreen>(app, "zhujm");
  reg<PasswordDialog>(app, "kling");
  reg<OpeningTitlesScreen>(app, "piantou");
  reg<AboutBox>(app, "guyu");
  reg<ExitConfirmDialog>(app, "tchu");
}

}  // namespace shell
