// A database in a folder the running user may read but not write (root's folder, the program run
// as an ordinary user in a process of its own), its file writable or not, in WAL mode or with a
// rollback journal: the table is read, every store is refused as the folder's fault and never
// reported as stored, nothing is made in the folder, and what another program (root, in the test's
// own process) changes meanwhile is read, in place or through a log it keeps open beside the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite_store.h"
#include "support/temp_dir.h"
#include "table_files.h"

namespace fs = std::filesystem;
using namespace tablefiles;

namespace {

// The files in the folder that are not root's (made by the ordinary user).
std::vector<std::string> notRoots(const std::string& dir) {
  std::vector<std::string> out;
  struct stat st {};
  for (const auto& e : fs::directory_iterator(dir))
    if (::stat(e.path().c_str(), &st) != 0 || st.st_uid != 0) out.push_back(e.path().filename());
  return out;
}

// The ordinary user's part: exits with the number of the step that went wrong, 0 when none did.
// Between steps it waits for the other program's change (a byte on `in`, after one on `out`).
int readOnlyUser(const std::string& db, int in, int out) {
  const uid_t nobody = 65534;
  if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) return 10;
  platform::SqliteStoreFactory stores;
  rt::StoreError err;
  auto t = stores.open(db, "t", err);
  if (!t) return 11;
  if (readThrough(*t, 0) != "100" || t->rowCount() != 8) return 12;
  if (t->readOnlyBecause().fault != rt::StoreFault::FolderReadOnly) return 13;
  err = {};
  if (t->write(1, {{"v", "110"}}, err) || err.fault != rt::StoreFault::FolderReadOnly) return 14;
  char c = 0;
  for (const char* expected : {"120", "130"}) {
    if (::write(out, "1", 1) != 1 || ::read(in, &c, 1) != 1) return 15;
    if (!t->refresh(err) || readThrough(*t, 0) != expected) return expected[1] == '2' ? 16 : 17;
  }
  // A second table of the same file, opened while another program's log lies beside it.
  auto second = stores.open(db, "t", err);
  if (!second || readThrough(*second, 0) != "130") return 18;
  return 0;
}

}  // namespace

TEST(ReadOnlyFolder, TheTableIsReadAndEveryStoreIsRefusedAsTheFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run its program part as another user";
  struct Case {
    const char* mode;
    mode_t file;
  };
  for (const Case& c : {Case{"WAL", 0666}, Case{"WAL", 0644}, Case{"DELETE", 0666}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.file));
    TempDir dir;
    const std::string folder = dir.file("content"), db = folder + "/cj.mdb";
    fs::create_directories(folder);
    makeDb(db, c.mode);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(db.c_str(), c.file), 0);
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(readOnlyUser(db, toChild[0], toParent[1]));
    ::close(toParent[1]);
    ::close(toChild[0]);
    auto step = [&] {
      char b = 0;
      return ::read(toParent[0], &b, 1) == 1;
    };
    sqlite3* keeper = nullptr;
    if (step()) {
      // Changed and closed: the file itself holds it (checkpointed, or written in place).
      exec(db, "UPDATE t SET v = '120' WHERE rowid = 1");
      EXPECT_EQ(::write(toChild[1], "g", 1), 1);
      if (step()) {
        // Changed by a connection that stays open: in WAL mode the change lies in its log.
        sqlite3_open(db.c_str(), &keeper);
        EXPECT_EQ(sqlite3_exec(keeper, "UPDATE t SET v = '130' WHERE rowid = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(::write(toChild[1], "g", 1), 1);
      }
    }
    ::close(toChild[1]);
    ::close(toParent[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    sqlite3_close(keeper);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no ordinary user, 11: not opened, 12: not read, 13: not told as the folder's, 14: a store not "
           "refused as the folder's, 16: the change in place not read, 17: the change in the log not read, 18: "
           "not opened beside another program's log";
    EXPECT_EQ(value(db, 1), "100");
    EXPECT_EQ(notRoots(folder), std::vector<std::string>{});
  }
}
