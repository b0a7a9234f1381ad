// A library the tests preload into every process they start: it records every change of the
// environment that adds or removes a variable while more than one thread runs. glibc's setenv and
// unsetenv grow, move and shrink the environment array without a lock that getenv takes, so another
// thread's getenv at that moment reads freed memory. Replacing an existing variable's value does
// not move the array and is recorded too, as "replaced", for the log only.
//
// ENV_WATCH_LOG names the file the records go to: a line
//   "added|removed|replaced NAME threads=N in EXE (pid P) by THREAD beside OTHER,OTHER..."
// followed by the call's stack (backtrace_symbols_fd), and a line "--" after each record.
//
// ENV_WATCH_FAIL names a folder (the build tree): a process whose executable lies below it is one
// of ours, and a variable it adds or removes while another thread runs ends it at once, with the
// line "env_watch: NAME added while N threads ran in EXE (pid P) ..." and the stack on stderr and
// exit status kFailStatus. Other processes (the web engine's, a sound server, a shell) are only
// recorded.
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFailStatus = 86;

int logFd = -1;
bool ours = false;
char exeName[256] = "?";

// The last part of a path, or the whole.
const char* baseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

__attribute__((constructor)) void start() {
  const char* path = getenv("ENV_WATCH_LOG");
  if (path && *path) logFd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  snprintf(exeName, sizeof exeName, "%.*s", int(sizeof exeName - 1), baseName(exe));
  const char* tree = getenv("ENV_WATCH_FAIL");
  if (!tree || !*tree) return;
  char folder[PATH_MAX];
  if (!realpath(tree, folder)) return;
  const size_t len = strlen(folder);
  ours = strncmp(exe, folder, len) == 0 && (exe[len] == '/' || folder[len - 1] == '/');
}

// A thread's name (its comm), without the line break.
void threadName(const char* tid, char* out, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/self/task/%s/comm", tid);
  out[0] = '\0';
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = read(fd, out, size - 1);
  close(fd);
  out[n > 0 ? n : 0] = '\0';
  if (char* nl = strchr(out, '\n')) *nl = '\0';
}

// How many threads run, the calling thread's name and the others' names (comma-separated).
int threads(char* self, size_t selfSize, char* others, size_t othersSize) {
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  char me[32];
  snprintf(me, sizeof me, "%ld", long(syscall(SYS_gettid)));
  int n = 0;
  size_t used = 0;
  others[0] = '\0';
  for (struct dirent* e; (e = readdir(d));) {
    if (e->d_name[0] == '.') continue;
    ++n;
    if (strcmp(e->d_name, me) == 0) {
      threadName(e->d_name, self, selfSize);
      continue;
    }
    char name[32];
    threadName(e->d_name, name, sizeof name);
    const int w = snprintf(others + used, othersSize - used, "%s%s", used ? "," : "", name);
    if (w > 0 && used + size_t(w) < othersSize) used += size_t(w);
  }
  closedir(d);
  return n;
}

void writeAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= size_t(w);
  }
}

// Writes a line made by snprintf into line[size], cut short (with its line break) if it did not fit.
void writeLine(int fd, char* line, size_t size, int len) {
  if (len <= 0) return;
  if (size_t(len) >= size) {
    len = int(size - 1);
    line[len - 1] = '\n';
  }
  writeAll(fd, line, size_t(len));
}

enum Change { Added, Removed, Replaced };

void record(Change change, const char* name, size_t nameLen) {
  const char* what = change == Added ? "added" : change == Removed ? "removed" : "replaced";
  const bool fault = change != Replaced;
  if (logFd < 0 && !(ours && fault)) return;
  char self[32], others[1024];
  const int n = threads(self, sizeof self, others, sizeof others);
  if (n == 1) return;
  char line[1536];
  void* frames[32];
  const int depth = backtrace(frames, 32);
  if (logFd >= 0) {
    writeLine(logFd, line, sizeof line,
              snprintf(line, sizeof line, "%s %.*s threads=%d in %s (pid %d) by %s beside %s\n", what, int(nameLen),
                       name, n, exeName, int(getpid()), self, others));
    backtrace_symbols_fd(frames, depth, logFd);
    writeAll(logFd, "--\n", 3);
  }
  if (!ours || !fault) return;
  writeLine(
      2, line, sizeof line,
      snprintf(line, sizeof line, "env_watch: %.*s %s while %d threads ran in %s (pid %d), by thread %s beside %s\n",
               int(nameLen), name, what, n, exeName, int(getpid()), self, others));
  backtrace_symbols_fd(frames, depth, 2);
  writeLine(2, line, sizeof line,
            snprintf(line, sizeof line, "env_watch: %s ends here (status %d)\n", exeName, kFailStatus));
  _exit(kFailStatus);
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
  if (name && (!exists || overwrite)) record(exists ? Replaced : Added, name, strlen(name));
  return next(real, "setenv")(name, value, overwrite);
}

int unsetenv(const char* name) noexcept {
  static int (*real)(const char*);
  if (getenv(name)) record(Removed, name, strlen(name));
  return next(real, "unsetenv")(name);
}

int putenv(char* string) noexcept {
  static int (*real)(char*);
  const char* eq = strchr(string, '=');
  const size_t len = eq ? size_t(eq - string) : strlen(string);
  char name[256];
  snprintf(name, sizeof name, "%.*s", int(len), string);
  const bool exists = getenv(name) != nullptr;
  if (eq || exists) record(exists ? (eq ? Replaced : Removed) : Added, string, len);
  return next(real, "putenv")(string);
}

int clearenv() noexcept {
  static int (*real)();
  record(Removed, "(all)", 5);
  return next(real, "clearenv")();
}

}  // extern "C"
