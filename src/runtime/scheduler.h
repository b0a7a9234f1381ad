// Timers and the scheduler that runs them on a clock (virtual in tests, real time in the GUI).
//
// Rules, the same for every timer of every screen:
//  - interval 0 never ticks; a disabled timer never ticks;
//  - assigning the interval (any value, even the one it has) or enabling a stopped timer starts a
//    new period from "now"; enabling a timer that is already running changes nothing;
//  - a handler that disables its own timer makes it a one-shot;
//  - timers tick while their screen is hidden or covered, and die with the screen;
//  - timers due at the same instant run in the order they were created (screen load order, then
//    design order within a screen).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

class Scheduler;

class Timer {
 public:
  Timer(Scheduler& s, std::string name, int intervalMs, bool enabled);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& name() const { return name_; }
  int interval() const { return interval_; }
  bool enabled() const { return enabled_; }
  void setInterval(int ms);
  void setEnabled(bool on);
  // Next due time on the scheduler's clock (meaningful only when running).
  int64_t due() const { return due_; }
  bool running() const { return enabled_ && interval_ > 0; }

  std::function<void()> onTick;

 private:
  friend class Scheduler;
  Scheduler& sched_;
  std::string name_;
  int interval_;
  bool enabled_;
  int64_t due_ = 0;
  uint64_t id_;
};

class Scheduler {
 public:
  int64_t now() const { return now_; }
  // Runs every tick due up to now + ms, in time order, then sets the clock to now + ms.
  void advance(int64_t ms);
  // Runs every tick due up to the absolute time t (t below now is ignored).
  void runUntil(int64_t t);
  // Earliest due time of any running timer, or -1.
  int64_t nextDue() const;
  std::size_t timerCount() const { return timers_.size(); }

 private:
  friend class Timer;
  Timer* nextTimerDueBy(int64_t t) const;
  std::vector<Timer*> timers_;
  int64_t now_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace rt
