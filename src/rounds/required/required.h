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

}  // namespace rounds
