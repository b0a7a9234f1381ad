// The required-question rounds: the round-screen template with the required rounds' bank,
// settings fields, stakes (+10, no change for a wrong answer) and media.
#pragma once

#include "rounds/round_screen.h"

namespace rounds {

class RequiredRoundScreen : public RoundScreen {
 public:
  using RoundScreen::RoundScreen;
};

// The usage text of the required-question rounds (the 帮助 > 使用说明 panel).
extern const char* const kRequiredUsageText;

// Required-question round 1 (bida1): its design table and configuration.
const RoundConfig& requiredRound1();

// What rounds 2 and 3 share (fields, stakes, timer roles, layout and view tables, intro,
// background at load, usage text); each adds its name, design, bank, media and routing.
RoundConfig requiredRoundBase();
// Required-question round 2 (bida2) and round 3 (bida3).
const RoundConfig& requiredRound2();
const RoundConfig& requiredRound3();

}  // namespace rounds
