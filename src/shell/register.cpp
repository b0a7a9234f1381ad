/*
 * Binds the shell's screen classes to the short names by which App::show opens them, such as
 * "zhujm" for MainConsoleScreen.
 */
#include "screens.h"
#include "shell/shell.h"

namespace shell {

void registerScreens(rt::App& app) {
  registerScreen<SplashScreen>(app, "zzz");
  registerScreen<MainConsoleScreen>(app, "zhujm");
  registerScreen<PasswordDialog>(app, "kling");
  registerScreen<OpeningTitlesScreen>(app, "piantou");
  registerScreen<AboutBox>(app, "guyu");
  registerScreen<ExitConfirmDialog>(app, "tchu");
}

}  // namespace shell
