// Every test executable's main (tests/support/main/test_main.cpp) puts the whole environment its
// code reads in place before anything can start a thread, and nothing changes it afterwards: glibc's
// setenv moves the environment array under another thread's getenv, which then reads freed memory
// (tests/tools/env_watch.cpp, preloaded by ./test.sh, ends a test process that does it).
//
// A test executable that needs variables of its own registers a step at namespace scope; main runs
// the steps, in no particular order, before the program's own environment is set:
//
//   const testsupport::BeforeThreads kOwnSound([] { setenv("QUIZHOST_PLAYER_SOUND", "1", 1); });
//
// A value that differs from one test to another is no variable for a step: such a test runs in a
// process of its own, given the variable by ctest (tests/CMakeLists.txt), or a child process gets
// it in the environment it is started with (testsupport::ChildEnvironment, child_environment.h).
#pragma once

namespace testsupport {

class BeforeThreads {
 public:
  explicit BeforeThreads(void (*step)());
};

}  // namespace testsupport
