// Screens of the contest set-up: the settings screen, its hidden style window, the content
// settings and the question-bank editor.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "runtime/app.h"

namespace setup {

// shezhi1: group count, programme, answer times, tile counts, base scores, automatic set-up and
// the summary page of every setting.
class SettingsScreen : public rt::Screen {
 public:
  explicit SettingsScreen(rt::App& app);
  void load() override;
  // The title-bar close leaves the way "设置完毕" > "确定" does, so the main console comes back.
  bool closeRequested() override;

 private:
  void showPage(const std::string& page);
  void clickCue();
  void commit();
  void saveTick();
  void showDataProblems();
  void chooseGroupCount(const std::string& value, const std::string& frame);
  void highlightGroupCount(const std::string& frame);
  void openProgrammeMenu();
  void chooseProgramme(int n);
  void openAnswerTimePage();
  void emptyTimeFill(bool withSpeedRound);
  void chooseTileCount(const std::string& box, const std::string& option, const std::string& value);
  void scoreReset();
  void setSummaryValues();
  void autoSetupMenu();
  void autoSetupButton();
  void openSummaryPage();
  void stepLabel(const std::string& label);
  void settingsExit();
};

// shezhi2: the style settings window. The settings screen loads it; it is never shown, holds
// nothing and writes nothing.
class StyleSettingsScreen : public rt::Screen {
 public:
  explicit StyleSettingsScreen(rt::App& app);
};

// tiku2: group names, judges and the contest rules.
class ContentSettingsScreen : public rt::Screen {
 public:
  explicit ContentSettingsScreen(rt::App& app);
  void load() override;
  // The title-bar close goes back to the main console, as "设置完毕" does.
  bool closeRequested() override;

 private:
  void showPage(const std::string& page);
  void loadRules();
  void saveRules();
  void stepJudgeCount();
  void refreshStatus(const std::string& message = "");
  void leaveFor(const std::string& target);
};

// tiku1: the fifteen question banks and the twelve 30-point risk questions' text files.
class QuestionBankEditor : public rt::Screen {
 public:
  explicit QuestionBankEditor(rt::App& app);
  void load() override;
  // The title-bar close goes back to the main console, as "返回主界面" does.
  bool closeRequested() override;

  // The most characters a question or answer text of a bank may hold, counted as the text file
  // and the old database did: two for a Chinese character, one for an ASCII character.
  static constexpr std::size_t kBankTextLimit = 250;

 private:
  struct Bank {
    std::string data, number, question, answer;
  };
  void showPage(const std::string& page);
  void navigate(const Bank& b, int how);
  bool checkLength(const std::vector<const Bank*>& banks);
  void loadRiskQuestion(int n);
  void stepRiskQuestion(int delta);
  void saveRiskQuestion(int n);
  void refreshStatus(const std::string& message = "");
  void leaveFor(const std::string& target);

  std::vector<Bank> banks_;
  std::set<rt::Control*> edited_;  // bank boxes typed into since their record was last read
  std::string riskFileProblem_;    // a text file of the risk question shown that could not be read
};

}  // namespace setup
