// Data sources over SQLite: one connection per open table, one transaction per write, full
// durability (the commit is on disk when write() returns). A missing database file is never
// created here, and a file that is not a usable database is never touched. Each use first checks
// that the file at the database's path is still the one the connections store into; when not,
// every connection to that path is closed (path_guard.h).
//
// A database in WAL mode needs its log's index in memory shared through a file (-shm) beside it.
// Where the folder's file system gives none (FAT through FUSE, network shares: SQLite fails the
// first read with "disk I/O error", or "unable to open database file" where the file system has no
// shared memory at all), the database is switched to a rollback journal, which needs no shared
// memory, and the show goes on; the operator is told once why (noWalNotice), and told as well when
// the rollback journal cannot be made there either (nothing can be stored then).
//
// A database whose folder cannot be written (a read-only mount, another user's folder) cannot be
// opened for writing in WAL mode (its log and index cannot be made) and takes no rollback journal:
// it is opened for reading only, so the screens show what it holds, and every store into it fails
// with StoreFault::FolderReadOnly (told from the first read on, see TableStore::readOnlyBecause).
// So is one in WAL mode on a full disk, whose log's index has no room to be made: its stores fail
// with StoreFault::DiskFull.
// Where no log lies beside it, SQLite reads such a file only as "immutable" (no locks, no check of
// the file for changes); the store then checks the file itself around every read and opens it
// anew when another program changed it (see ReadOnlyView in the source).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/path_guard.h"
#include "platform/sql_ident.h"
#include "runtime/datasource.h"

struct sqlite3;

namespace platform {

class SqliteStoreFactory : public rt::StoreFactory {
 public:
  // busyMs: how long a write waits for another process's lock before it reports failure. The
  // program writes on the GUI thread, so the wait is a few milliseconds: a write that fails stays
  // pending and the next save, a second later, tries again.
  explicit SqliteStoreFactory(int busyMs = kGuiBusyMs) : busyMs_(busyMs) {}
  static constexpr int kGuiBusyMs = 2;
  std::unique_ptr<rt::TableStore> open(const std::string& dbPath, const std::string& table,
                                       rt::StoreError& err) override;
  // Where the changes go that a changed file at a path has lost (none while unset).
  void onLostWrites(LostWrites f) { *lost_ = std::move(f); }
  const LostWrites& lostWrites() const { return *lost_; }
  // Where a box goes that the operator must read about a database's files (its title and text: a
  // log left by a killed run set aside at the next start, a database switched to a rollback journal).
  using Notice = std::function<void(const std::string& title, const std::string& text)>;
  void onNotice(Notice f) { *notice_ = std::move(f); }
  // The box about a database's journal (noWalNotice) was shown already: not again.
  void noWalTold() { toldNoWal_ = true; }

 private:
  int busyMs_;
  bool toldNoWal_ = false;
  std::shared_ptr<LostWrites> lost_ = std::make_shared<LostWrites>();
  std::shared_ptr<Notice> notice_ = std::make_shared<Notice>();
};

// Whether the last failure on a connection was for want of room on the disk: SQLite's "database or
// disk is full", or an I/O error or a file that could not be made whose system error says the disk
// (or the user's quota) is full. On a full disk the first read of a database in WAL mode fails with
// "disk I/O error": its log's index cannot grow.
bool diskFull(sqlite3* db);

// Whether the last failure on a connection was its log's index refused the shared memory it needs
// (SQLite's "disk I/O error" on opening a database in WAL mode where the file system gives none,
// or "unable to open database file" where it has none at all). Never in a folder that cannot be
// written (there the log's files themselves are refused), nor on a full disk (diskFull: the index
// has no room, and no rollback journal would have any either).
bool walRefused(sqlite3* db);

// Switches the database at `path` from WAL to a rollback journal, for a folder where its log
// cannot work: a connection in exclusive locking mode keeps the log's index in its own memory, so
// it can still read the database, take in a log left beside it and store the new mode in the
// file. Needs the database to itself for a moment; false with `err` set when it cannot. Once
// switched, a write is tried (and rolled back): `writable` says whether its journal could be made.
bool switchToRollbackJournal(const std::string& path, rt::StoreError& err, bool& writable);

// Whether this process may make files in the folder of the file at `path` (not on a read-only
// mount, not another user's folder).
bool folderWritable(const std::string& path);

// The box the operator reads once when a folder gives WAL no shared memory: its title and text.
// `canStore`: the databases work with a rollback journal there; else none could be used, and
// nothing can be stored.
std::pair<std::string, std::string> noWalNotice(bool canStore);

}  // namespace platform
