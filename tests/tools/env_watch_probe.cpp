// Changes the environment beside a second thread, as the environment's watch must catch
// (tests/tools/env_after_threads.sh checks the watch with it):
//
//   qh_env_watch_probe add|remove|replace NAME
//
// adds NAME (absent before), removes it, or gives it another value, while a second thread runs.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // The second thread waits for the change to be over, blocked on a lock this thread holds; it is
  // made before the change (the clone is done when the constructor returns).
  std::mutex changing;
  changing.lock();
  std::thread beside([&changing] { std::lock_guard<std::mutex> over(changing); });
  int rc = 2;
  if (std::strcmp(argv[1], "add") == 0 && !std::getenv(argv[2]))
    rc = setenv(argv[2], "1", 0);
  else if (std::strcmp(argv[1], "remove") == 0)
    rc = unsetenv(argv[2]);
  else if (std::strcmp(argv[1], "replace") == 0 && std::getenv(argv[2]))
    rc = setenv(argv[2], "2", 1);
  changing.unlock();
  beside.join();
  return rc;
}
