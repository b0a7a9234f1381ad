// The scenario-case round (qjal): the round-screen template with the case bank, the six case
// videos of its 播放 menu and, in programme 10 with six groups, the quick-score boxes e1..e6 that
// add 10 points to one of groups 1 to 6 at a click.
#pragma once

#include "rounds/round_screen.h"

namespace rounds {

class ScenarioCaseRoundScreen : public RoundScreen {
 public:
  ScenarioCaseRoundScreen(rt::App& app, const RoundConfig& config);

  void load() override;

  static std::string quickScoreName(int g);  // e1..e6

 protected:
  void selectGroup(int g, bool byBigBox) override;

 private:
  void addQuickScore(int g);
  void caseVideo(int n);
};

// The scenario-case round's design table and configuration.
const RoundConfig& scenarioCaseRound();

}  // namespace rounds
