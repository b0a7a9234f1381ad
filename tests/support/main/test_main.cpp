// The main of every test executable: the environment first, while the process has one thread,
// then GoogleTest. Built twice (tests/CMakeLists.txt): the executables that link the GUI also set
// the program's own environment through the function the program's main calls first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/before_threads.h"

#ifdef QH_TEST_PROGRAM_ENVIRONMENT
#include "gui/environment.h"
#endif

namespace testsupport {

namespace {

std::vector<void (*)()>& steps() {
  static std::vector<void (*)()> registered;
  return registered;
}

}  // namespace

BeforeThreads::BeforeThreads(void (*step)()) { steps().push_back(step); }

}  // namespace testsupport

int main(int argc, char** argv) {
  for (void (*step)() : testsupport::steps()) step();
#ifdef QH_TEST_PROGRAM_ENVIRONMENT
  // The tests run headless unless told otherwise.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  gui::setProgramEnvironment();
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
