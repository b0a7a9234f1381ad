// The program folder on a file system that gives SQLite no shared memory (FAT through FUSE, a
// network share), where a database in WAL mode fails its first read with "disk I/O error": the
// databases are used with a rollback journal, the show judges and stores, and the operator is told
// once why.
#include "files_on_disk.h"
#include "round_fixture.h"
#include "support/no_shm_vfs.h"

using namespace roundtest;
using filestest::said;

namespace {

std::string journalMode(Harness& h, Db db) {
  std::string mode;
  sqlite3* c = nullptr;
  sqlite3_open_v2(h.dbPath(db).c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close_v2(c);
  return mode;
}

int noWalBoxes(const Harness& h) {
  int n = 0;
  for (const auto& m : h.messages) n += m.title == "数据库已改用回滚日志";
  return n;
}

}  // namespace

// A new folder there (its databases made at the first start), and a folder made on an ordinary
// disk and brought there (its databases in WAL mode): the round reads its scores, settings and
// questions, a judged score is stored, and one box says why the databases changed their way, at
// the start that changed it only.
TEST(NoWalFolder, TheShowRunsWithARollbackJournalAndSaysWhyOnce) {
  using testsupport::NoSharedMemory;
  for (NoSharedMemory::Kind kind : {NoSharedMemory::MapFails, NoSharedMemory::NoMethods})
    for (bool madeThere : {true, false}) {
      SCOPED_TRACE(madeThere ? "made there" : "brought there");
      SCOPED_TRACE(kind == NoSharedMemory::MapFails ? "map fails" : "no methods");
      std::unique_ptr<NoSharedMemory> noSharedMemory;
      if (madeThere) noSharedMemory = std::make_unique<NoSharedMemory>(kind);
      Harness h;
      if (madeThere) {
        h.start();
      } else {
        ASSERT_EQ(journalMode(h, Db::Contest), "wal");
        noSharedMemory = std::make_unique<NoSharedMemory>(kind);
        h.restart();
      }
      EXPECT_EQ(noSharedMemory->refused() > 0, kind == NoSharedMemory::MapFails);
      EXPECT_EQ(noWalBoxes(h), 1) << said(h);
      const std::string told = said(h);
      EXPECT_NE(told.find("不能给数据库的预写日志（WAL）提供共享内存"), std::string::npos) << told;
      EXPECT_NE(told.find("成绩照常存入"), std::string::npos) << told;

      h.open("bida1");
      h.advance(5000);
      ASSERT_TRUE(h.click("bida1", "La3"));
      ASSERT_TRUE(h.click("bida1", "jjf3"));
      h.advance(1000);
      EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "110");
      const rt::Control& problem = h.ctl("bida1", "lblProblem");
      EXPECT_FALSE(problem.visible) << problem.text();
      for (Db db : {Db::Contest, Db::Questions}) EXPECT_EQ(journalMode(h, db), "delete");

      h.messages.clear();
      ASSERT_TRUE(h.menu("bida1", "返回>退出"));
      ASSERT_TRUE(h.click("tchu", "Command1"));
      h.restart();
      EXPECT_EQ(noWalBoxes(h), 0) << said(h);
      EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "110");
    }
}
