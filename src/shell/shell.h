// Screens of the contest shell.
#pragma once

#include <memory>
#include <string>

#include "runtime/app.h"

namespace shell {

// The start-up splash: plays the opening movie, hands over to the main console after 14 s.
class SplashScreen : public rt::Screen {
 public:
  // How long the opening's sound waits for its picture at most.
  static constexpr int kOpeningWaitsMs = 7000;
  explicit SplashScreen(rt::App& app);
  void load() override;
  // It hands over to the console, whose next is every show's first round: that round's intro is
  // prepared while the splash plays (the console may be left for it within a second or two).
  std::vector<std::string> screensNext() const override { return {"bida1"}; }
};

// The main console: contest title in cycling colours, the password gate, the notes panel.
class MainConsoleScreen : public rt::Screen {
 public:
  explicit MainConsoleScreen(rt::App& app);
  void load() override;
  // Every show's first round, which the opening titles and board lead to.
  std::vector<std::string> screensNext() const override { return {"bida1"}; }

 private:
  // Stores what the source has pending and re-reads its record. What cannot be stored now
  // (another program's write lock, say) waits among the program's unsaved changes, journalled and
  // stored by the retry once a second, and the record is read all the same with those values
  // shown over it: the gate checks the password as stored, and the show can start.
  void storeAndRead(rt::DataSource& source);
  void storeAndReread();
  void showDataProblems();
  void gateButton(const std::string& gate);
  void gateConfirm(const std::string& target);
  void leaveFor(const std::string& target);
  void showAbout();
};

class clsVolume;

// The password dialog: the operator password and, behind access codes, the designated-group key,
// the buzzer keys, the contest title and the version texts. Every way out returns to the console.
class PasswordDialog : public rt::Screen {
 public:
  explicit PasswordDialog(rt::App& app);
  void load() override;
  // No close button and no cancel: the dialog is left only through its pages.
  bool closeRequested() override { return false; }

 private:
  void checkOldPassword();
  void storeNewPassword();
  void openCodePage();
  void storeDesignatedGroup();
  void unlockKeys();
  void storeKeys();
  void backToConsole();
  void showDataProblems();
};

// The opening titles: the looping opening movie, the speaker-volume slider and the ways on to
// the opening scoreboard and back to the console.
class OpeningTitlesScreen : public rt::Screen {
 public:
  explicit OpeningTitlesScreen(rt::App& app);
  ~OpeningTitlesScreen() override;
  void load() override;
  void unloading() override;
  // Its board (chji1) starts the first round.
  std::vector<std::string> screensNext() const override { return {"bida1"}; }
  clsVolume* volume() const { return volume_.get(); }

 private:
  void leaveFor(const std::string& target);
  std::unique_ptr<clsVolume> volume_;
};

// The about box: title, description, the stored version texts and the disclaimer.
class AboutBox : public rt::Screen {
 public:
  explicit AboutBox(rt::App& app);
  void load() override;
};

// The exit dialog: "确 定" ends the program at once, "取 消" closes the dialog.
class ExitConfirmDialog : public rt::Screen {
 public:
  explicit ExitConfirmDialog(rt::App& app);
};

// The caption line of a shell screen about its contest-database records: the first source that
// failed, else the first table without its record; then what waits to be stored, with why. Empty
// when all is well.
std::string dataProblem(const rt::Screen& screen);

}  // namespace shell
