// The scoreboards: one core (group panels laid out by the group count, score lines, names, the
// close button, the usage panel, the programme run counter) in three configurations, the
// in-round board chji, the opening board chji1 and the final board chji5; and the ranking board
// chji6 with its award step.
#pragma once

#include <string>
#include <vector>

#include "runtime/app.h"

namespace boards {

// What one board makes of the core; everything else is the same on the three boards.
struct BoardConfig {
  const char* name;
  double clientWidth;  // design client area across (the boards open maximized)
  rt::Colour back;     // the window's own colour
  double backdropWidth, backdropHeight;
  double closeLeft, closeTop;  // the close button
  double usageLeft, usageTop;  // the usage panel
  rt::Colour usageCaptionColour;
  std::vector<std::string> usageLines;
  bool scoresTimerOn;  // the scores pass armed at design
  bool namesTimerOn;   // the names pass armed at design
  bool nameRefresh;    // the small labels follow the names at every tick (in-round board)
  bool runCounter;     // the programme run counter and its data source
};

class ScoreboardScreen : public rt::Screen {
 public:
  ScoreboardScreen(rt::App& app, const BoardConfig& config);
  void load() override;

 protected:
  // ---- the core's operations, for the boards' menus ------------------------------------------
  void showScores() { timer("Timer1").setEnabled(true); }
  void showNames() { timer("Timer4").setEnabled(true); }
  void showUsage() { ctl("ggg").visible = true; }
  void closeBoard();
  // Shows `target` in place of this board, then unloads the board and each of `thenUnload`.
  void replaceBy(const std::string& target, const std::vector<std::string>& thenUnload = {});

  const BoardConfig& config_;
  // What the problem line says when the data is well (a text file shown only in part).
  std::string notice_;
  void showDataProblems();

 private:
  // A group's score and name as the board shows them: what is read or known, else a score that
  // says it was not read (data::kNotRead) and the group's number for its name, never an empty line.
  std::string scoreOf(int group);
  std::string nameOf(int group);
  void scoresPass();
  void namesPass();
  void refreshNames();
  void nameToggle(int group);
  void boardLayout();
  void runCounterPass();
};

// In-round board: score lines with the names under them, opened over a running round.
class InRoundScoreboardScreen : public ScoreboardScreen {
 public:
  explicit InRoundScoreboardScreen(rt::App& app);
  void load() override;
};

// Opening board: group names first, the judges' introduction and the contest rules; its
// "关闭成绩显示" starts the first round.
class OpeningScoreboardScreen : public ScoreboardScreen {
 public:
  explicit OpeningScoreboardScreen(rt::App& app);
  // Its "关闭成绩显示" starts the first round.
  std::vector<std::string> screensNext() const override { return {"bida1"}; }

 private:
  void showJudges();
  void showRules();
  void backToBoard();
  void enlargeJudge(int k);
  void restoreJudges();
};

// Final board: ends the show and leads on to the extra questions, the ranking board, the
// opening titles and the main console.
class FinalScoreboardScreen : public ScoreboardScreen {
 public:
  explicit FinalScoreboardScreen(rt::App& app);
};

// Ranking board: all twelve groups by stored score on two pages, and the award step.
class RankingBoardScreen : public rt::Screen {
 public:
  explicit RankingBoardScreen(rt::App& app);
  void load() override;
  void showingAgain() override;

 private:
  void rankingPass();
  void awardStep();
  void showPage(int page);
};

}  // namespace boards
