// Helpers of the tests that change the program's files on disk around a running show: reading
// files, the message boxes said, journal lines as the program writes them, and the real program
// driven by a script in a process of its own.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/paths.h"
#include "support/child_environment.h"
#include "support/harness.h"
#include "support/wait.h"

namespace filestest {

// A journal line as the program writes it: "2", table, record, field, value, CRC-32.
inline std::string line(const std::string& table, const std::string& row, const std::string& field,
                        const std::string& value) {
  const std::string body = "2\t" + table + "\t" + row + "\t" + field + "\t" + value;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lx", crc32(0L, reinterpret_cast<const Bytef*>(body.data()), body.size()));
  return body + "\t" + hex + "\n";
}

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A journal of 64 MB of junk lines after one whole line (`whole`): how many junk lines it holds.
inline std::size_t writeJunkJournal(const std::string& path, const std::string& whole) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (int i = 0; i < 1000; ++i) block += "junk\tline\tthat\tproves\tnothing\tat\tall " + std::to_string(i) + "\n";
  out << whole;
  std::size_t lines = 0;
  while (static_cast<std::size_t>(out.tellp()) < (64u << 20)) {
    out << block;
    lines += 1000;
  }
  return lines;
}

// Everything the message boxes of this run said.
inline std::string said(const testsupport::Harness& h) {
  std::string all;
  for (const auto& m : h.messages) all += m.text + "\n";
  return all;
}

// Whether something under the folder was set aside ("….stale-PID").
inline bool anythingSetAside(const std::string& dir) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".stale-") != std::string::npos) return true;
  return false;
}

// The statement that sets every group's score of the contest database to `value`.
inline std::string setEveryScore(const std::string& value) {
  std::string set;
  for (int g = 1; g <= 12; ++g)
    set += (set.empty() ? "" : ", ") + ("\"" + data::scoreField(g) + "\" = '" + value + "'");
  return "UPDATE \"01\" SET " + set + ";";
}

// Runs one statement on a database file of the test's own (no program involved).
inline void sql(const std::string& db, const std::string& statement) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(h, 1000);
  char* err = nullptr;
  const int rc = sqlite3_exec(h, statement.c_str(), nullptr, nullptr, &err);
  const std::string why = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(h);
  if (rc != SQLITE_OK) throw std::runtime_error(why + " in " + statement);
}

// The real program (the show driver) playing a script over a program folder, in a process of its
// own; killed with SIGKILL when the test is done with it.
class DrivenProgram {
 public:
  DrivenProgram(const std::string& dir, const std::string& script, const char* drive) : events_(dir + "/events") {
    const std::string steps = dir + "/steps";
    std::ofstream(steps) << script;
    std::vector<std::string> args = {drive, dir, steps, "--events", events_};
    const testsupport::ChildEnvironment env{{"QT_QPA_PLATFORM", "offscreen"}};
    if (posix_spawn(&pid_, drive, nullptr, nullptr, testsupport::cStrings(args).data(), env.envp()) != 0) pid_ = 0;
  }
  ~DrivenProgram() { kill9(); }
  DrivenProgram(const DrivenProgram&) = delete;
  DrivenProgram& operator=(const DrivenProgram&) = delete;

  bool running() const { return pid_ > 0; }
  // Waits until the script's step "mark LABEL" has run.
  bool reached(const std::string& label, int seconds = 120) {
    return within(std::chrono::seconds(seconds),
                  [&] { return events().find(" mark " + label + "\n") != std::string::npos; });
  }
  // kill -9; true when the program was still running then (it died of the signal).
  bool kill9() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGKILL);
    int status = 0;
    const bool killed = waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status);
    pid_ = 0;
    return killed;
  }
  std::string events() const { return readAll(events_); }

 private:
  std::string events_;
  pid_t pid_ = 0;
};

}  // namespace filestest
