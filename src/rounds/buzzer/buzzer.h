// The buzzer-question rounds: the round-screen template plus buzz capture. Buzzers act as a
// keyboard, each buzz one typed character; three one-character boxes catch them (qd1 while the
// screen waits for any buzz, qd2 in the designated-group mode, qd3 after the host's start key),
// and the first character a focused, empty box takes wins: the full box refuses every later one
// until the screen re-arms. The host may open the buzzing with a start-light countdown; a group
// key that arrives before the start light is signalled as a false start (no points lost) and the
// group answers all the same.
//
// BuzzerRoundScreen holds the whole capture machinery; the buzzer rounds and the extra-question
// screen are its variants (design table, RoundConfig, BuzzerConfig).
#pragma once

#include <array>
#include <string>

#include "rounds/round_screen.h"

namespace rounds {

// What the buzzer machinery needs beyond the round-screen configuration.
struct BuzzerConfig {
  // The grid the load step lays the question tiles and their answer tiles on (screen units);
  // tiles beyond perRow * rows keep their design place.
  TileLayout loadGrid;
  std::string loadRearmTimer = "Timer4";   // one shot just after load: display emptied, capture armed
  std::string countdownTimer = "Timerd1";  // the start-light countdown tick
  // The caption the hidden clock keeps after the intro end and after an answer is revealed.
  std::string idleClockCaption = "00:30";
};

class BuzzerRoundScreen : public RoundScreen {
 public:
  BuzzerRoundScreen(rt::App& app, const RoundConfig& config, const BuzzerConfig& buzzer);

  void load() override;

  // Typed into the waiting capture box, this character lets only the designated group's key
  // through (the key is the setting ZB小组); every other character is swallowed until a re-arm.
  static constexpr char32_t kDesignatedTrigger = U'/';

  // The keys the capture compares with, as the layout pass took them (empty until it ran).
  const std::string& groupKey(int g) const { return groupKeys_[g]; }
  const std::string& hostKey() const { return hostKey_; }

 protected:
  // ---- capture --------------------------------------------------------------------------------
  // Empties the three capture boxes and the key echoes, limits the boxes to one character and
  // gives the focus to `to` (qd1 unless said otherwise). Emptying a box that held a character runs
  // its change handler, which re-arms in turn and stops the clock.
  void rearmCapture(rt::Control* to = nullptr);
  // The clock stopped and hidden: tick off, warning cue stopped, display hidden and given
  // `caption`.
  void haltClock(const std::string& caption);
  // The capture re-armed and the clock stopped and hidden, its caption emptied.
  void rearm();
  // The start-light countdown back to idle: picture hidden, tick off, value "05".
  void stopCountdown();
  // The group (or groups) whose key is `key` become current and the answer clock starts.
  virtual void acceptBuzz(const std::string& key);
  void falseStart();
  // Shows a movie in the feedback overlay for the overlay timer's full period.
  void showOverlay(const std::string& movie);
  void emptyGroupDisplay();

  void freeBoxChanged();        // qd1
  void designatedBoxChanged();  // qd2
  void hostBoxChanged();        // qd3
  void countdownTick();
  void countdownChanged();  // djs4: the start-light picture ladder
  void copyKeys();
  bool isGroupKey(const std::string& text) const;
  bool isHostKey(const std::string& text) const { return !text.empty() && text == hostKey_; }

  // ---- the template's steps, as a buzzer screen takes them ------------------------------------
  void selectGroup(int g, bool byBigBox) override;
  void scoreBoxClicked(int g) override;
  void setScoreLock(bool locked) override;
  void openQuestion(int k) override;
  void revealAnswer(int k) override;
  void zoom(bool answer) override;
  void unzoom(bool answer) override;
  void clockClicked() override;
  void timeUp() override;
  void markCorrect(int g) override;
  void markWrong(int g) override;
  void layoutPass() override;
  void introEnd() override;
  void nextScreen() override;
  void returnToConsole() override;
  std::string ownProblems() override;

  void startClockButton();
  void restartCapture();  // the menu item 重新抢答
  void loadRearm();

  rt::Control& qd1() const { return *qd1_; }
  rt::Control& qd2() const { return *qd2_; }
  rt::Control& qd3() const { return *qd3_; }

 private:
  const BuzzerConfig& buzzer_;
  rt::Control* qd1_;
  rt::Control* qd2_;
  rt::Control* qd3_;
  std::array<std::string, 13> groupKeys_{};  // 1..12
  std::string hostKey_;
  std::string designatedKey_;
};

// Buzzer-question round 1 (qida1): its design table and configuration.
const RoundConfig& buzzerRound1();
const BuzzerConfig& buzzerRound1Capture();

// Buzzer-question round 2 (qida2): the first round's capture with its own design table, bank and
// routing, and the extra-question and end-of-show branches of programmes 12 and 14.
const RoundConfig& buzzerRound2();
std::unique_ptr<rt::Screen> makeBuzzerRound2(rt::App& app);

// Buzzer-question round 3 (qida3): the first round's capture with its own design table, bank,
// media and routing.
const RoundConfig& buzzerRound3();
std::unique_ptr<rt::Screen> makeBuzzerRound3(rt::App& app);

// The usage text of the buzzer-question rounds (帮助 > 使用说明).
extern const char* const kBuzzerUsageText;

}  // namespace rounds
