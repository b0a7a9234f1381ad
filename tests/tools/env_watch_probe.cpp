// Changes the environment beside a second thread, as the environment's watch must catch
// (tests/tools/env_after_threads.sh checks the watch with it):
//
//   qh_env_watch_probe add|remove|replace NAME
//
// adds NAME (absent before), removes it, or gives it another value, while a second thread runs.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::atomic<bool> done{false};
  // Made before the change: the clone is done when the constructor returns.
  std::thread beside([&done] {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  int rc = 2;
  if (std::strcmp(argv[1], "add") == 0 && !std::getenv(argv[2]))
    rc = setenv(argv[2], "1", 0);
  else if (std::strcmp(argv[1], "remove") == 0)
    rc = unsetenv(argv[2]);
  else if (std::strcmp(argv[1], "replace") == 0 && std::getenv(argv[2]))
    rc = setenv(argv[2], "2", 1);
  done = true;
  beside.join();
  return rc;
}
