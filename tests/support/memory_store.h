// In-memory tables for tests that need data sources without a database file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/datasource.h"

namespace testsupport {

class MemoryStores : public rt::StoreFactory {
 public:
  // tables[db][table] = rows
  std::map<std::string, std::map<std::string, std::vector<rt::Record>>> tables;
  bool failWrites = false;
  rt::StoreFault writeFault = rt::StoreFault::DiskFull;  // of a failed write
  // The tables read and store nothing, as a folder that cannot be written has them.
  bool readOnly = false;
  int writes = 0;

  std::unique_ptr<rt::TableStore> open(const std::string& db, const std::string& table, rt::StoreError& err) override;
};

}  // namespace testsupport
