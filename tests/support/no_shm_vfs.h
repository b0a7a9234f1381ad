// A folder whose file system gives SQLite no shared memory, as FAT through FUSE or a network share
// does: while a NoSharedMemory lives, every connection of this process (the default VFS) gets the
// files of the ordinary one, but the map of a log's index fails as it fails there (the index file
// cannot be set up: "disk I/O error"), or, for a file system that has no shared memory at all,
// the files have no such methods (SQLite then opens no log: "unable to open database file"). A
// database in WAL mode then cannot be read; one in a rollback journal works as ever. The same map
// fails on a full disk, for want of room (the index cannot grow: "disk I/O error", the system's
// error ENOSPC), where no write finds room either ("database or disk is full").
#pragma once

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

class NoSharedMemory {
 public:
  enum Kind { MapFails, NoMethods, DiskFull };
  // With `refuseJournals` a rollback journal cannot be created there either (as in a folder whose
  // files can be written but where no new file can be made).
  explicit NoSharedMemory(Kind kind = MapFails, bool refuseJournals = false)
      : kind_(kind), refuseJournals_(refuseJournals) {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "no-shared-memory";
    vfs_.pAppData = this;
    vfs_.xOpen = &NoSharedMemory::open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~NoSharedMemory() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  NoSharedMemory(const NoSharedMemory&) = delete;
  NoSharedMemory& operator=(const NoSharedMemory&) = delete;

  // How many maps of a log's index were refused (none where there are no such methods).
  int refused() const { return refused_; }
  // How many rollback journals could not be created.
  int journalsRefused() const { return journalsRefused_; }

 private:
  // The file as this VFS hands it out: its methods, then the ordinary VFS's file.
  struct File {
    sqlite3_file base;
    NoSharedMemory* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* self = static_cast<NoSharedMemory*>(vfs->pAppData);
    File* file = of(f);
    std::memset(file, 0, sizeof(File));
    if (self->refuseJournals_ && (flags & SQLITE_OPEN_MAIN_JOURNAL)) {
      ++self->journalsRefused_;
      return SQLITE_CANTOPEN;
    }
    const int rc = self->real_->xOpen(self->real_, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    const sqlite3_io_methods* m = file->real()->pMethods;
    // The ordinary file's methods but the map of a log's index, one set per kind of file.
    self->methods_ = *m;
    self->methods_.xClose = [](sqlite3_file* f) {
      File* file = of(f);
      const int rc = file->real()->pMethods->xClose(file->real());
      file->base.pMethods = nullptr;
      return rc;
    };
#define QH_PASS(name, ...) [](sqlite3_file* f, auto... a) { return of(f)->real()->pMethods->name(of(f)->real(), a...); }
    self->methods_.xRead = QH_PASS(xRead);
    self->methods_.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
      if (of(f)->owner->kind_ != DiskFull) return of(f)->real()->pMethods->xWrite(of(f)->real(), data, n, at);
      errno = ENOSPC;
      return SQLITE_FULL;
    };
    self->methods_.xTruncate = QH_PASS(xTruncate);
    self->methods_.xSync = QH_PASS(xSync);
    self->methods_.xFileSize = QH_PASS(xFileSize);
    self->methods_.xLock = QH_PASS(xLock);
    self->methods_.xUnlock = QH_PASS(xUnlock);
    self->methods_.xCheckReservedLock = QH_PASS(xCheckReservedLock);
    self->methods_.xFileControl = QH_PASS(xFileControl);
    self->methods_.xSectorSize = [](sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); };
    self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
    };
    self->methods_.xShmMap = [](sqlite3_file* f, int, int, int, void volatile** p) {
      *p = nullptr;
      ++of(f)->owner->refused_;
      // SQLite takes the system's error right after (its unix files' last error is errno).
      if (of(f)->owner->kind_ == DiskFull) {
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
      }
      return SQLITE_IOERR_SHMOPEN;
    };
    self->methods_.xShmLock = QH_PASS(xShmLock);
    self->methods_.xShmBarrier = [](sqlite3_file* f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); };
    self->methods_.xShmUnmap = QH_PASS(xShmUnmap);
    self->methods_.xFetch = QH_PASS(xFetch);
    self->methods_.xUnfetch = QH_PASS(xUnfetch);
#undef QH_PASS
    if (self->kind_ == NoMethods) self->methods_.iVersion = 1;
    file->owner = self;
    file->base.pMethods = &self->methods_;
    return SQLITE_OK;
  }

  Kind kind_;
  bool refuseJournals_;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  int refused_ = 0;
  int journalsRefused_ = 0;
};

}  // namespace testsupport
