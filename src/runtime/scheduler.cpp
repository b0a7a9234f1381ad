/*
 * Keeps a clock and fires timers in order of due time. Timers enter and leave the scheduler's list
 * in their constructor and destructor, so the scheduler must outlive them. runUntil searches the
 * list again after each tick, so whatever a handler starts, stops or destroys counts at once.
 */
#include "runtime/scheduler.h"

#include <algorithm>

namespace rt {

Timer::Timer(Scheduler& s, std::string name, int intervalMs, bool enabled)
    : sched_(s), name_(std::move(name)), interval_(intervalMs), enabled_(enabled), id_(s.nextId_++) {
  due_ = sched_.now() + interval_;
  sched_.timers_.push_back(this);
}

Timer::~Timer() {
  auto& v = sched_.timers_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Timer::setInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  due_ = sched_.now() + interval_;
}

void Timer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) due_ = sched_.now() + interval_;
}

Timer* Scheduler::nextTimerDueBy(int64_t t) const {
  Timer* best = nullptr;
  for (Timer* tm : timers_) {
    if (!tm->running() || tm->due_ > t) continue;
    if (!best || tm->due_ < best->due_ || (tm->due_ == best->due_ && tm->id_ < best->id_)) best = tm;
  }
  return best;
}

void Scheduler::runUntil(int64_t t) {
  while (Timer* tm = nextTimerDueBy(t)) {
    if (tm->due_ > now_) now_ = tm->due_;
    // Set before the handler runs, so its own setInterval has the last word. With interval 100
    // from 0, runUntil(250) ticks at 100 and 200, leaving 300 due.
    tm->due_ = now_ + tm->interval_;
    if (tm->onTick) {
      auto handler = tm->onTick;  // the timer may die inside its own handler
      handler();
    }
  }
  if (t > now_) now_ = t;
}

void Scheduler::advance(int64_t ms) { runUntil(now_ + ms); }

int64_t Scheduler::nextDue() const {
  int64_t best = -1;
  for (Timer* tm : timers_)
    if (tm->running() && (best < 0 || tm->due_ < best)) best = tm->due_;
  return best;
}

}  // namespace rt
