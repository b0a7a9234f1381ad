// The extra-question (tie-break) screen jst: the buzzer-question screen cut to five questions of
// the bank 加赛题, worth 2 points won or lost. It is opened from the risk screens, the second
// buzzer round and the final scoreboard, and hands back to the final scoreboard (chji5) while it
// stays loaded underneath, so that the next tie-break question finds the screen as it was.
//
// What differs from BuzzerRoundScreen:
//  - five question tiles in one row, rotating through the five questions of the bank;
//  - the default background bj.swf loaded (not started) at load;
//  - time-up plays the overlay and re-arms the buzzers a moment later (Timer4), and leaves the
//    question area as it is;
//  - a wrong answer of group 1 or 5 also hides the question and answer texts;
//  - "确定" and "显示成绩" show the final scoreboard over the screen and leave it loaded.
#pragma once

#include "rounds/buzzer/buzzer.h"

namespace rounds {

class ExtraRoundScreen : public BuzzerRoundScreen {
 public:
  explicit ExtraRoundScreen(rt::App& app);

  void load() override;

 protected:
  void timeUp() override;
  void markWrong(int g) override;
  void nextScreen() override;

 private:
  void showFinalBoard();
};

// The extra-question screen's design table and configuration.
const RoundConfig& extraRound();
const BuzzerConfig& extraRoundCapture();

}  // namespace rounds
