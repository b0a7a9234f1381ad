// The guard of a database's path on real files, with real second processes: another program's
// ordinary SQLite work on the very file the program stores into (commits, checkpoints, VACUUM, a
// rollback-journal mode) is no change of the file, while foreign content laid over it is; a log a
// killed run left for another file is not applied to the file there now; what another process
// has open is never renamed or removed.
#include "platform/path_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sqlite_store.h"
#include "support/sqlite_peer.h"
#include "support/temp_dir.h"
#include "table_files.h"

namespace fs = std::filesystem;
using testsupport::SqlitePeer;
using namespace tablefiles;

namespace {

std::vector<std::string> staleFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".stale-") != std::string::npos) out.push_back(e.path().filename());
  return out;
}

// The program's store of one path, with what it reports lost.
struct Program {
  explicit Program(const std::string& db) : db(db) {
    stores.onLostWrites([this](const std::vector<rt::UnsavedChange>& l, const rt::StoreError&) {
      lost.insert(lost.end(), l.begin(), l.end());
    });
    stores.onNotice([this](const std::string&, const std::string& text) { told += text; });
  }
  std::unique_ptr<rt::TableStore> open() {
    rt::StoreError err;
    auto t = stores.open(db, "t", err);
    EXPECT_TRUE(t) << err.message;
    return t;
  }
  bool write(rt::TableStore& t, int row, const std::string& v) {
    rt::StoreError err;
    const bool ok = t.write(static_cast<std::size_t>(row), {{"v", v}}, err);
    last = err;
    return ok;
  }
  std::string db;
  platform::SqliteStoreFactory stores;
  std::vector<rt::UnsavedChange> lost;
  std::string told;
  rt::StoreError last;
};

const std::string kEnoughPagesForACheckpoint =
    "CREATE TABLE IF NOT EXISTS big(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
    "INSERT INTO big SELECT randomblob(4000) FROM n;";

}  // namespace

// Between two of the program's writes another program does what SQLite programs ordinarily do to
// the database, in a process of its own: nothing of it is taken for another file. No write fails,
// nothing is reported lost, nothing is set aside, and every value, the program's and the other
// program's, is in the file afterwards.
TEST(PathGuard, AnotherProgramsOrdinaryWorkIsNoChangeOfTheFile) {
  struct Case {
    const char* name;
    const char* mode;
    std::string sql;
  };
  const std::vector<Case> cases = {
      {"checkpoint (truncate)", "WAL", "PRAGMA wal_checkpoint(TRUNCATE);"},
      {"checkpoint (shell's default)", "WAL", "PRAGMA wal_checkpoint;"},
      {"checkpoint (restart)", "WAL", "PRAGMA wal_checkpoint(RESTART);"},
      {"an edit of another row, then a checkpoint", "WAL",
       "UPDATE t SET v = '777' WHERE rowid = 7; PRAGMA wal_checkpoint(TRUNCATE);"},
      {"SQLite's own checkpoint past 1000 pages", "WAL", kEnoughPagesForACheckpoint},
      {"VACUUM", "WAL", "UPDATE t SET v = '777' WHERE rowid = 7; VACUUM; PRAGMA wal_checkpoint(TRUNCATE);"},
      {"rollback journal: an edit of another row", "DELETE", "UPDATE t SET v = '777' WHERE rowid = 7;"},
      {"rollback journal: VACUUM", "DELETE", "UPDATE t SET v = '777' WHERE rowid = 7; VACUUM;"},
      {"rollback journal: a switch to WAL, then an edit", "DELETE",
       "PRAGMA journal_mode = WAL; UPDATE t SET v = '777' WHERE rowid = 7;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string db = dir.file("cj.mdb");
    makeDb(db, c.mode);
    Program p(db);
    auto t = p.open();
    ASSERT_TRUE(t);
    ASSERT_TRUE(p.write(*t, 0, "110"));
    {
      SqlitePeer other(db);
      ASSERT_TRUE(other.running());
      EXPECT_EQ(other.run(c.sql).find("rror"), std::string::npos) << "the other program's SQL failed";
      ASSERT_TRUE(p.write(*t, 2, "110")) << p.last.message;
    }
    // The other program has closed: its close found the program's connection open.
    ASSERT_TRUE(p.write(*t, 4, "110")) << p.last.message;
    EXPECT_FALSE(t->detached());
    EXPECT_TRUE(p.lost.empty());
    t.reset();
    EXPECT_EQ(staleFiles(dir.path()), std::vector<std::string>{});
    for (int row : {0, 2, 4}) EXPECT_EQ(value(db, row), "110") << row;
    EXPECT_EQ(value(db, 6), std::string(c.sql).find("777") != std::string::npos ? "777" : "100");
    EXPECT_EQ(value(db, 1), "100");
  }
}

// The other program checkpoints and stays open; the program writes; the other program edits a row
// and closes; the program writes again and ends. Both programs went on with one log: the file has
// every value.
TEST(PathGuard, AProgramThatStaysOpenAfterItsCheckpointSharesTheOneLog) {
  TempDir dir;
  const std::string db = dir.file("cj.mdb");
  makeDb(db);
  Program p(db);
  auto t = p.open();
  ASSERT_TRUE(p.write(*t, 0, "110"));
  SqlitePeer other(db);
  EXPECT_EQ(other.run("PRAGMA wal_checkpoint(TRUNCATE);"), "0|0|0\n");
  ASSERT_TRUE(p.write(*t, 2, "110")) << p.last.message;
  EXPECT_EQ(other.run("UPDATE t SET v = '777' WHERE rowid = 7;"), "");
  other.quit();
  ASSERT_TRUE(p.write(*t, 4, "110")) << p.last.message;
  t.reset();
  EXPECT_TRUE(p.lost.empty());
  EXPECT_EQ(staleFiles(dir.path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(db + "-wal"));
  for (int row : {0, 2, 4}) EXPECT_EQ(value(db, row), "110") << row;
  EXPECT_EQ(value(db, 6), "777");
}

// Foreign content laid over the file in place is still told from SQLite's own work, in either
// journal mode: the write after it fails, the program's earlier write is reported lost, and the file
// there now is not written.
TEST(PathGuard, ContentLaidOverTheFileIsAnotherFile) {
  enum Way { CopiedOver, CopiedOverKeepingSizeAndTime, Truncated, Note };
  for (const char* mode : {"WAL", "DELETE"})
    for (Way way : {CopiedOver, CopiedOverKeepingSizeAndTime, Truncated, Note}) {
      SCOPED_TRACE(std::string(mode) + " " + std::to_string(way));
      TempDir dir;
      const std::string db = dir.file("cj.mdb"), other = dir.file("other.mdb");
      makeDb(db, mode);
      makeDb(other);
      exec(other, "UPDATE t SET v = '500'; PRAGMA wal_checkpoint(TRUNCATE);");
      Program p(db);
      auto t = p.open();
      ASSERT_TRUE(p.write(*t, 0, "110"));
      if (way == CopiedOver) fs::copy_file(other, db, fs::copy_options::overwrite_existing);
      if (way == CopiedOverKeepingSizeAndTime) {
        // As `cp -p` of a file of the same size: only the header's bytes (another user version
        // here) tell it from the one the program has open.
        exec(other, "PRAGMA user_version = 7;");
        struct stat before {};
        ASSERT_EQ(::stat(db.c_str(), &before), 0);
        ASSERT_EQ(fs::file_size(other), fs::file_size(db));
        fs::copy_file(other, db, fs::copy_options::overwrite_existing);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, db.c_str(), times, 0), 0);
      }
      if (way == Truncated) fs::resize_file(db, 0);
      if (way == Note) std::ofstream(db, std::ios::trunc) << "not a database\n";
      EXPECT_FALSE(p.write(*t, 2, "110"));
      EXPECT_EQ(p.last.fault, rt::StoreFault::Rewritten);
      EXPECT_TRUE(t->detached());
      ASSERT_EQ(p.lost.size(), 1u);
      EXPECT_EQ(p.lost[0].fields.at("v"), "110");
      t.reset();
      if (way == CopiedOver || way == CopiedOverKeepingSizeAndTime) {
        EXPECT_EQ(value(db, 0), "500");
        EXPECT_EQ(value(db, 2), "500");
      }
    }
}

// A copy laid over the file in place in rollback-journal mode whose record stored last holds the
// very value the program stored there: the other record the program stored holds the copy's own,
// so the file is still another file.
TEST(PathGuard, ACopyHoldingTheValueStoredLastIsStillAnotherFile) {
  TempDir dir;
  const std::string db = dir.file("cj.mdb"), other = dir.file("other.mdb");
  makeDb(db, "DELETE");
  makeDb(other, "DELETE");
  exec(other, "UPDATE t SET v = '500'; UPDATE t SET v = '110' WHERE rowid = 3;");
  Program p(db);
  auto t = p.open();
  ASSERT_TRUE(p.write(*t, 0, "110"));
  ASSERT_TRUE(p.write(*t, 2, "110"));
  fs::copy_file(other, db, fs::copy_options::overwrite_existing);
  EXPECT_FALSE(p.write(*t, 4, "110"));
  EXPECT_EQ(p.last.fault, rt::StoreFault::Rewritten);
  EXPECT_TRUE(t->detached());
  ASSERT_EQ(p.lost.size(), 2u);
  EXPECT_EQ(p.lost[0].row, 0u);
  EXPECT_EQ(p.lost[1].row, 2u);
  t.reset();
  EXPECT_EQ(value(db, 0), "500");
  EXPECT_EQ(value(db, 4), "500");
  EXPECT_FALSE(fs::exists(db + "-shm"));  // no index made for a file in rollback-journal mode
}

// Another file moved in at the path, the program's file moved away first: the program's write is
// in neither file until the log goes into the file moved away (the one the connections have open),
// which is then complete; the file moved in is not written, and the write is reported lost.
TEST(PathGuard, AFileMovedInIsAnotherFileAndTheOneMovedAwayIsComplete) {
  TempDir dir;
  const std::string db = dir.file("cj.mdb"), other = dir.file("other.mdb"), away = dir.file("away.mdb");
  makeDb(db);
  makeDb(other);
  exec(other, "UPDATE t SET v = '500'; PRAGMA wal_checkpoint(TRUNCATE);");
  Program p(db);
  auto t = p.open();
  ASSERT_TRUE(p.write(*t, 0, "110"));
  fs::rename(db, away);
  fs::rename(other, db);
  EXPECT_FALSE(p.write(*t, 2, "110"));
  EXPECT_EQ(p.last.fault, rt::StoreFault::Replaced);
  ASSERT_EQ(p.lost.size(), 1u);
  EXPECT_EQ(p.lost[0].fields.at("v"), "110");
  t.reset();
  EXPECT_EQ(value(away, 0), "110");
  EXPECT_EQ(value(db, 0), "500");
  EXPECT_EQ(value(db, 2), "500");
}

// Yesterday's copy of the database and its log copied together over the live files in place (no
// index), as a file manager restores a backup folder: the log at the path is that copy's own. The
// program lets go of the file and reports its write lost; a fresh open reads the copy with its log
// (row 5's 500 is in the log only), and nothing is set aside. The program's file was in WAL mode, or
// in rollback-journal mode (the log beside it is then no switch of that file to WAL).
TEST(PathGuard, ACopyRestoredWithItsLogReadsWithIt) {
  for (const char* mode : {"WAL", "DELETE"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string db = dir.file("cj.mdb"), yesterday = dir.file("yesterday.mdb");
    makeDb(db, mode);
    makeDb(yesterday);
    exec(yesterday, "UPDATE t SET v = '400'; PRAGMA wal_checkpoint(TRUNCATE);");
    {
      // Yesterday's last change is still in its log, as a program that ended without a checkpoint
      // left it.
      sqlite3* h = nullptr;
      ASSERT_EQ(sqlite3_open(yesterday.c_str(), &h), SQLITE_OK);
      int persist = 1;
      sqlite3_file_control(h, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
      sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      ASSERT_EQ(sqlite3_exec(h, "UPDATE t SET v = '500' WHERE rowid = 6", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(h);
    }
    ASSERT_GT(fs::file_size(yesterday + "-wal"), 0u);
    Program p(db);
    auto t = p.open();
    ASSERT_TRUE(p.write(*t, 0, "110"));
    fs::copy_file(yesterday, db, fs::copy_options::overwrite_existing);
    fs::copy_file(yesterday + "-wal", db + "-wal", fs::copy_options::overwrite_existing);
    EXPECT_FALSE(p.write(*t, 2, "110"));
    EXPECT_EQ(p.last.fault, rt::StoreFault::Rewritten);
    ASSERT_EQ(p.lost.size(), 1u);
    EXPECT_EQ(p.lost[0].fields.at("v"), "110");
    t.reset();
    EXPECT_EQ(staleFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(value(db, 5), "500");
    EXPECT_EQ(value(db, 0), "400");
    // The program's next start reads the same.
    Program next(db);
    auto again = next.open();
    ASSERT_TRUE(again);
    EXPECT_EQ(readThrough(*again, 5), "500");
    EXPECT_EQ(next.told, "");
  }
}

// Foreign content laid over the file while another program has it open: the program lets go of
// the file, but the log and its index, which the other program still has open, stay where they are.
TEST(PathGuard, SideFilesAnotherProcessHasOpenAreNeverMovedOrRemoved) {
  TempDir dir;
  const std::string db = dir.file("cj.mdb"), other = dir.file("other.mdb");
  makeDb(db);
  makeDb(other);
  Program p(db);
  auto t = p.open();
  ASSERT_TRUE(p.write(*t, 0, "110"));
  SqlitePeer shell(db);
  EXPECT_EQ(shell.run("SELECT count(*) FROM t;"), "8\n");
  const platform::FileAt log = platform::FileAt::of(db + "-wal"), index = platform::FileAt::of(db + "-shm");
  fs::copy_file(other, db, fs::copy_options::overwrite_existing);
  EXPECT_FALSE(p.write(*t, 2, "110"));
  EXPECT_TRUE(t->detached());
  EXPECT_TRUE(platform::FileAt::of(db + "-wal").sameFile(log));
  EXPECT_TRUE(platform::FileAt::of(db + "-shm").sameFile(index));
  EXPECT_EQ(staleFiles(dir.path()), std::vector<std::string>{});
}

// A name set aside is one never used before: an earlier file of the same name (a process id comes
// round again after a restart) stays as it was.
TEST(PathGuard, ANameSetAsideNeverReplacesAnEarlierOne) {
  TempDir dir;
  const std::string log = dir.file("cj.mdb-wal"), first = log + ".stale-" + std::to_string(::getpid());
  TempDir::writeBytes(first, "earlier");
  TempDir::writeBytes(first + "-2", "earlier still");
  TempDir::writeBytes(log, "this one");
  const std::string aside = platform::renameAside(log);
  EXPECT_EQ(aside, first + "-3");
  EXPECT_EQ(TempDir::readBytes(first), "earlier");
  EXPECT_EQ(TempDir::readBytes(first + "-2"), "earlier still");
  EXPECT_EQ(TempDir::readBytes(aside), "this one");
  EXPECT_FALSE(fs::exists(log));
}

// The program writes in a process of its own and is killed (its log and its note stay at the path);
// then the file at the path is left alone, or another copy is moved or copied over it. The next
// start applies the log to the file it was written for only; another file gets its own content and
// the operator is told where the log was set aside.
TEST(PathGuard, ALogLeftByAKilledRunIsAppliedOnlyToItsOwnFile) {
  enum Way { LeftAlone, MovedOver, CopiedOver };
  for (Way way : {LeftAlone, MovedOver, CopiedOver}) {
    SCOPED_TRACE(way);
    TempDir dir;
    const std::string db = dir.file("cj.mdb"), other = dir.file("other.mdb");
    makeDb(db);
    makeDb(other);
    exec(other, "UPDATE t SET v = '500'; PRAGMA wal_checkpoint(TRUNCATE);");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Program p(db);
      rt::StoreError err;
      auto t = p.stores.open(db, "t", err);
      if (t && p.write(*t, 0, "110") && p.write(*t, 2, "110")) ::kill(::getpid(), SIGKILL);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program's process did not write";
    ASSERT_TRUE(fs::exists(db + "-wal"));
    if (way == MovedOver) fs::rename(other, db);
    if (way == CopiedOver) fs::copy_file(other, db, fs::copy_options::overwrite_existing);
    Program p(db);
    auto t = p.open();
    ASSERT_TRUE(t);
    EXPECT_EQ(readThrough(*t, 0), way == LeftAlone ? "110" : "500");
    EXPECT_EQ(readThrough(*t, 1), way == LeftAlone ? "100" : "500");
    if (way == LeftAlone) {
      EXPECT_EQ(p.told, "");
      EXPECT_EQ(staleFiles(dir.path()), std::vector<std::string>{});
    } else {
      const std::vector<std::string> aside = staleFiles(dir.path());
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(aside[0].rfind("cj.mdb-wal.stale-", 0), 0u);
      EXPECT_NE(p.told.find(aside[0]), std::string::npos) << p.told;
    }
  }
}

// The database's folder out of reach for a while (its permission taken away, then given back) as
// the program, an ordinary user, writes in a process of its own: the write in between fails
// without letting go of the file, and once the folder is back every write lands in the same file
// with nothing reported lost or set aside.
TEST(PathGuard, AFolderOutOfReachForAWhileIsNoOtherFile) {
  TempDir dir;
  const std::string folder = dir.file("content"), db = folder + "/cj.mdb";
  fs::create_directories(folder);
  makeDb(db);
  const uid_t nobody = 65534;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
    for (const auto& e : fs::directory_iterator(folder)) ASSERT_EQ(::chown(e.path().c_str(), nobody, nobody), 0);
  }
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(10);
    char c = 0;
    Program p(db);
    rt::StoreError err;
    auto t = p.stores.open(db, "t", err);
    if (!t || !p.write(*t, 0, "110")) ::_exit(11);
    if (::write(toParent[1], "1", 1) != 1 || ::read(toChild[0], &c, 1) != 1) ::_exit(12);  // folder gone
    if (p.write(*t, 2, "110") || t->detached()) ::_exit(13);
    if (::write(toParent[1], "2", 1) != 1 || ::read(toChild[0], &c, 1) != 1) ::_exit(14);  // folder back
    if (!p.write(*t, 2, "110") || !p.write(*t, 4, "110")) ::_exit(15);
    if (!p.lost.empty()) ::_exit(16);
    t.reset();
    ::_exit(0);
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  // A step of the child's: false when it ended before it (its status then says where).
  auto step = [&] {
    char c = 0;
    return ::read(toParent[0], &c, 1) == 1;
  };
  if (step()) {
    EXPECT_EQ(::chmod(folder.c_str(), 0), 0);
    EXPECT_EQ(::write(toChild[1], "g", 1), 1);
    if (step()) {
      EXPECT_EQ(::chmod(folder.c_str(), 0755), 0);
      EXPECT_EQ(::write(toChild[1], "g", 1), 1);
    }
  }
  ::chmod(folder.c_str(), 0755);
  ::close(toChild[1]);
  ::close(toParent[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no ordinary user, 11: first write, 13: the write while out of reach "
                                       "succeeded or let go of the file, 15: a write once back, 16: reported lost";
  EXPECT_EQ(staleFiles(folder), std::vector<std::string>{});
  for (int row : {0, 2, 4}) EXPECT_EQ(value(db, row), "110") << row;
}
