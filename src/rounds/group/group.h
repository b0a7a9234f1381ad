// The group-question round (xzi): the round-screen template with the group round's own settings
// fields (random switch, tile count, tile pictures, background, seconds), its bank 小组1, +10 for a
// correct answer and no change for a wrong one, and "00:59" left by every stop of its clock.
#pragma once

#include "rounds/round_screen.h"

namespace rounds {

class GroupRoundScreen : public RoundScreen {
 public:
  using RoundScreen::RoundScreen;
  // The template's load step, then the twelve-tile grid: the layout pass moves the tiles only
  // for six or eight tiles, so every other tile count keeps this grid.
  void load() override;
};

// The group-question screen xzi: its design table and configuration.
const RoundConfig& groupRound();

}  // namespace rounds
