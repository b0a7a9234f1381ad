/*
 * Holds one handler for the whole program and formats each stray move into the line that handler
 * or stderr gets.
 */
#include "gui/movie/moves.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gui::movie {

namespace {
StrayMoveHandler& handler() {
  static StrayMoveHandler h;
  return h;
}
}  // namespace

StrayMoveHandler setStrayMoveHandler(StrayMoveHandler h) { return std::exchange(handler(), std::move(h)); }

void strayMove(const char* machine, const char* from, const char* to) {
  const std::string line = std::string(machine) + ": " + from + " -> " + to;
  // Returning here skips the abort below, so even a debug build goes on after the handler.
  if (const StrayMoveHandler& h = handler()) return h(line);
  std::fprintf(stderr, "quizhost: a move its table does not have, %s\n", line.c_str());
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace gui::movie
