// Data sources over SQLite: one connection per open table, one transaction per write, full
// durability (the commit is on disk when write() returns). A missing database file is never
// created here, and a file that is not a usable database is never touched. Each use first checks
// that the files at the database's path (the database and its side files) are still the ones the
// connections opened; when not, every connection to that path is closed (see sqlite_store.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datasource.h"

namespace platform {

// Changes this program stored into a database file that has since left its path (moved away,
// removed, replaced, written over): they are not in the file now at the path.
using LostWrites = std::function<void(const std::vector<rt::UnsavedChange>&)>;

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

 private:
  int busyMs_;
  std::shared_ptr<LostWrites> lost_ = std::make_shared<LostWrites>();
};

// Quotes an identifier for SQL ("01" -> "\"01\"").
std::string quoteIdent(const std::string& name);

}  // namespace platform
