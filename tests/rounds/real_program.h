// The program itself (offscreen) over a program folder in a process of its own, its output in a
// log; killed with SIGKILL if the test leaves it running.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_environment.h"
#include "support/wait.h"

namespace filestest {

class RealProgram {
 public:
  RealProgram(const std::string& dir, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args = {QH_PROGRAM, dir};
    const testsupport::ChildEnvironment env{{"QT_QPA_PLATFORM", "offscreen"}};
    if (posix_spawn(&pid_, QH_PROGRAM, &files, nullptr, testsupport::cStrings(args).data(), env.envp()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&files);
  }
  ~RealProgram() { kill(); }
  RealProgram(const RealProgram&) = delete;
  RealProgram& operator=(const RealProgram&) = delete;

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
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool ended = within(bound, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    if (!ended) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int terminate(std::chrono::milliseconds bound) {
    std::chrono::milliseconds took{};
    return terminate(bound, took);
  }
  // Ends the program as a crash or `kill -9` does.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // Waits up to `bound` for the program to end by itself: its exit status, or -1 when it still
  // runs then (it is left running) or died of a signal.
  int ended(std::chrono::milliseconds bound) {
    int status = 0;
    if (!within(bound, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Whether the program still runs (it has not ended by itself).
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Whether the program has a file open whose path contains `part`.
  bool hasOpen(const std::string& part) const {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
      if (!ec && target.find(part) != std::string::npos) return true;
    }
    return false;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
};

}  // namespace filestest
