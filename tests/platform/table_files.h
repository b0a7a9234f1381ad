// Database files of the platform tests' own: a table "t" made, written and read without the
// program's store, and read through it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "runtime/datasource.h"

namespace tablefiles {

inline void exec(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  char* msg = nullptr;
  ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "") << " in " << sql;
  sqlite3_close(h);
}

// A table "t" of eight rows whose v is "100", in WAL mode unless told otherwise.
inline void makeDb(const std::string& db, const char* mode = "WAL") {
  exec(db, std::string("PRAGMA journal_mode = ") + mode +
               "; CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('100'), ('100'), ('100'), ('100'), ('100'), ('100'), "
               "('100'), ('100');");
}

inline std::string value(const std::string& db, int row) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out = "(unreadable)";
  const std::string sql = "SELECT v FROM t WHERE rowid = " + std::to_string(row + 1);
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

// Row `row`'s v as the program's table reads it.
inline std::string readThrough(rt::TableStore& t, int row) {
  rt::Record r;
  rt::StoreError err;
  if (!t.read(static_cast<std::size_t>(row), r, err)) return "(unreadable: " + err.message + ")";
  return r["v"];
}

}  // namespace tablefiles
