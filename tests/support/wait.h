// Waiting on a condition in a test: one way each.
// - Where the test has an event loop (a QApplication: screens, windows, movies), QTest::qWaitFor
//   (<QTest>): it runs the events, looks again after each pass (and after posted deletions), and
//   gives up at its bound; give the bound each time (its default is 5 s).
// - Where there is none (the sound output's own threads, a daemon, a child process), `within`:
//   the condition is tried again every few milliseconds until it holds or the bound is up.
// Bounds are generous (a machine whose every core is busy several times over); a wait ends as
// soon as its condition holds, so a long bound costs nothing when the test passes.
#pragma once

#include <chrono>
#include <thread>

template <class Cond>
bool within(std::chrono::milliseconds bound, Cond cond) {
  for (auto end = std::chrono::steady_clock::now() + bound;;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}
