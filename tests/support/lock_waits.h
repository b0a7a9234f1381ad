// How long SQLite waited for other programs' locks, as the sleeps it asked for rather than a
// clock: while a LockWaits lives, the connections this process opens (the default VFS) are the
// ordinary ones, but every sleep SQLite asks of the VFS (its busy handler waiting for a lock, a
// reader waiting for a log's index) is counted before it is slept. A count of the work, not a
// sample of the machine's speed: a stalled show is one that asked to wait, however busy the cores.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

namespace testsupport {

class LockWaits {
 public:
  LockWaits() {
    real_ = sqlite3_vfs_find(nullptr);
    // The ordinary VFS's files and app data: only the sleep is its own. It outlives the count:
    // connections opened with it may close after the test that counted.
    vfs_ = *real_;
    vfs_.zName = "lock-waits";
    vfs_.xSleep = &LockWaits::sleep;
    realSleep_ = real_->xSleep;
    asked_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~LockWaits() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  LockWaits(const LockWaits&) = delete;
  LockWaits& operator=(const LockWaits&) = delete;

  // The milliseconds of sleep asked for since the count began.
  std::int64_t askedMs() const { return asked_ / 1000; }
  void restart() { asked_ = 0; }

 private:
  static int sleep(sqlite3_vfs* vfs, int microseconds) {
    asked_ += microseconds;
    return realSleep_(vfs, microseconds);
  }

  sqlite3_vfs* real_;
  static inline sqlite3_vfs vfs_{};
  static inline int (*realSleep_)(sqlite3_vfs*, int) = nullptr;
  static inline std::atomic<std::int64_t> asked_{0};
};

}  // namespace testsupport
