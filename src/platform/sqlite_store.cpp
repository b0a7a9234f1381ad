#include "platform/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace platform {

std::string quoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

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

// A file as its path finds it now: which file (device and inode) and what it last became (size
// and modification time). Not present when nothing is there.
struct FileAt {
  bool present = false;
  dev_t dev{};
  ino_t ino{};
  off_t size = 0;
  timespec mtime{};
  bool sameFile(const FileAt& o) const { return present == o.present && (!present || (dev == o.dev && ino == o.ino)); }
  bool sameContent(const FileAt& o) const {
    return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

FileAt fileAt(const std::string& path) {
  FileAt f;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return f;
  f.present = true;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = st.st_size;
  f.mtime = st.st_mtim;
  return f;
}

class SqliteTable;
using Header = std::array<char, 100>;

// The database file behind one path, shared by every connection this process has open on it,
// and its side files (the write-ahead log "-wal" and its index "-shm"). SQLite finds the side
// files by name only: a log left at the path by another file is read as this file's pages, and a
// file put in place of the database is written to. So before every use the guard compares the
// files at the path with the ones pinned when the first connection opened (or after this
// program's own last commit, which may have checkpointed): the database's device, inode, size,
// modification time and header, and the side files' device and inode.
//
// When they differ, every connection to the path is closed at once (never by SQLite's own close,
// which checkpoints into whatever file it has open and deletes the side files by name):
// - the database moved away, removed or replaced by another file: the log is checkpointed into
//   the file the connections have open (a database moved elsewhere is then complete), and the
//   side files at the path that are this program's own are removed, so they meet no other file;
// - the database written over in place (a copy, a truncation, a text): nothing is checkpointed
//   into it (the log holds the old file's pages); the program's own log is set aside (renamed to
//   "<name>.stale-PID") and its index removed;
// - the side files removed or replaced while the database stayed: the log the connections still
//   have open is checkpointed into the database, and side files that are not the program's own
//   are set aside (renamed to "<name>.stale-PID"), as no log of another file may meet it.
// Whatever this program stored through the path's connections and is not sure to be in the file
// now at the path (everything, unless the checkpoint into that very file succeeded) is handed to
// the factory's lost-writes callback: the program keeps it among its unsaved changes. A closed
// connection reports every later use as failed (TableStore::detached).
class PathGuard {
 public:
  explicit PathGuard(std::string path) : path_(std::move(path)) {}

  // The guard of a path: the one its open connections share, after checking the files; a new
  // one when none is open or the files changed.
  static std::shared_ptr<PathGuard> of(const std::string& path) {
    auto& all = registry();
    auto it = all.find(path);
    if (it != all.end()) {
      if (auto g = it->second.lock()) {
        rt::StoreError err;
        if (g->check(err)) return g;
      }
      all.erase(path);
    }
    auto g = std::make_shared<PathGuard>(path);
    all[path] = g;
    return g;
  }

  bool pinned() const { return pinned_; }
  void join(SqliteTable* t, const std::weak_ptr<LostWrites>& sink) {
    tables_.push_back(t);
    if (sink_.expired()) sink_ = sink;
  }
  // Called as a connection closes: the last one closes by SQLite's own close (a checkpoint into
  // the file and the side files removed) only while the files at the path are still its own.
  void leave(SqliteTable* t);

  // Takes the files now at the path as this guard's own (the first connection, or right after
  // this program's own commit, whose checkpoint may have changed the database file).
  void pin();
  // Whether the files at the path are still the pinned ones; when not, every connection is
  // closed (see above) and err says what happened. A closed guard stays closed. Without
  // `content`, only which files lie at the path counts (right after this program's own commit,
  // whose checkpoint may have written the database).
  bool check(rt::StoreError& err, bool content = true);
  // What was stored through this path's connections since the pin of the first one: the
  // program's changes that are in the file at the path as long as it stays the same file.
  void stored(const std::string& table, std::size_t row, const rt::Record& fields) {
    for (auto& [field, value] : fields) written_[{table, row}][field] = value;
  }
  const rt::StoreError& why() const { return why_; }
  bool severed() const { return severed_; }

 private:
  enum class Change { Moved, Overwritten, SideFiles };
  static std::map<std::string, std::weak_ptr<PathGuard>>& registry() {
    static std::map<std::string, std::weak_ptr<PathGuard>> all;
    return all;
  }
  bool readHeader(Header& h) const;
  void sever(Change how, rt::StoreError why);

  std::string path_;
  std::vector<SqliteTable*> tables_;
  std::weak_ptr<LostWrites> sink_;
  bool pinned_ = false, severed_ = false;
  FileAt db_, wal_, shm_;
  Header header_{};
  rt::StoreError why_;
  std::map<std::pair<std::string, std::size_t>, rt::Record> written_;
};

class SqliteTable : public rt::TableStore {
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

  sqlite3* db() const { return db_; }

  // The log is checkpointed here, as SQLite's automatic checkpoint would (at 1000 pages), so that
  // a write knows whether its commit changed the database file.
  void watchCheckpoints() {
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3* db, const char* name, int pages) {
          if (pages >= kCheckpointPages) {
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            static_cast<SqliteTable*>(self)->checkpointed_ = true;
          }
          return SQLITE_OK;
        },
        this);
  }
  static constexpr int kCheckpointPages = 1000;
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
    if (!stillThere(err)) return false;
    return readRows(err);
  }

  std::size_t rowCount() const override { return rows_.size(); }

  bool column(const std::string& field, std::vector<std::string>& out, rt::StoreError& err) override {
    if (!stillThere(err)) return false;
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
    if (!stillThere(err)) return false;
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
    checkpointed_ = false;
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
      // Durable in the file at the path only if that is still the file committed into: a file
      // that took its place meanwhile did not get the change, which stays pending. The
      // database's own content changed only if this commit checkpointed.
      if (!guard_->check(err, !checkpointed_)) return false;
      guard_->pin();
      guard_->stored(table_, row, changes);
      return true;
    }
    if (ok) err = failure("cannot store into " + table_, rt::StoreFault::CannotStore);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  bool detached() const override {
    rt::StoreError err;
    return !stillThere(err);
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
  bool stillThere(rt::StoreError& err) const {
    if (guard_ && db_ && guard_->check(err)) return true;
    if (err.message.empty())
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
  bool checkpointed_ = false;
  std::vector<sqlite3_int64> rows_;
  Stmt rowids_, record_;
  std::map<std::string, Stmt> columns_, updates_;  // by their SQL
};

void PathGuard::leave(SqliteTable* t) {
  std::erase(tables_, t);
  if (severed_ || !tables_.empty() || !t->db()) return;
  tables_.push_back(t);
  rt::StoreError err;
  const bool same = check(err);
  std::erase(tables_, t);
  if (same) registry().erase(path_);
}

bool PathGuard::readHeader(Header& h) const {
  h.fill(0);
  for (SqliteTable* t : tables_) {
    sqlite3_file* f = nullptr;
    if (!t->db() || sqlite3_file_control(t->db(), "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
      continue;
    // Read through the connection's own descriptor: opening and closing another descriptor on
    // the file would drop the process's locks on it.
    const int rc = f->pMethods->xRead(f, h.data(), static_cast<int>(h.size()), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
  }
  return false;
}

void PathGuard::pin() {
  db_ = fileAt(path_);
  wal_ = fileAt(path_ + "-wal");
  shm_ = fileAt(path_ + "-shm");
  readHeader(header_);
  pinned_ = true;
}

bool PathGuard::check(rt::StoreError& err, bool content) {
  if (severed_) {
    err = why_;
    return false;
  }
  if (!pinned_) return true;
  const FileAt db = fileAt(path_);
  if (!db.present) {
    sever(Change::Moved, {rt::StoreFault::MovedAway, "数据库文件已被移走或删除：" + path_});
  } else if (!db.sameFile(db_)) {
    sever(Change::Moved, {rt::StoreFault::Replaced, "数据库文件已被另一个文件替换：" + path_});
  } else {
    Header now{};
    if (content && (!db.sameContent(db_) || !readHeader(now) || now != header_))
      sever(Change::Overwritten, {rt::StoreFault::Rewritten, "数据库文件已被另一个文件改写：" + path_});
    else if (!fileAt(path_ + "-wal").sameFile(wal_) || !fileAt(path_ + "-shm").sameFile(shm_))
      sever(Change::SideFiles, {rt::StoreFault::SideFiles, "数据库的附属文件（-wal、-shm）已被移走或替换：" + path_});
  }
  if (severed_) err = why_;
  return !severed_;
}

void PathGuard::sever(Change how, rt::StoreError why) {
  severed_ = true;
  why_ = std::move(why);
  auto& all = registry();
  if (auto it = all.find(path_); it != all.end() && it->second.lock().get() == this) all.erase(it);
  // The log the connections have open goes into the file they have open, unless that file was
  // written over in place. Only when that file is the one at the path is nothing lost there.
  bool complete = false;
  if (how != Change::Overwritten && !tables_.empty() && tables_.front()->db()) {
    int log = -1, done = -1;
    sqlite3* db = tables_.front()->db();
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
    if (rc != SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    complete = how == Change::SideFiles && rc == SQLITE_OK && log == done;
  }
  for (SqliteTable* t : tables_) t->close(true);
  tables_.clear();
  // The side files at the path: the program's own go (no other file may read them); others stay
  // for the file that came with them, unless the database is still this program's own file.
  for (auto [side, pinned] : {std::pair{path_ + "-wal", wal_}, std::pair{path_ + "-shm", shm_}}) {
    const FileAt now = fileAt(side);
    if (!now.present) continue;
    const std::string aside = side + ".stale-" + std::to_string(::getpid());
    if (pinned.present && now.sameFile(pinned)) {
      // The log of a file written over was not checkpointed anywhere: it is set aside, not lost.
      if (how != Change::Overwritten || side.ends_with("-shm") || std::rename(side.c_str(), aside.c_str()) != 0)
        ::unlink(side.c_str());
    } else if (how == Change::SideFiles) {
      if (std::rename(side.c_str(), aside.c_str()) != 0) ::unlink(side.c_str());
    }
  }
  if (complete) written_.clear();
  std::vector<rt::UnsavedChange> lost;
  for (auto& [where, fields] : written_) lost.push_back({path_, where.first, where.second, fields});
  written_.clear();
  if (auto sink = sink_.lock(); sink && *sink && !lost.empty()) (*sink)(lost);
}

}  // namespace

std::unique_ptr<rt::TableStore> SqliteStoreFactory::open(const std::string& dbPath, const std::string& table,
                                                         rt::StoreError& err) {
  std::error_code ec;
  if (dbPath.empty() || !std::filesystem::is_regular_file(dbPath, ec)) {
    err = {rt::StoreFault::Missing, "database missing: " + dbPath};
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    err = db ? errOf(db, "cannot open " + dbPath, rt::StoreFault::CannotOpen)
             : rt::StoreError{rt::StoreFault::CannotOpen, "cannot open " + dbPath};
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyMs_);
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  auto t = std::make_unique<SqliteTable>(db, dbPath, table);
  t->watchCheckpoints();
  // Checks the files at the path before each later use; reading the table also rejects files
  // that are not SQLite databases.
  if (!t->attach(lost_, err)) return nullptr;
  return t;
}

}  // namespace platform
