// The environment a child process is started with: this process's, with some variables given
// values of the child's own. Made before the child is (fork, posix_spawn): a child forked from a
// threaded process only hands it to execve, as it may call nothing there that allocates or locks,
// and a variable set in this process instead would change the environment under its threads.
#pragma once

#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The strings' characters as the null-terminated array of pointers argv and envp are (valid while
// the strings are).
inline std::vector<char*> cStrings(std::vector<std::string>& items) {
  std::vector<char*> out;
  for (std::string& s : items) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

class ChildEnvironment {
 public:
  ChildEnvironment(std::initializer_list<std::pair<std::string, std::string>> own) {
    for (const auto& [name, value] : own) vars_.push_back(name + "=" + value);
    for (char** e = environ; *e; ++e) {
      bool replaced = false;
      for (const auto& [name, value] : own)
        replaced = replaced || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
      if (!replaced) vars_.emplace_back(*e);
    }
    envp_ = cStrings(vars_);
  }
  ChildEnvironment(const ChildEnvironment&) = delete;
  ChildEnvironment& operator=(const ChildEnvironment&) = delete;

  // For execve and posix_spawn.
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> vars_;
  std::vector<char*> envp_;
};

}  // namespace testsupport
