// A library the tests preload into the program: it records every change of the environment that
// adds or removes a variable while more than one thread runs. glibc's setenv and unsetenv grow,
// move and shrink the environment array without a lock that getenv takes, so another thread's
// getenv at that moment reads freed memory. Replacing an existing variable's value does not move
// the array and is recorded too, as "replaced", for the log.
//
// ENV_WATCH_LOG names the file the lines go to: "added|removed|replaced NAME threads=N", followed
// by the call's stack (backtrace_symbols_fd), and a line "--" after each record.
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int logFd = -1;

__attribute__((constructor)) void openLog() {
  const char* path = getenv("ENV_WATCH_LOG");
  if (path && *path) logFd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

int threadCount() {
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  int n = 0;
  for (struct dirent* e; (e = readdir(d));)
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

void record(const char* what, const char* name, size_t nameLen) {
  if (logFd < 0) return;
  const int threads = threadCount();
  if (threads == 1) return;
  char line[512];
  const int n = snprintf(line, sizeof line, "%s %.*s threads=%d\n", what, int(nameLen), name, threads);
  ssize_t written = 0;
  if (n > 0) written += write(logFd, line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
  void* frames[24];
  backtrace_symbols_fd(frames, backtrace(frames, 24), logFd);
  written += write(logFd, "--\n", 3);
  (void)written;
}

// The next definition of a C library function (the one this library stands in front of).
template <typename F>
F next(F& slot, const char* name) {
  if (!slot) slot = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  return slot;
}

}  // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite) noexcept {
  static int (*real)(const char*, const char*, int);
  const bool exists = name && getenv(name) != nullptr;
  if (name && (!exists || overwrite)) record(exists ? "replaced" : "added", name, strlen(name));
  return next(real, "setenv")(name, value, overwrite);
}

int unsetenv(const char* name) noexcept {
  static int (*real)(const char*);
  if (getenv(name)) record("removed", name, strlen(name));
  return next(real, "unsetenv")(name);
}

int putenv(char* string) noexcept {
  static int (*real)(char*);
  const char* eq = strchr(string, '=');
  const size_t len = eq ? size_t(eq - string) : strlen(string);
  char name[256];
  snprintf(name, sizeof name, "%.*s", int(len), string);
  record(getenv(name) ? (eq ? "replaced" : "removed") : "added", string, len);
  return next(real, "putenv")(string);
}

int clearenv() noexcept {
  static int (*real)();
  record("removed", "(all)", 5);
  return next(real, "clearenv")();
}

}  // extern "C"
