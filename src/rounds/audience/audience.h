// The audience-question screens (gzh1, gzh2, gzh3): three question tiles of their own bank, each
// answered by the answer tile that then lies over it, one display box, and "确定" handing over to
// the next screen. No groups, scores, clock or judging; nothing is written to either database.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/app.h"

namespace rounds {

struct AudienceConfig {
  std::string name{};
  std::string_view design{};  // the design table: Data1 on the bank, and on gzh1 and gzh2 Data2 on shzh
  // "确定": shows `programmeScreen` when the programme mirror Text3 is exactly `programme`, else
  // `otherScreen`; a screen without the mirror always shows `otherScreen`. The screens of
  // `unloadFirst` are unloaded before it is shown.
  std::string programme{};
  std::string programmeScreen{};
  std::string otherScreen{};
  std::vector<std::string> unloadFirst{};
};

class AudienceRoundScreen : public rt::Screen {
 public:
  AudienceRoundScreen(rt::App& app, const AudienceConfig& config);
  void load() override;

  static std::string tileName(int k) { return "Command" + std::to_string(k); }
  static std::string answerTileName(int k) { return "Command" + std::to_string(12 + k); }

 private:
  void openQuestion(int k);
  void revealAnswer(int k);
  void questionLookup(int n);
  void backdropPass();
  void nextScreen();
  void returnToConsole();
  // Shows on the problem line what the operator must know (a bank or settings record that
  // cannot be read, an empty bank); hides it when all is well.
  void showProblems();

  const AudienceConfig& cfg_;
  double problemTop_ = 0, problemHeight_ = 0;  // the problem line's place at design
};

const AudienceConfig& audienceRound1();
const AudienceConfig& audienceRound2();
const AudienceConfig& audienceRound3();

}  // namespace rounds
