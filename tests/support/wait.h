// Waiting on a condition in a test without an event loop: the condition is tried again every few
// milliseconds until it holds or the bound (generous: a busy machine) is up.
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
