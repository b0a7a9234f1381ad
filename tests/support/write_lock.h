// Another program's connection to a database holding its lock until released: a writer's lock
// (readers still read) or an exclusive one (nobody reads either).
#pragma once

#include <sqlite3.h>

#include <string>

namespace testsupport {

class WriteLock {
 public:
  enum Kind { Writer, Exclusive };
  explicit WriteLock(const std::string& db, Kind kind = Exclusive) {
    sqlite3_open_v2(db.c_str(), &h_, SQLITE_OPEN_READWRITE, nullptr);
    const char* begin = kind == Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
    ok_ = sqlite3_exec(h_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() {
    release();
    sqlite3_close_v2(h_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return ok_; }
  void release() {
    if (ok_) sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
    ok_ = false;
  }

 private:
  sqlite3* h_ = nullptr;
  bool ok_ = false;
};

}  // namespace testsupport
