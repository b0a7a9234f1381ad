// Screens of the contest shell.
#pragma once

#include <memory>
#include <string>

#include "runtime/app.h"

namespace shell {

// The start-up splash: plays the opening movie, hands over to the main console after 14 s.
class SplashScreen : public rt::Screen {
public:
  explicit SplashScreen(rt::App& app);
  void load() override;
};

// The main console: contest title in cycling colours, the password gate, the notes panel.
class MainConsoleScreen : public rt::Screen {
public:
  explicit MainConsoleScreen(rt::App& app);
  void load() override;

private:
  void storeAndReread();
  void showDataProblems();
  void gateButton(const std::string& gate);
  void gateConfirm(const std::string& target);
  void leaveFor(const std::string& target);
  void showAbout();
};

// A screen of the show that is not built yet: its name and caption, and a way back to the
// main console.
class StandInScreen : public rt::Screen {
public:
  StandInScreen(rt::App& app, const std::string& name, const std::string& caption);
};

}  // namespace shell
