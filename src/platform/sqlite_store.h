// Data sources over SQLite: one connection per open table, one transaction per write, full
// durability (the commit is on disk when write() returns). A missing database file is never
// created here, and a file that is not a usable database is never touched.
#pragma once

#include <string>

#include "runtime/datasource.h"

namespace platform {

class SqliteStoreFactory : public rt::StoreFactory {
 public:
  // busyMs: how long a write waits for another process's lock before it reports failure. The
  // program writes on the GUI thread, so the wait is a few milliseconds: a write that fails stays
  // pending and the next save, a second later, tries again.
  explicit SqliteStoreFactory(int busyMs = kGuiBusyMs) : busyMs_(busyMs) {}
  static constexpr int kGuiBusyMs = 2;
  std::unique_ptr<rt::TableStore> open(const std::string& dbPath, const std::string& table, std::string& err) override;

 private:
  int busyMs_;
};

// Quotes an identifier for SQL ("01" -> "\"01\"").
std::string quoteIdent(const std::string& name);

}  // namespace platform
