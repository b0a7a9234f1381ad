// The essay round (lunshu): the round-screen template with the essay bank, settings and media.
#pragma once

#include "rounds/round_screen.h"

namespace rounds {

class EssayRoundScreen : public RoundScreen {
 public:
  EssayRoundScreen(rt::App& app, const RoundConfig& config);

 protected:
  void zoom(bool answer) override;
  void timeUp() override;
};

// The essay round's design table and configuration.
const RoundConfig& essayRound();

}  // namespace rounds
