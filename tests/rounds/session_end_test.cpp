// SIGTERM (a desktop session that ends, a shutdown) ends the real program within seconds, whatever
// waits: a score the database's lock holds back is in the journal already, no box waits for a
// click, and the next start stores the score. With nothing waiting it ends as cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "platform/unsaved_journal.h"
#include "support/harness.h"
#include "support/wait.h"
#include "support/write_lock.h"

using namespace filestest;
using testsupport::Db;
using testsupport::Harness;
using testsupport::WriteLock;

namespace {

// The program itself (offscreen) over a program folder, its output in a log; killed with SIGKILL
// if the test leaves it running.
class Program {
 public:
  Program(const std::string& dir, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args = {QH_PROGRAM, dir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (posix_spawn(&pid_, QH_PROGRAM, &files, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Program() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Whether the program takes SIGTERM itself by now (its handler is in place).
  bool catchesTerm() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
  }
  // Sends SIGTERM and waits up to `bound` for the end: the exit status, or -1 when the program
  // still runs then or died of a signal.
  int terminate(std::chrono::milliseconds bound, std::chrono::milliseconds& took) {
    const auto t0 = std::chrono::steady_clock::now();
    kill(pid_, SIGTERM);
    int status = 0;
    const bool ended = within(bound, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    if (!ended) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
};

}  // namespace

TEST(SessionEnd, SigtermEndsTheProgramWithinSecondsWhateverWaits) {
  for (bool waiting : {true, false}) {
    SCOPED_TRACE(waiting ? "a score waits for the lock" : "nothing waits");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), journal = platform::journalPath(cj);
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    // The last run could not store group 1's 120: this run cannot either while another program
    // holds the lock, and the start's box tells it.
    if (waiting) std::ofstream(journal, std::ios::binary) << line("01", "0", "成绩", "120");
    std::unique_ptr<WriteLock> lock;
    if (waiting) lock = std::make_unique<WriteLock>(cj, WriteLock::Writer);
    ASSERT_TRUE(!lock || lock->held());
    const std::string log = h.dir() + "/log";
    Program program(h.dir(), log);
    ASSERT_GT(program.pid(), 0);
    // Once the program takes SIGTERM itself (before that, the signal's default would end it at
    // once), the session ends.
    ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return program.catchesTerm(); })) << readAll(log);
    std::chrono::milliseconds took{};
    EXPECT_EQ(program.terminate(std::chrono::seconds(10), took), 0) << readAll(log);
    EXPECT_LT(took.count(), 10000);
    RecordProperty(waiting ? "msWaiting" : "msNothingWaiting", static_cast<int>(took.count()));
    std::printf("SIGTERM to exit, %s: %lld ms\n", waiting ? "a score waiting" : "nothing waiting",
                static_cast<long long>(took.count()));
    if (!waiting) {
      EXPECT_FALSE(std::filesystem::exists(journal));
      continue;
    }
    // The score is still in the journal, the log says what waits, and the next start stores it.
    EXPECT_NE(readAll(journal).find("成绩\t120"), std::string::npos);
    EXPECT_NE(readAll(log).find("第 1 组 120"), std::string::npos) << readAll(log);
    lock.reset();
    h.start();
    EXPECT_EQ(h.field(Db::Contest, "01", "成绩"), "120");
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
}
