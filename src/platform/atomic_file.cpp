#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

void syncFolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool replaceFile(const std::string& path, const std::string& bytes) {
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  // A new file gets read and write for everyone less the umask; a file replaced keeps the
  // permissions it had (a file the operator made read-only for the group stays so). Keeping them
  // is best effort: a file system that takes no modes still gets the new text.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 0777);
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int why = errno;  // the caller reads why (a full disk is told as one)
    ::unlink(tmp.c_str());
    errno = why;
    return false;
  }
  syncFolderOf(path);
  return true;
}

Placed placeNew(const std::string& tmp, const std::string& path) {
  if (::link(tmp.c_str(), path.c_str()) == 0) {
    syncFolderOf(path);
    return Placed::Done;
  }
  if (errno == EEXIST) return Placed::AlreadyThere;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec)) && std::rename(tmp.c_str(), path.c_str()) == 0) {
    syncFolderOf(path);
    return Placed::Done;  // a file system without hard links
  }
  return Placed::Failed;
}

}  // namespace platform
