// Another program at a database: the `sqlite3` shell in a process of its own, fed SQL through its
// input, as a technician's shell or script works on the show's database while the program runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace testsupport {

class SqlitePeer {
 public:
  explicit SqlitePeer(const std::string& db) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    std::string shell = "sqlite3", batch = "-batch", path = db;
    char* argv[] = {shell.data(), batch.data(), path.data(), nullptr};
    if (posix_spawnp(&pid_, "sqlite3", &fa, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~SqlitePeer() {
    quit();
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
  }
  SqlitePeer(const SqlitePeer&) = delete;
  SqlitePeer& operator=(const SqlitePeer&) = delete;

  bool running() const { return pid_ > 0; }

  // Runs the SQL and waits until the shell has done it: what it printed (results and errors).
  std::string run(const std::string& sql, int seconds = 30) {
    const std::string done = "peer-done-" + std::to_string(++runs_);
    const std::string text = sql + "\nSELECT '" + done + "';\n";
    if (pid_ <= 0 || ::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      return "(the shell is not running)";
    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out.find(done + "\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(from_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    if (auto at = out.find(done + "\n"); at != std::string::npos) out.erase(at);
    return out;
  }

  // Ends the shell as a user does (.quit): its last connection's close, as SQLite does it.
  void quit() {
    if (pid_ <= 0) return;
    const std::string text = ".quit\n";
    (void)!::write(to_, text.data(), text.size());
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int to_ = -1, from_ = -1;
  int runs_ = 0;
};

}  // namespace testsupport
