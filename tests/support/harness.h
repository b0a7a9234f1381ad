// The one headless driver every screen test uses: a temporary program folder with fresh
// databases, the program's screens on a virtual clock, and ways to click, type, choose menus,
// advance time and read back what the screens and databases hold.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sqlite_store.h"
#include "runtime/app.h"
#include "startup.h"

namespace testsupport {

// Random source that returns queued fractions, then `fallback`.
class ScriptedRandom : public rt::RandomSource {
 public:
  std::deque<double> queue;
  double fallback = 0;
  double next() override {
    if (queue.empty()) return fallback;
    double v = queue.front();
    queue.pop_front();
    return v;
  }
};

struct Message {
  std::string title, text;
  rt::MessageIcon icon;
};

enum class Db { Contest, Questions };

class Harness {
 public:
  // bootstrap: give the program folder its content (databases with defaults and samples).
  explicit Harness(bool bootstrap = true);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  rt::App& app() { return program_->app(); }
  startup::Program& program() { return *program_; }
  // What the start reported (the program logs these lines).
  const std::vector<std::string>& startProblems() const { return program_->problems(); }
  const std::string& dir() const { return dir_; }
  ScriptedRandom random;
  std::vector<Message> messages;

  // Starts the program as the executable does (the same start-up code): changes kept by the last
  // run are stored or kept waiting, then the splash shows.
  void start();
  // A new program over the same folder (the old one has ended), started.
  void restart();
  // The program's process is over (after its end): its connections are closed as its exit closes
  // them. Nothing but restart() may follow.
  void endProcess();
  rt::Screen& open(const std::string& screen);  // load and show
  rt::Screen& screen(const std::string& name);  // must be loaded
  rt::Control& ctl(const std::string& screen, const std::string& control);
  bool loaded(const std::string& name) const { return app_->isLoaded(name); }
  bool shown(const std::string& name) const { return app_->isShown(name); }
  std::vector<std::string> shownScreens() const;

  // A click as the mouse gives it: false when the control is hidden, disabled or covered.
  bool click(const std::string& screen, const std::string& control);
  // A press at a point of the screen (twips), taken by the control that lies in front there.
  bool clickAt(const std::string& screen, double x, double y);
  void type(std::string_view text, const std::string& screen = "");
  void key(char32_t c, const std::string& screen = "");
  bool menu(const std::string& screen, std::string_view path);
  // Presses Tab (Shift+Tab when backwards) on a screen until the named control has the focus, as
  // an operator watching the caret does; false when it never comes.
  bool tabTo(const std::string& screen, const std::string& control, bool backwards = false);
  void advance(int64_t ms);

  // Reading and writing the databases directly, as another program would.
  std::string dbPath(Db db) const;
  std::string field(Db db, const std::string& table, const std::string& field) const;
  void setField(Db db, const std::string& table, const std::string& field, const std::string& value);
  // Runs any SQL on a database (test set-up).
  void exec(Db db, const std::string& sql);
  std::string contentPath(std::string_view fixedPath) const { return program_->app().path(fixedPath); }

 private:
  std::string dir_;
  std::unique_ptr<startup::Program> program_;
  rt::App* app_ = nullptr;
  void makeApp(bool bootstrap);
};

}  // namespace testsupport
