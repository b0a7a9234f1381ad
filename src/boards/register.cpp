#include "boards/boards.h"
#include "screens.h"

namespace boards {

namespace {
template <class T>
void reg(rt::App& app, const char* name) {
  app.registerScreen(name, [](rt::App& a) { return std::make_unique<T>(a); });
}
}  // namespace

// Registers the screens of this folder.
void registerScreens(rt::App& app) {
  reg<InRoundScoreboardScreen>(app, "chji");
  reg<OpeningScoreboardScreen>(app, "chji1");
  reg<FinalScoreboardScreen>(app, "chji5");
  reg<RankingBoardScreen>(app, "chji6");
  registerEndGameStandIns(app);
}

}  // namespace boards
