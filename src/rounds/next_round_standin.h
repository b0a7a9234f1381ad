// Stand-ins for the round screens that the first required round opens but that are not built
// yet (qida1, xzi, bida2): each comes up as its real screen's load step does (data sources on
// its tables, cues loaded, tiles enabled in two rows of six, its intro playing, its background
// player, group 1 current) and offers the way back to the main console. The real screens replace
// them.
#pragma once

#include <string>
#include <vector>

#include "runtime/app.h"

namespace rounds {

struct NextRoundStandInConfig {
  std::string name;
  std::string caption;
  std::string bank;                        // question bank behind Data13
  std::vector<std::string> contestTables;  // tables of the contest database besides 01
  std::string intro;                       // intro movie in the animation panel
  enum class Background { None, LoadedStill, ShownStopped } background = Background::None;
  bool groupOneCurrent = true;  // group 1's marker, score and pair at load
  bool rearmTimer = false;      // switches the one-shot re-arm timer on at load
  bool startGroupPass = false;  // switches the start-group pass on at load
};

class NextRoundStandIn : public rt::Screen {
 public:
  NextRoundStandIn(rt::App& app, NextRoundStandInConfig config);
  void load() override;

 private:
  NextRoundStandInConfig cfg_;
};

// The stand-ins of qida1, xzi and bida2.
const std::vector<NextRoundStandInConfig>& nextRoundStandIns();

}  // namespace rounds
