#include "boards/boards.h"
#include "screens.h"

namespace boards {

// Registers the screens of this folder.
void registerScreens(rt::App& app) {
  registerScreen<InRoundScoreboardScreen>(app, "chji");
  registerScreen<OpeningScoreboardScreen>(app, "chji1");
  registerScreen<FinalScoreboardScreen>(app, "chji5");
  registerScreen<RankingBoardScreen>(app, "chji6");
}

}  // namespace boards
