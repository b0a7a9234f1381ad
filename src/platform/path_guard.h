// The guard of a database's path: whether the file that lies there is still the one this
// program's connections store into, told apart from the ordinary work other SQLite programs do on
// that very file (their commits, checkpoints, VACUUM, a journal mode of their own).
//
// SQLite finds a database's side files (the write-ahead log "-wal" and its index "-shm") by name
// only: a log left at the path is read as the pages of whatever file lies there, a file put in
// place of the database is written to, and SQLite's own close checkpoints into the file it has
// open and deletes the side files by name. Every connection this process has to one path shares
// one guard, which compares the files at the path with the ones it pinned before each use:
//
// - which file: the database's device and inode, the side files' device and inode. Another file
//   at the path (moved or renamed over it), none there, or the side files removed or replaced
//   while the connections have theirs open is a change. Side files that appear beside a database
//   in rollback-journal mode are another program's switch to WAL when the file's header says so
//   and what this program stored still reads back (else a copy laid over with a log of its own).
// - what the file holds: its size, modification time and 100-byte header only say that the file
//   was written. In WAL mode only a checkpoint writes the database file, and every checkpoint
//   leaves its mark in the log's index (the checkpointed frame counts, or new salts when the log
//   starts over): a write without that mark is someone else's (a copy laid over it, a truncation,
//   a text). In rollback-journal mode every commit writes the file; it is still this program's
//   file while everything this program stored through the path reads back from it (a copy laid
//   over may hold the value stored last, and still not the others).
// check() tells which of three it is: the same files, severed (another file, or files changed by
// someone else), or cannot tell now (a lock, a folder out of reach), which fails the use alone.
//
// On a change, first of all, whatever this program stored through the path's connections and is
// not sure to be in the file now at the path is handed to the lost-writes callback, which keeps it
// durably (until then the path's log may be the only place that holds it). Then every connection
// to the path is closed at once (never by SQLite's own close):
// - moved away, removed or replaced by another file: the log is checkpointed into the file the
//   connections have open (a database moved elsewhere is then complete);
// - written over in place: nothing is checkpointed into it (the log holds the old file's pages);
//   a log at the path that is not the one the connections' index describes came with the file
//   laid over (a backup folder's database and log copied back) and stays for it;
// - side files removed or replaced while the database stayed: the log the connections have open
//   is checkpointed into the database.
// Side files left at the path that are this program's own and that no other process has open are
// then set aside (the log, under a name never used before) or removed (the index), so they meet no
// other file; side files another process has open are left alone. Every later use of those
// connections fails. (Side files removed or replaced while the database stayed: the checkpoint
// goes into the very file at the path, and only what it could not copy is handed over, after it.)
//
// A kill of the program can leave its log at the path after the database changed under it, before
// any use could notice. So while its log is there the guard keeps a note beside it
// ("<database>-wal.owner": the database file it was written for, and the log's salts), and the
// first connection of a later start sets a log of that note aside when the database at the path
// is another file or was written since (setAsideForeignLog).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datasource.h"

struct sqlite3;

namespace platform {

// Changes this program stored into a database file that has since left its path (moved away,
// removed, replaced, written over): they are not in the file now at the path. `why` is what
// happened to the file (the guard's why()). Called before anything else is done about the change:
// the receiver is to keep them durably before it returns (the side files at the path, which may
// still hold them, are moved or removed once it has).
using LostWrites = std::function<void(const std::vector<rt::UnsavedChange>&, const rt::StoreError& why)>;

// One of this process's connections to a path, as its guard reaches it.
class GuardedConnection {
 public:
  virtual sqlite3* connection() const = 0;
  // Closes the connection without SQLite's checkpoint on close and its removal of the side files.
  virtual void closeQuietly() = 0;

 protected:
  ~GuardedConnection() = default;
};

// A file as its path finds it now: which file (device and inode) and what it last became (size
// and modification time). Not present when nothing is there (or the path cannot be reached).
struct FileAt {
  bool present = false;
  dev_t dev{};
  ino_t ino{};
  off_t size = 0;
  timespec mtime{};
  // Moves with every write and every change of the file's status; no program can set it back.
  timespec ctime{};
  static FileAt of(const std::string& path);
  bool sameFile(const FileAt& o) const { return present == o.present && (!present || (dev == o.dev && ino == o.ino)); }
  bool sameContent(const FileAt& o) const {
    return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
  // Nothing at all done to the file since `o` was taken (content laid over with its size and
  // modification time kept still shows here).
  bool untouched(const FileAt& o) const {
    return sameContent(o) && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// The marks a checkpoint leaves in a WAL index: the log's salts (new when the log starts over) and
// the counts of frames a checkpoint tried and did copy into the database.
struct CheckpointMarks {
  bool known = false;
  std::uint32_t salt1 = 0, salt2 = 0, attempted = 0, backfilled = 0;
  bool operator==(const CheckpointMarks&) const = default;
};

// What a check finds at the path.
enum class PathCheck {
  Same,        // still the files this program stores into
  Severed,     // another file, or files changed by someone else: every connection is closed for good
  CannotTell,  // not now (another program holds the lock the read needs, the folder is out of
               // reach): this use fails, the connections stay, and the next use checks again
};

class PathGuard {
 public:
  explicit PathGuard(std::string path) : path_(std::move(path)) {}
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

  // The guard of a path: the one its open connections share, after checking the files; a new
  // one when none is open or the files changed.
  static std::shared_ptr<PathGuard> of(const std::string& path);
  // Whether this process has a connection open to the path.
  static bool inUse(const std::string& path);

  bool pinned() const { return pinned_; }
  void join(GuardedConnection* c, const std::weak_ptr<LostWrites>& sink);
  // Called as a connection closes: the last one closes by SQLite's own close (a checkpoint into
  // the file and the side files removed) only while the files at the path are still its own.
  void leave(GuardedConnection* c);

  // Takes the files now at the path as this guard's own (after the first connection's first read,
  // after this program's own commits, after another program's ordinary work was recognised).
  void pin();
  // Whether the files at the path are still the ones this program stores into (see above). err
  // says why for the other two outcomes. A severed guard stays severed.
  PathCheck check(rt::StoreError& err);
  // A change this program has just committed through one of the path's connections (`rowid` is
  // the record's key in the file), before the check that tells whether it is in the file at the
  // path; then, once it is, stored (`row` is the record's place as its table reads it).
  void committed(const std::string& table, std::int64_t rowid, const rt::Record& fields);
  void stored(const std::string& table, std::size_t row, const rt::Record& fields);
  const rt::StoreError& why() const { return why_; }
  bool severed() const { return severed_; }

 private:
  enum class Change { Moved, Overwritten, SideFiles };
  using Header = std::array<char, 100>;
  bool readHeader(Header& h) const;
  CheckpointMarks marks() const;
  // Whether every change this program stored through the path reads back from the file
  // (rollback-journal mode). False with `unsure` and err set when it cannot be read now.
  bool storedReadsBack(rt::StoreError& err, bool& unsure) const;
  // Whether the log at the path is another log than the one the connections' index describes (a
  // log laid at the path together with a database copied over the file): a valid log header with
  // other salts.
  bool anotherLogAtThePath() const;
  void handOver(const std::vector<rt::UnsavedChange>& lost) const;
  // Whether the database file's new content is SQLite's own work (see above).
  bool ownWork(rt::StoreError& err, bool& unsure);
  void sever(Change how, rt::StoreError why);
  void writeOwnerNote();

  std::string path_;
  std::vector<GuardedConnection*> connections_;
  std::weak_ptr<LostWrites> sink_;
  bool pinned_ = false, severed_ = false, wal_mode_ = false;
  FileAt db_, wal_, shm_;
  Header header_{};
  CheckpointMarks marks_;
  std::string note_;  // the owner note as last written
  rt::StoreError why_;
  // What this program stored, by table and record place, with the record's key in the file.
  struct Written {
    std::int64_t rowid = 0;
    rt::Record fields;
  };
  std::map<std::pair<std::string, std::size_t>, Written> written_;
  // The change committed last, not yet known to be in the file at the path.
  struct Last {
    std::string table;
    std::int64_t rowid = 0;
    rt::Record fields;
  } last_;
};

// At the first open of a path in this process: a log at the path that this program wrote for the
// database file that lay there before (moved or copied over it, written over since) is not applied
// to the file there now. Unless another process has the database open, the log is set aside under
// a new name and its index removed; the returned sentence tells the operator (empty when nothing
// was done).
std::string setAsideForeignLog(const std::string& path);

// A name beside `path` that was never used: "<path>.stale-<pid>", "-2", "-3"... Renames path to
// it without ever replacing a file there; empty when the rename failed.
std::string renameAside(const std::string& path);

// Whether another process holds a lock on the file at `path` where SQLite's connections hold
// theirs while open: the database's lock bytes, or an index's (-shm) lock slots. Opens a
// descriptor of its own: only for a file this process has no SQLite connection on (closing it
// would drop that connection's locks).
bool openElsewhere(const std::string& path, bool index);

// The note a log's owner leaves beside it.
std::string ownerNotePath(const std::string& db);

}  // namespace platform
