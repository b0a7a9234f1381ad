#include "platform/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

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

std::string errOf(sqlite3* db, const std::string& what) { return what + ": " + sqlite3_errmsg(db); }

// Which file a path names now (device and inode); false when there is none.
bool identify(const std::string& path, dev_t& dev, ino_t& ino) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  dev = st.st_dev;
  ino = st.st_ino;
  return true;
}

class SqliteTable : public rt::TableStore {
 public:
  SqliteTable(sqlite3* db, std::string path, std::string table)
      : db_(db), path_(std::move(path)), table_(std::move(table)) {}
  ~SqliteTable() override { sqlite3_close_v2(db_); }

  // The file the connection was opened on, as found at its path just before.
  bool pin(std::string& err) {
    if (identify(path_, dev_, ino_)) return true;
    err = "database missing: " + path_;
    return false;
  }

  bool refresh(std::string& err) override {
    if (!stillThere(err)) return false;
    sqlite3_stmt* st = rowids_.get(db_, "SELECT rowid FROM " + quoteIdent(table_) + " ORDER BY rowid");
    if (!st) {
      err = errOf(db_, "cannot read table " + table_);
      return false;
    }
    Use use(st);
    rows_.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows_.push_back(sqlite3_column_int64(st, 0));
    if (rc != SQLITE_DONE) {
      err = errOf(db_, "cannot read table " + table_);
      return false;
    }
    return true;
  }

  std::size_t rowCount() const override { return rows_.size(); }

  bool column(const std::string& field, std::vector<std::string>& out, std::string& err) override {
    if (!stillThere(err)) return false;
    // Only a field the table has: SQLite would read an unknown quoted name as a text constant.
    if (sqlite3_table_column_metadata(db_, nullptr, table_.c_str(), field.c_str(), nullptr, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK) {
      err = "the table " + table_ + " has no field " + field;
      return false;
    }
    const std::string sql = "SELECT rowid, " + quoteIdent(field) + " FROM " + quoteIdent(table_) + " ORDER BY rowid";
    sqlite3_stmt* st = columns_[sql].get(db_, sql);
    if (!st) {
      err = errOf(db_, "cannot read table " + table_);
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
      err = errOf(db_, "cannot read table " + table_);
      return false;
    }
    return true;
  }

  bool read(std::size_t row, rt::Record& out, std::string& err) override {
    if (!stillThere(err)) return false;
    if (row >= rows_.size()) {
      err = "no such record";
      return false;
    }
    sqlite3_stmt* st = record_.get(db_, "SELECT * FROM " + quoteIdent(table_) + " WHERE rowid = ?");
    if (!st) {
      err = errOf(db_, "cannot read table " + table_);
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
      err = "the record of " + table_ + " was deleted";
      return false;
    }
    err = errOf(db_, "cannot read table " + table_);
    return false;
  }

  bool write(std::size_t row, const rt::Record& changes, std::string& err) override {
    if (changes.empty()) return true;
    if (row >= rows_.size()) {
      err = "no record to store into";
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
      err = errOf(db_, "cannot store into " + table_);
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
      if (!ok) err = gone ? "the record of " + table_ + " was deleted" : errOf(db_, "cannot store into " + table_);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (ok) err = errOf(db_, "cannot store into " + table_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  bool detached() const override {
    std::string err;
    return !stillThere(err);
  }

 private:
  // Whether the file at the database's path is still the one this connection has open. Moved
  // away, removed or replaced by another file (another database moved over it, a text saved in
  // its place), what the connection writes would land in a file nobody reads again.
  bool stillThere(std::string& err) const {
    dev_t dev{};
    ino_t ino{};
    if (!identify(path_, dev, ino)) {
      err = "数据库文件已被移走或删除：" + path_;
      return false;
    }
    if (dev != dev_ || ino != ino_) {
      err = "数据库文件已被另一个文件替换：" + path_;
      return false;
    }
    return true;
  }

  sqlite3* db_;
  std::string path_;
  dev_t dev_{};
  ino_t ino_{};
  std::string table_;
  std::vector<sqlite3_int64> rows_;
  Stmt rowids_, record_;
  std::map<std::string, Stmt> columns_, updates_;  // by their SQL
};

}  // namespace

std::unique_ptr<rt::TableStore> SqliteStoreFactory::open(const std::string& dbPath, const std::string& table,
                                                         std::string& err) {
  std::error_code ec;
  if (dbPath.empty() || !std::filesystem::is_regular_file(dbPath, ec)) {
    err = "database missing: " + dbPath;
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    err = db ? errOf(db, "cannot open " + dbPath) : "cannot open " + dbPath;
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyMs_);
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  auto t = std::make_unique<SqliteTable>(db, dbPath, table);
  // The file at the path as the connection opened it: each later use checks it is still there.
  if (!t->pin(err)) return nullptr;
  // Probing the table also rejects files that are not SQLite databases.
  if (!t->refresh(err)) return nullptr;
  return t;
}

}  // namespace platform
