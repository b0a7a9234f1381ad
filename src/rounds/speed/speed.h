// The speed-question round (sudati): a round screen without question tiles on which one group at
// a time answers a run of questions while the clock runs. The group's correct and wrong buttons
// stay up after each judgement; the screen adds 10 points for a correct answer, counts the current
// group's correct and wrong answers in two boxes (reset at every selection, never stored) and
// ticks a sound every second of its clock.
#pragma once

#include "rounds/round_screen.h"

namespace rounds {

class SpeedRoundScreen : public RoundScreen {
 public:
  SpeedRoundScreen(rt::App& app, const RoundConfig& config);
  void load() override;

 protected:
  void selectGroup(int g, bool byBigBox) override;
  void markCorrect(int g) override;
  void markWrong(int g) override;
  void clockTick() override;
  void timeUp() override;
  void clockClicked() override;
  void introRestart() override;
  void introEnd() override;
  void nextScreen() override;
  void returnToConsole() override;

 private:
  void resetTally();
  // Adds one to a count box, counting on from whatever text it holds (typed text included).
  void countOne(rt::Control& box);
  void clockCaptionChanged();
};

// The speed-question screen sudati: its design table and configuration.
const RoundConfig& speedRound();

}  // namespace rounds
