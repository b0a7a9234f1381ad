// Waiting on a condition in a test: one way each.
// - Where the test has an event loop (a QApplication: screens, windows), QTest::qWaitFor
//   (<QTest>): it runs the events, looks again after each pass (and after posted deletions), and
//   gives up at its bound; give the bound each time (its default is 5 s).
// - In the movie tests (tests/movie, tests/movie_sound), whose waits hang on the web engine's
//   pages, `pumpUntil` (and `pumpFor`, a fixed time), below: qWaitFor starves those pages.
// - Where there is none (the sound output's own threads, a daemon, a child process), `within`:
//   the condition is tried again every few milliseconds until it holds or the bound is up.
// Bounds are generous (a machine whose every core is busy several times over); a wait ends as
// soon as its condition holds, so a long bound costs nothing when the test passes.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// The safety net of a wait for player pages in the movie tests: a dozen pages loading at once
// each compile the player's 14 MB of code, and on a machine whose every core is busy several times
// over (load 45 on 8 cores: each page waited 20 s for its load and more) that took longer than two
// minutes. Only a fault reaches it.
constexpr int kPagesWaitMs = 600000;

template <class Cond>
bool within(std::chrono::milliseconds bound, Cond cond) {
  for (auto end = std::chrono::steady_clock::now() + bound;;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

// Runs the program's events for ms, waiting in the event loop for each next one. It needs the
// application (guitest::qapp()): without one QEventLoop::exec would spin for ever, its timer never
// firing, so a call before it is a fault of the test and stops it (a wait without an event loop
// is `within`'s).
inline void pumpFor(int ms) {
  if (!QCoreApplication::instance()) {
    std::fprintf(stderr, "pumpFor: no application to run; use within() where there is no event loop\n");
    std::abort();
  }
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the program's events until `cond` holds (looked at every everyMs) or ms pass.
//
// Why not QTest::qWaitFor: it runs the events that are pending, then sleeps 10 ms in
// QTest::qSleep, outside the event loop. The main thread is the web engine's browser thread: it
// serves our URL scheme (gui/movie/scheme.h), through which each player page loads the player (a
// 14 MB wasm among its files), and relays the renderer's messages, so every step of a page's load
// that needs it waits out a sleep. Measured (MovieBudget: eleven pages loading at once; cores 2-7
// shared with other builds, load average about 20): under qWaitFor every page hit the player's
// 20 s load bound and both tests failed; with this wait both passed (71 s, 31 s of CPU), as with
// a loop calling processEvents(AllEvents, 10) without a pause (78 s, 38 s of CPU: it spins while
// no event comes, where this one waits in the event loop).
template <class Cond>
bool pumpUntil(Cond cond, int ms, int everyMs = 5) {
  QDeadlineTimer deadline(ms);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    pumpFor(int(std::min<qint64>(everyMs, deadline.remainingTime())));
  }
  return true;
}
