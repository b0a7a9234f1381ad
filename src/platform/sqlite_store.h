// Data sources over SQLite: one connection per open table, one transaction per write, full
// durability (the commit is on disk when write() returns). A missing database file is never
// created here, and a file that is not a usable database is never touched. Each use first checks
// that the file at the database's path is still the one the connections store into; when not,
// every connection to that path is closed (path_guard.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/path_guard.h"
#include "platform/sql_ident.h"
#include "runtime/datasource.h"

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
  // Where a sentence goes that the operator must read about a database's files (a log left by a
  // killed run set aside at the next start).
  void onNotice(std::function<void(const std::string&)> f) { *notice_ = std::move(f); }

 private:
  int busyMs_;
  std::shared_ptr<LostWrites> lost_ = std::make_shared<LostWrites>();
  std::shared_ptr<std::function<void(const std::string&)>> notice_ =
      std::make_shared<std::function<void(const std::string&)>>();
};

}  // namespace platform
