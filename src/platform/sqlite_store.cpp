#include "platform/sqlite_store.h"

#include <sqlite3.h>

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
    case SQLITE_FULL:
      e.fault = rt::StoreFault::DiskFull;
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
  return e;
}

class SqliteTable : public rt::TableStore, public GuardedConnection {
 public:
  SqliteTable(sqlite3* db, std::string path, std::string table)
      : db_(db), path_(std::move(path)), table_(std::move(table)) {}
  ~SqliteTable() override {
    if (guard_) guard_->leave(this);
    close(false);
  }

  // Joins the guard of the path: the first connection pins the files after its first read has
  // opened the log, a later one is checked against them.
  bool attach(const std::weak_ptr<LostWrites>& sink, rt::StoreError& err) {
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
    if (!stillThere(err, true)) return false;
    return readRows(err);
  }

  std::size_t rowCount() const override { return rows_.size(); }

  bool column(const std::string& field, std::vector<std::string>& out, rt::StoreError& err) override {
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

  bool read(std::size_t row, rt::Record& out, rt::StoreError& err) override {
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

  bool write(std::size_t row, const rt::Record& changes, rt::StoreError& err) override {
    if (changes.empty()) return true;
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

  void beginUse() override { ++uses_; }
  void endUse() override {
    if (uses_ > 0 && --uses_ == 0) checkedInUse_ = false;
  }

  // Closed for good: the file at the path is no longer the one this connection opened. (A path
  // that cannot be reached for now, or a lock, fails a use without closing anything.)
  bool detached() const override {
    rt::StoreError err;
    return !stillThere(err) && (!db_ || !guard_ || guard_->severed());
  }

 private:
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
    if (!has(nullptr)) {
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

bool walRefused(sqlite3* db) {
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

bool switchToRollbackJournal(const std::string& path, rt::StoreError& err) {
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
  }
  sqlite3_close_v2(db);
  // The index file the refused connection made: empty, and of no use to anyone now.
  std::error_code ec;
  if (mode == "delete" && std::filesystem::is_regular_file(path + "-shm", ec) &&
      std::filesystem::file_size(path + "-shm", ec) == 0)
    std::filesystem::remove(path + "-shm", ec);
  return mode == "delete";
}

std::pair<std::string, std::string> noWalNotice() {
  return {"数据库已改用回滚日志",
          "内容文件夹所在的磁盘（例如经 FUSE 挂载的 FAT 磁盘、网络共享文件夹）不能给数据库的预写日志（WAL）"
          "提供共享内存，数据库无法以这种方式打开。\n"
          "数据库已改用回滚日志方式：比赛照常进行，成绩照常存入，只是每次存入稍慢。"};
}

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
    // A database in WAL mode where its log cannot work: once switched to a rollback journal it
    // opens here, and so does every later connection.
    if (switched || !walRefused(db)) return nullptr;
    t.reset();
    if (!switchToRollbackJournal(dbPath, err)) return nullptr;
    if (!toldNoWal_ && *notice_) {
      auto [title, text] = noWalNotice();
      (*notice_)(title, text);
    }
    toldNoWal_ = true;
  }
}

}  // namespace platform
