// The program itself (offscreen) over a program folder in a process of its own, its output in a
// log; killed with SIGKILL if the test leaves it running.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/paths.h"
#include "support/child_environment.h"
#include "support/wait.h"

namespace filestest {

class RealProgram {
 public:
  // `job`: in a process group of its own, as a shell starts a job, so that a signal to the group
  // reaches the web engine's processes with it, as a terminal's Ctrl+C does. `ignored`: a signal
  // the program starts with ignored, as `nohup` starts it with SIGHUP (0: none).
  RealProgram(const std::string& dir, const std::string& log, bool job = false, int ignored = 0)
      : dir_(dir), job_(job) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (job) {
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
      posix_spawnattr_setpgroup(&attr, 0);
    }
    std::vector<std::string> args = {QH_PROGRAM, dir};
    const testsupport::ChildEnvironment env{{"QT_QPA_PLATFORM", "offscreen"}};
    // An ignored signal stays ignored across exec; this process ignores it only meanwhile.
    struct sigaction ignore = {}, was = {};
    ignore.sa_handler = SIG_IGN;
    if (ignored) sigaction(ignored, &ignore, &was);
    if (posix_spawn(&pid_, QH_PROGRAM, &files, &attr, testsupport::cStrings(args).data(), env.envp()) != 0) pid_ = 0;
    if (ignored) sigaction(ignored, &was, nullptr);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
  }
  ~RealProgram() { kill(); }
  RealProgram(const RealProgram&) = delete;
  RealProgram& operator=(const RealProgram&) = delete;

  // Whether the program takes the signal itself by now (its handler is in place).
  bool catches(int sig) const { return (statusMask("SigCgt:") >> (sig - 1)) & 1; }
  bool catchesTerm() const { return catches(SIGTERM); }
  // Sends the signal (to the program's group when it runs as a job and `toGroup`) and waits up to
  // `bound` for the end: the exit status, or -1 when the program still runs then or died of a
  // signal.
  int signalAndWait(int sig, bool toGroup, std::chrono::milliseconds bound, std::chrono::milliseconds& took) {
    const auto t0 = std::chrono::steady_clock::now();
    send(sig, toGroup);
    const int status = ended(bound);
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    return status;
  }
  // Sends SIGTERM, as `kill` does, and waits up to `bound` for the end, as signalAndWait() does.
  int terminate(std::chrono::milliseconds bound) {
    std::chrono::milliseconds took{};
    return signalAndWait(SIGTERM, false, bound, took);
  }
  // Sends the signal without waiting (to the program's group when it runs as a job and `toGroup`).
  void send(int sig, bool toGroup = false) const { ::kill(job_ && toGroup ? -pid_ : pid_, sig); }
  // Stops the program (SIGSTOP) and returns once it is stopped: signals sent meanwhile wait for
  // resume() to be taken.
  bool stop() const {
    ::kill(pid_, SIGSTOP);
    int status = 0;
    return waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
  }
  void resume() const { ::kill(pid_, SIGCONT); }
  // Ends the program as a crash or `kill -9` does.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // Waits up to `bound` for the program to end by itself: its exit status, or -1 when it still
  // runs then (it is left running) or died of a signal (`bySignal`, if given, says which).
  int ended(std::chrono::milliseconds bound, int* bySignal = nullptr) {
    int status = 0;
    if (!within(bound, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = 0;
    if (bySignal) *bySignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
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
  // Knocks at the program's door as a second start on its folder does, and waits for the answer:
  // true when it answered that it raised its window, which it does from its event loop (the start's
  // box open or not); false when the door is gone or closes unanswered (the program ends). Once the
  // program holds the folder.
  bool answersKnock() const { return knock() == "raised\n"; }
  // Whether the program's event loop answers a knock at all, with a window to raise or not (the
  // show over, its screens gone).
  bool answersAnyKnock() const { return !knock().empty(); }

 private:
  std::string knock() const {
    struct stat folder {};
    if (::stat(data::programPath(dir_, data::kContentFolder).c_str(), &folder) != 0) return {};
    const std::string door = "quizhost-" + std::to_string(static_cast<unsigned long long>(folder.st_dev)) + "-" +
                             std::to_string(static_cast<unsigned long long>(folder.st_ino));
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path + 1, door.data(), door.size());  // in the abstract namespace
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string answer;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&at),
                  socklen_t(offsetof(sockaddr_un, sun_path) + 1 + door.size())) == 0 &&
        ::write(s, "raise\n", 6) == 6) {
      pollfd in{s, POLLIN, 0};
      char c = 0;
      while (answer.size() < 7 && ::poll(&in, 1, 60000) == 1 && ::read(s, &c, 1) == 1) answer += c;
    }
    ::close(s);
    return answer;
  }

  // A signal mask of the program's status ("SigCgt:": the signals it catches).
  unsigned long long statusMask(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
    return 0;
  }

  std::string dir_;
  bool job_;
  pid_t pid_ = 0;
};

}  // namespace filestest
