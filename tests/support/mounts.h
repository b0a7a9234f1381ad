// Folders mounted over for a test's life: read-only, or a small disk that can be filled. Not held
// where the test may not mount (the test then skips); unmounted before the folder is removed.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace testsupport {

// A folder mounted read-only over itself.
class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const std::string& dir) : dir_(dir) {
    if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    held_ = true;
    if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) readOnly_ = true;
  }
  ~ReadOnlyMount() {
    if (held_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
  bool readOnly() const { return readOnly_; }

 private:
  std::string dir_;
  bool held_ = false, readOnly_ = false;
};

// A small disk of its own (tmpfs) at an empty folder; fill() takes every byte left, as a disk that
// runs full does, and makeRoom() gives them back.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const std::string& size) : dir_(dir) {
    const std::string options = "size=" + size;
    held_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (held_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool held() const { return held_; }

  // True when the disk is full now (a write of one more block failed with ENOSPC).
  bool fill() {
    const std::string file = dir_ + "/.filler" + std::to_string(fillers_++);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno == ENOSPC;
    const std::vector<char> block(64 * 1024, 'x');
    bool full = false;
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n < 0) {
        full = errno == ENOSPC;
        break;
      }
      if (n == 0) break;
    }
    // The last bytes a block did not fit.
    while (!full) {
      const ssize_t n = ::write(fd, block.data(), 1);
      if (n < 0) full = errno == ENOSPC;
      if (n <= 0) break;
    }
    ::close(fd);
    return full;
  }
  void makeRoom() {
    for (int i = 0; i < fillers_; ++i) ::unlink((dir_ + "/.filler" + std::to_string(i)).c_str());
    fillers_ = 0;
  }

 private:
  std::string dir_;
  bool held_ = false;
  int fillers_ = 0;
};

}  // namespace testsupport
