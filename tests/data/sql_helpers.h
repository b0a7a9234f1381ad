// Direct SQLite access for checking what the program stored, bypassing its data sources.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/app.h"

// Services of a test program that only needs data sources.
inline rt::Services servicesWith(rt::StoreFactory& stores) {
  rt::Services s;
  s.stores = &stores;
  return s;
}

using Rows = std::vector<std::vector<std::string>>;

// Runs one statement on its own connection and returns every row as text (NULL as "<null>").
inline Rows query(const std::string& db, const std::string& sql, const std::vector<std::string>& params = {}) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(h);
    throw std::runtime_error("cannot open " + db);
  }
  sqlite3_busy_timeout(h, 1000);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::string e = sqlite3_errmsg(h);
    sqlite3_close_v2(h);
    throw std::runtime_error(e + " in " + sql);
  }
  for (std::size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
  Rows rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      auto t = sqlite3_column_text(st, c);
      row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
    }
    rows.push_back(std::move(row));
  }
  std::string e = sqlite3_errmsg(h);
  sqlite3_finalize(st);
  sqlite3_close_v2(h);
  if (rc != SQLITE_DONE) throw std::runtime_error(e + " in " + sql);
  return rows;
}

// The one value of a one-row, one-column query.
inline std::string scalar(const std::string& db, const std::string& sql, const std::vector<std::string>& params = {}) {
  Rows r = query(db, sql, params);
  if (r.size() != 1 || r[0].size() != 1) throw std::runtime_error("not one value: " + sql);
  return r[0][0];
}
