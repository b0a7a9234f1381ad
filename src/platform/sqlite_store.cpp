#include "platform/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace platform {

namespace {

// A statement prepared once and kept for the connection's life. Each use ends with a reset, so
// no read stays open between calls (another program's writes are never held up by it).
class Stmt {
 public:
  Stmt() = default;
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  // The statement for sql, prepared on first use; null when it cannot be prepared (tried again
  // next time: a table may be repaired while the program runs).
  sqlite3_stmt* get(sqlite3* db, const std::string& sql) {
    if (!st_ && sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st_);
      st_ = nullptr;
    }
    return st_;
  }
  void clear() {
    sqlite3_finalize(st_);
    st_ = nullptr;
  }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// Resets a statement and clears its bindings when the use ends.
class Use {
 public:
  explicit Use(sqlite3_stmt* st) : st_(st) {}
  ~Use() {
    if (st_) {
      sqlite3_reset(st_);
      sqlite3_clear_bindings(st_);
    }
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* st_;
};

// The failure of the last call on a connection: its kind told by SQLite's result code (`otherwise`
// for a code no caption tells apart), with what was being done and SQLite's own words.
rt::StoreError errOf(sqlite3* db, const std::string& what, rt::StoreFault otherwise) {
  rt::StoreError e{otherwise, what + ": " + sqlite3_errmsg(db)};
  switch (sqlite3_errcode(db)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      e.fault = rt::StoreFault::Locked;
      break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      e.fault = rt::StoreFault::Damaged;
      break;
    case SQLITE_READONLY:
      e.fault = rt::StoreFault::ReadOnly;
      break;
    case SQLITE_IOERR:
      e.fault = rt::StoreFault::IoError;
      break;
    case SQLITE_CANTOPEN:
      e.fault = rt::StoreFault::CannotOpen;
      break;
    default:
      break;
  }
  if (diskFull(db)) e.fault = rt::StoreFault::DiskFull;
  // A journal, log or index that cannot be made beside the file (SQLite says "read-only",
  // "unable to open" or "disk I/O error"): the folder is what refuses, whatever the file allows.
  const bool sideFileRefused = e.fault == rt::StoreFault::ReadOnly || e.fault == rt::StoreFault::CannotOpen ||
                               e.fault == rt::StoreFault::IoError || e.fault == rt::StoreFault::CannotStore;
  if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY ||
      (sideFileRefused && !folderWritable(sqlite3_db_filename(db, "main") ? sqlite3_db_filename(db, "main") : "")))
    e.fault = rt::StoreFault::FolderReadOnly;
  return e;
}

// The database file under a connection that only reads it, for a folder where it cannot be
// written. Without a log beside it SQLite reads a WAL database there only as "immutable": no
// locks, no look at the file for another program's changes, its pages kept in the connection's
// cache. Another program that may write there (the folder's owner, root) can still change the
// file meanwhile, in place or by a log it starts beside it: so the file's state is taken before
// every read and compared after it, the read is done again on a connection opened anew (an empty
// cache) when the state moved, and a file that keeps changing fails the read as locked. A file's
// state: which file lies at the path, its size and times, its change counter (every commit of a
// rollback journal moves it), and whether a log or a rollback journal lies beside it (a commit
// under way, another program's log). With a log or a journal beside it, SQLite's own read-only
// connection is used instead, which reads the log under SQLite's locks and fails where it cannot.
// An empty log holds nothing to read (a connection that opened the file and could not go on, as
// on a full disk, leaves one): the file alone is what the database holds, and a log that begins to
// fill moves the state.
class ReadOnlyView {
 public:
  ReadOnlyView(std::string path, rt::StoreError why, int busyMs)
      : path_(std::move(path)), why_(std::move(why)), busyMs_(busyMs) {}

  // Why nothing can be stored through this view (the failure of the connection for writing).
  const rt::StoreError& why() const { return why_; }
  bool immutable() const { return immutable_; }
  int busyMs() const { return busyMs_; }

  // A connection reading the file as it is now; null with err.
  sqlite3* open(rt::StoreError& err) {
    immutable_ = !logHoldsPages() && !FileAt::of(path_ + "-journal").present;
    std::string uri = "file:";
    for (char c : path_) {
      if (c == '%' || c == '?' || c == '#') {
        static const char* digits = "0123456789abcdef";
        uri += '%';
        uri += digits[(static_cast<unsigned char>(c) >> 4) & 15];
        uri += digits[static_cast<unsigned char>(c) & 15];
      } else {
        uri += c;
      }
    }
    uri += immutable_ ? "?immutable=1" : "?mode=ro";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
      err = db ? errOf(db, "cannot open " + path_ + " for reading", rt::StoreFault::CannotOpen)
               : rt::StoreError{rt::StoreFault::CannotOpen, "cannot open " + path_ + " for reading"};
      sqlite3_close_v2(db);
      return nullptr;
    }
    sqlite3_busy_timeout(db, busyMs_);
    opened_ = stateOf(db);
    return db;
  }

  // Whether the file is still as the connection was opened on it (always, for SQLite's own
  // read-only connection, which looks itself).
  bool unchanged(sqlite3* db) const { return !immutable_ || stateOf(db) == opened_; }

 private:
  struct State {
    FileAt db;
    bool log = false, journal = false;
    std::uint32_t counter = 0;
    bool operator==(const State& o) const {
      return db.sameFile(o.db) && db.untouched(o.db) && log == o.log && journal == o.journal && counter == o.counter;
    }
  };
  State stateOf(sqlite3* db) const {
    State st;
    st.db = FileAt::of(path_);
    st.log = logHoldsPages();
    st.journal = FileAt::of(path_ + "-journal").present;
    // Read through the connection's own descriptor (another one's close would drop this process's
    // locks on the file, held by its other connections).
    sqlite3_file* f = nullptr;
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods &&
        f->pMethods->xRead(f, bytes, 4, 24) == SQLITE_OK)
      st.counter =
          (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
    return st;
  }
  bool logHoldsPages() const {
    const FileAt log = FileAt::of(path_ + "-wal");
    return log.present && log.size > 0;
  }

  std::string path_;
  rt::StoreError why_;
  int busyMs_;
  bool immutable_ = false;
  State opened_;
};

sqlite3* openConnection(const std::string& dbPath, int busyMs, rt::StoreError& err);

class SqliteTable : public rt::TableStore, public GuardedConnection {
 public:
  SqliteTable(sqlite3* db, std::string path, std::string table)
      : db_(db), path_(std::move(path)), table_(std::move(table)) {}
  // A table read through a view (for a folder that cannot be written, a full disk): no guard,
  // nothing stored. `sink` takes what the table stores once it is opened for writing again.
  SqliteTable(sqlite3* db, std::string path, std::string table, std::unique_ptr<ReadOnlyView> view,
              std::weak_ptr<LostWrites> sink)
      : db_(db), path_(std::move(path)), table_(std::move(table)), view_(std::move(view)), sink_(std::move(sink)) {}
  ~SqliteTable() override {
    if (guard_) guard_->leave(this);
    close(false);
  }

  // Joins the guard of the path: the first connection pins the files after its first read has
  // opened the log, a later one is checked against them.
  bool attach(const std::weak_ptr<LostWrites>& sink, rt::StoreError& err) {
    if (view_) return viewed(err, [&] { return readRows(err); });
    guard_ = PathGuard::of(path_);
    guard_->join(this, sink);
    if (guard_->pinned()) return refresh(err);
    if (!readRows(err)) return false;
    guard_->pin();
    return true;
  }

  sqlite3* connection() const override { return db_; }
  void closeQuietly() override { close(true); }

  // Closes the connection; without SQLite's checkpoint on close and its removal of the side files
  // by name when `quietly`.
  void close(bool quietly) {
    if (!db_) return;
    rowids_.clear();
    record_.clear();
    columns_.clear();
    updates_.clear();
    if (quietly) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  bool refresh(rt::StoreError& err) override {
    return viewed(err, [&] { return stillThere(err, true) && readRows(err); });
  }

  std::size_t rowCount() const override { return rows_.size(); }

  bool column(const std::string& field, std::vector<std::string>& out, rt::StoreError& err) override {
    return viewed(err, [&] { return readColumn(field, out, err); });
  }

  bool read(std::size_t row, rt::Record& out, rt::StoreError& err) override {
    return viewed(err, [&] { return readRecord(row, out, err); });
  }

  bool write(std::size_t row, const rt::Record& changes, rt::StoreError& err) override {
    if (changes.empty()) return true;
    writableAgain();
    if (view_) {
      err = view_->why();
      return false;
    }
    return store(row, changes, err);
  }

  void beginUse() override { ++uses_; }
  void endUse() override {
    if (uses_ > 0 && --uses_ == 0) checkedInUse_ = false;
  }

  // Closed for good: the file at the path is no longer the one this connection opened. (A path
  // that cannot be reached for now, or a lock, fails a use without closing anything.)
  bool detached() const override {
    if (view_) return false;
    rt::StoreError err;
    return !stillThere(err) && (!db_ || !guard_ || guard_->severed());
  }

  bool storesAgain() override {
    writableAgain();
    return readOnlyBecause().message.empty();
  }

  rt::StoreError readOnlyBecause() const override {
    if (view_) return view_->why();
    // With a rollback journal (no log beside the file) every store makes its journal in the folder.
    if (!folderWritable(path_) && !FileAt::of(path_ + "-wal").present)
      return {rt::StoreFault::FolderReadOnly, "the folder of " + path_ + " cannot be written"};
    return {};
  }

 private:
  // A table read through a view because the disk was full is opened for writing again as soon as
  // the disk has room (tried at each write, and once a second by the App: storesAgain): from then
  // on it stores and reads as any table does. While the disk is still full the view reads on, its
  // connection opened anew at the next read.
  void writableAgain() {
    if (!view_ || view_->why().fault != rt::StoreFault::DiskFull) return;
    rt::StoreError err;
    sqlite3* db = openConnection(path_, view_->busyMs(), err);
    if (!db) return;
    close(false);
    db_ = db;
    std::unique_ptr<ReadOnlyView> view = std::move(view_);
    if (attach(sink_, err)) return;
    if (guard_) guard_->leave(this);
    guard_.reset();
    close(false);
    view_ = std::move(view);
  }

  // A read through the view is done on the file as one state: again on a connection opened anew
  // when the file changed before or while it read (ReadOnlyView).
  template <class Read>
  bool viewed(rt::StoreError& err, Read read) {
    if (!view_) return read();
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!db_ || !view_->unchanged(db_)) {
        close(false);
        if (!(db_ = view_->open(err))) return false;
      }
      const bool ok = read();
      if (view_->unchanged(db_)) return ok;
    }
    err = {rt::StoreFault::Locked, "another program keeps writing " + path_};
    return false;
  }

  bool readColumn(const std::string& field, std::vector<std::string>& out, rt::StoreError& err) {
    if (!stillThere(err, true)) return false;
    // Only a field the table has: SQLite would read an unknown quoted name as a text constant.
    if (sqlite3_table_column_metadata(db_, nullptr, table_.c_str(), field.c_str(), nullptr, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK) {
      err = {rt::StoreFault::NoField, "the table " + table_ + " has no field " + field};
      return false;
    }
    const std::string sql = "SELECT rowid, " + quoteIdent(field) + " FROM " + quoteIdent(table_) + " ORDER BY rowid";
    sqlite3_stmt* st = columns_[sql].get(db_, sql);
    if (!st) {
      err = failure("cannot read table " + table_, rt::StoreFault::CannotRead);
      return false;
    }
    Use use(st);
    // Matched to the rows as last refreshed: a row added since is not among them, one deleted
    // since reads as empty.
    out.assign(rows_.size(), std::string());
    std::size_t i = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const sqlite3_int64 id = sqlite3_column_int64(st, 0);
      while (i < rows_.size() && rows_[i] < id) ++i;
      if (i == rows_.size()) break;
      if (rows_[i] != id) continue;
      const unsigned char* t = sqlite3_column_text(st, 1);
      out[i++] = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      err = failure("cannot read table " + table_, rt::StoreFault::CannotRead);
      return false;
    }
    return true;
  }

  bool readRecord(std::size_t row, rt::Record& out, rt::StoreError& err) {
    if (!stillThere(err, true)) return false;
    if (row >= rows_.size()) {
      err = {rt::StoreFault::Other, "no such record"};
      return false;
    }
    sqlite3_stmt* st = record_.get(db_, "SELECT * FROM " + quoteIdent(table_) + " WHERE rowid = ?");
    if (!st) {
      err = failure("cannot read table " + table_, rt::StoreFault::CannotRead);
      return false;
    }
    Use use(st);
    sqlite3_bind_int64(st, 1, rows_[row]);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      int n = sqlite3_column_count(st);
      for (int i = 0; i < n; ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        out[sqlite3_column_name(st, i)] = t ? reinterpret_cast<const char*>(t) : "";
      }
      return true;
    }
    if (rc == SQLITE_DONE) {
      err = {rt::StoreFault::Deleted, "the record of " + table_ + " was deleted"};
      return false;
    }
    err = failure("cannot read table " + table_, rt::StoreFault::CannotRead);
    return false;
  }

  bool store(std::size_t row, const rt::Record& changes, rt::StoreError& err) {
    if (row >= rows_.size()) {
      err = {rt::StoreFault::Other, "no record to store into"};
      return false;
    }
    std::string sql = "UPDATE " + quoteIdent(table_) + " SET ";
    bool first = true;
    for (auto& [field, value] : changes) {
      (void)value;
      if (!first) sql += ", ";
      sql += quoteIdent(field) + " = ?";
      first = false;
    }
    sql += " WHERE rowid = ?";
    if (!stillThere(err)) return false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      err = failure("cannot store into " + table_, rt::StoreFault::CannotStore);
      return false;
    }
    bool ok = false, gone = false;
    {
      sqlite3_stmt* st = updates_[sql].get(db_, sql);
      if (st) {
        Use use(st);
        int i = 1;
        for (auto& [field, value] : changes) {
          (void)field;
          sqlite3_bind_text(st, i++, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(st, i, rows_[row]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // An update that found no row (another program deleted the record) stored nothing:
        // report it, so the change stays pending instead of being lost.
        if (ok && sqlite3_changes(db_) == 0) {
          ok = false;
          gone = true;
        }
      }
      if (!ok)
        err = gone ? rt::StoreError{rt::StoreFault::Deleted, "the record of " + table_ + " was deleted"}
                   : failure("cannot store into " + table_, rt::StoreFault::CannotStore, &changes);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
      // Durable in the file at the path only if that is still the file committed into: a file
      // that took its place meanwhile did not get the change, which stays pending. (The check
      // pins the files anew where the commit changed them: a checkpoint, a log started anew, a
      // rollback journal's write.)
      guard_->committed(table_, rows_[row], changes);
      if (guard_->check(err) != PathCheck::Same) return false;
      checkedInUse_ = uses_ > 0;
      guard_->stored(table_, row, changes);
      return true;
    }
    if (ok) err = failure("cannot store into " + table_, rt::StoreFault::CannotStore);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  bool readRows(rt::StoreError& err) {
    sqlite3_stmt* st = rowids_.get(db_, "SELECT rowid FROM " + quoteIdent(table_) + " ORDER BY rowid");
    if (!st) {
      err = failure("cannot read table " + table_, rt::StoreFault::CannotRead);
      return false;
    }
    Use use(st);
    rows_.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows_.push_back(sqlite3_column_int64(st, 0));
    if (rc != SQLITE_DONE) {
      err = failure("cannot read table " + table_, rt::StoreFault::CannotRead);
      return false;
    }
    return true;
  }

  // Whether the files at the database's path are still the ones this connection has open (see
  // PathGuard). Moved away, removed, replaced or written over, what the connection writes would
  // land in a file nobody reads again, or mix two files' pages.
  //
  // A read in the same use as a check that passed (TableStore::UseScope: the re-read right after a
  // store, microseconds later, with nothing of the program's between) takes that check's answer:
  // each check costs the three files' status, a good part of a commit's time. A store always
  // checks, before and after its commit.
  bool stillThere(rt::StoreError& err, bool reading = false) const {
    if (view_ && db_) return true;  // the view looks at the file itself
    if (reading && checkedInUse_ && guard_ && db_ && !guard_->severed()) return true;
    if (guard_ && db_) {
      switch (guard_->check(err)) {
        case PathCheck::Same:
          checkedInUse_ = uses_ > 0;
          return true;
        case PathCheck::CannotTell:
        case PathCheck::Severed:  // err says why
          return false;
      }
    }
    err = guard_ && !guard_->why().message.empty()
              ? guard_->why()
              : rt::StoreError{rt::StoreFault::MovedAway, "数据库文件已被移走或删除：" + path_};
    return false;
  }

  // The failure of the last call on this connection (errOf). A statement SQLite could not prepare
  // for a name it does not know reads as a table the database lacks, or one of the fields written.
  rt::StoreError failure(const std::string& what, rt::StoreFault otherwise, const rt::Record* fields = nullptr) const {
    rt::StoreError e = errOf(db_, what, otherwise);
    if (sqlite3_errcode(db_) != SQLITE_ERROR) return e;
    auto has = [this](const char* field) {
      return sqlite3_table_column_metadata(db_, nullptr, table_.c_str(), field, nullptr, nullptr, nullptr, nullptr,
                                           nullptr) == SQLITE_OK;
    };
    // An empty file reads as a database without tables: it is no database of the program's.
    struct stat file {};
    if (!has(nullptr) && ::stat(path_.c_str(), &file) == 0 && file.st_size == 0) {
      e.fault = rt::StoreFault::Damaged;
    } else if (!has(nullptr)) {
      e.fault = rt::StoreFault::NoTable;
    } else if (fields) {
      for (const auto& kv : *fields)
        if (!has(kv.first.c_str())) e.fault = rt::StoreFault::NoField;
    }
    return e;
  }

  sqlite3* db_;
  std::string path_;
  std::string table_;
  std::shared_ptr<PathGuard> guard_;
  std::unique_ptr<ReadOnlyView> view_;
  std::weak_ptr<LostWrites> sink_;
  int uses_ = 0;
  mutable bool checkedInUse_ = false;
  std::vector<sqlite3_int64> rows_;
  Stmt rowids_, record_;
  std::map<std::string, Stmt> columns_, updates_;  // by their SQL
};

// A connection to the database at the path, its wait for another program's lock set; null with err.
sqlite3* openConnection(const std::string& dbPath, int busyMs, rt::StoreError& err) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    err = db ? errOf(db, "cannot open " + dbPath, rt::StoreFault::CannotOpen)
             : rt::StoreError{rt::StoreFault::CannotOpen, "cannot open " + dbPath};
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyMs);
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  return db;
}

}  // namespace

bool diskFull(sqlite3* db) {
  const int code = sqlite3_errcode(db);
  if (code == SQLITE_FULL) return true;
  // SQLite keeps the system's error of an I/O error and of a file it could not open.
  const int system = sqlite3_system_errno(db);
  return (code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && (system == ENOSPC || system == EDQUOT);
}

bool walRefused(sqlite3* db) {
  // A folder that cannot be written refuses the log's files themselves, not shared memory: no
  // rollback journal can be made there either. A full disk has no room for the index, nor for a
  // rollback journal.
  const char* name = sqlite3_db_filename(db, "main");
  if (!folderWritable(name ? name : "") || diskFull(db)) return false;
  switch (sqlite3_extended_errcode(db)) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMLOCK:
      return true;
    case SQLITE_CANTOPEN: {
      // A file system with no shared memory at all: SQLite will not open a log there. The file's
      // header says whether it is in WAL mode (its read and write versions 2), read through the
      // connection's own descriptor (another one's close would drop this process's locks).
      sqlite3_file* f = nullptr;
      unsigned char versions[2] = {0, 0};
      return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods &&
             f->pMethods->xRead(f, versions, 2, 18) == SQLITE_OK && versions[0] == 2 && versions[1] == 2;
    }
    default:
      return false;
  }
}

bool switchToRollbackJournal(const std::string& path, rt::StoreError& err, bool& writable) {
  writable = false;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  // Exclusive before the first read: SQLite then never asks the file system for shared memory.
  ok = ok && sqlite3_busy_timeout(db, 200) == SQLITE_OK &&
       sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  std::string mode;
  sqlite3_stmt* st = nullptr;
  if (ok && sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (mode != "delete") {
    err = db ? errOf(db, "cannot switch " + path + " to a rollback journal", rt::StoreFault::IoError)
             : rt::StoreError{rt::StoreFault::CannotOpen, "cannot open " + path};
    if (err.fault == rt::StoreFault::Other) err.fault = rt::StoreFault::IoError;
  } else {
    // A store writes a page, and the rollback journal is made then: a write of the file's own
    // user version, rolled back, shows whether it can be made here.
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    writable = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    if (!writable) err = errOf(db, "cannot store into " + path + " with a rollback journal", rt::StoreFault::IoError);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
  // The index file the refused connection made: empty, and of no use to anyone now.
  std::error_code ec;
  if (mode == "delete" && std::filesystem::is_regular_file(path + "-shm", ec) &&
      std::filesystem::file_size(path + "-shm", ec) == 0)
    std::filesystem::remove(path + "-shm", ec);
  return mode == "delete";
}

bool folderWritable(const std::string& path) {
  if (path.empty()) return true;  // nothing known: nothing claimed
  const std::string::size_type slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // As the running user (its effective ids), and a read-only mount says so too.
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0;
}

std::pair<std::string, std::string> noWalNotice(bool canStore) {
  const std::string why =
      "内容文件夹所在的磁盘（例如经 FUSE 挂载的 FAT 磁盘、网络共享文件夹）不能给数据库的预写日志（WAL）"
      "提供共享内存，数据库无法以这种方式打开。\n";
  if (canStore)
    return {"数据库已改用回滚日志", why + "数据库已改用回滚日志方式：比赛照常进行，成绩照常存入，只是每次存入稍慢。"};
  return {"成绩无法存入数据库", why +
                                    "数据库也无法改用回滚日志方式（文件夹中不能建立回滚日志文件）：成绩无法存入数据库。"
                                    "比赛仍可进行，判分后尚未存入的成绩列在各画面的提示行中，程序每秒重试存入；"
                                    "请把程序文件夹放到本机磁盘上再启动程序。"};
}

namespace {

// The table opened for reading only (ReadOnlyView), where it cannot be opened for writing: `err`
// says why it cannot be written, and stays its failure. Null when it cannot be read either.
std::unique_ptr<rt::TableStore> openForReading(const std::string& dbPath, const std::string& table, int busyMs,
                                               const std::weak_ptr<LostWrites>& sink, rt::StoreError& err) {
  // Stores fail as the folder's or the full disk's fault, or else as the database's that cannot be
  // written.
  if (err.fault != rt::StoreFault::FolderReadOnly && err.fault != rt::StoreFault::DiskFull)
    err.fault = rt::StoreFault::CannotStore;
  auto view = std::make_unique<ReadOnlyView>(dbPath, err, busyMs);
  rt::StoreError readErr;
  sqlite3* db = view->open(readErr);
  if (!db) {
    err.message += "; " + readErr.message;
    return nullptr;
  }
  auto t = std::make_unique<SqliteTable>(db, dbPath, table, std::move(view), sink);
  if (!t->attach({}, readErr)) {
    err.message += "; " + readErr.message;
    return nullptr;
  }
  return t;
}

}  // namespace

std::unique_ptr<rt::TableStore> SqliteStoreFactory::open(const std::string& dbPath, const std::string& table,
                                                         rt::StoreError& err) {
  // Missing only when nothing is there: a path that cannot be reached now, or something there that
  // is no file, cannot be opened.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(dbPath, ec);
  if (dbPath.empty() || st.type() == std::filesystem::file_type::not_found) {
    err = {rt::StoreFault::Missing, "database missing: " + dbPath};
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(st)) {
    err = {rt::StoreFault::CannotOpen,
           "数据库文件无法访问：" + dbPath + "（" + (ec ? ec.message() : "不是文件") + "）"};
    return nullptr;
  }
  // A log that a killed run of this program left for the file that lay here before is not
  // applied to this one.
  if (!PathGuard::inUse(dbPath))
    if (std::string told = setAsideForeignLog(dbPath); !told.empty() && *notice_)
      (*notice_)("数据库日志文件已另存", told);
  for (bool switched = false;; switched = true) {
    sqlite3* db = openConnection(dbPath, busyMs_, err);
    if (!db) return nullptr;
    auto t = std::make_unique<SqliteTable>(db, dbPath, table);
    // Checks the files at the path before each later use; reading the table also rejects files
    // that are not SQLite databases.
    if (t->attach(lost_, err)) return t;
    const bool refused = !switched && walRefused(db);
    t.reset();
    // A folder that cannot be written, a full disk: what the database holds is shown, and nothing
    // is stored.
    if (err.fault == rt::StoreFault::FolderReadOnly || err.fault == rt::StoreFault::DiskFull)
      return openForReading(dbPath, table, busyMs_, lost_, err);
    // A database in WAL mode where its log cannot work: once switched to a rollback journal it
    // opens here, and so does every later connection.
    if (!refused) return nullptr;
    bool writable = false;
    const bool done = switchToRollbackJournal(dbPath, err, writable);
    if (!toldNoWal_ && *notice_) {
      auto [title, text] = noWalNotice(done && writable);
      (*notice_)(title, text);
    }
    toldNoWal_ = true;
    // Where no rollback journal can be made either, the database is only read.
    if (!done || !writable) return openForReading(dbPath, table, busyMs_, lost_, err);
  }
}

}  // namespace platform
