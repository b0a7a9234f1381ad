// A content folder where the databases can be read and nothing can be stored: a read-only mount,
// a file system that gives WAL no shared memory where no rollback journal can be made either, and
// a full disk. The round shows the stored scores, its problem line says why nothing is stored, a
// judged score is told as waiting and never stored, and the start's box claims no stored scores;
// a full disk is told as one (room to make, not another disk to move to).
#include "files_on_disk.h"
#include "round_fixture.h"
#include "support/mounts.h"
#include "support/no_shm_vfs.h"

using namespace roundtest;
using filestest::said;

using testsupport::ReadOnlyMount;

TEST(ReadOnlyFolder, TheRoundShowsTheStoredScoresAndTellsEveryJudgementUnstored) {
  using testsupport::NoSharedMemory;
  struct Case {
    const char* name;
    bool mount;                     // else the file system below
    NoSharedMemory::Kind kind;      // no shared memory (and no rollback journal), or a full disk
    const char* reason;             // in the problem line
    const char* box;                // the start's box about the databases, if any
    const char* notSaid = nullptr;  // in no box
  };
  // The mount last: where the test may not mount, the rest of the test is skipped there.
  for (const Case& c :
       {Case{"no journal", false, NoSharedMemory::MapFails, "成绩无法保存（数据库无法写入）", "成绩无法存入数据库"},
        Case{"full disk", false, NoSharedMemory::DiskFull, "成绩无法保存（磁盘已满）", "磁盘已满", "本机磁盘"},
        Case{"read-only mount", true, NoSharedMemory::MapFails, "成绩无法保存（数据库所在的文件夹不能写入）",
             nullptr}}) {
    SCOPED_TRACE(c.name);
    // Outlives the harness, whose screens' connections use it to the end.
    std::unique_ptr<NoSharedMemory> noSharedMemory;
    Harness h;
    h.setField(Db::Contest, "01", data::scoreField(3), "125");
    std::unique_ptr<ReadOnlyMount> mount;
    if (c.mount) {
      mount = std::make_unique<ReadOnlyMount>(std::filesystem::path(h.dbPath(Db::Contest)).parent_path().string());
      if (!mount->readOnly()) GTEST_SKIP() << "no read-only mount here";
    } else {
      noSharedMemory = std::make_unique<NoSharedMemory>(c.kind, true);
    }
    h.restart();
    const std::string told = said(h);
    EXPECT_EQ(told.find("成绩照常存入"), std::string::npos) << told;
    if (c.notSaid) {
      EXPECT_EQ(told.find(c.notSaid), std::string::npos) << told;
    }
    int boxes = 0;
    for (const auto& m : h.messages) boxes += c.box && m.title == c.box;
    EXPECT_EQ(boxes, c.box ? 1 : 0) << told;

    // What only reads is read as stored: the console's gate takes the stored (empty) password
    // with its hint, and the ranking board ranks the stored scores.
    h.open("zhujm");
    h.advance(700);
    ASSERT_TRUE(h.click("zhujm", "Command14"));
    ASSERT_TRUE(h.click("zhujm", "Command1"));
    EXPECT_TRUE(h.ctl("zhujm", "Label2").visible) << "the stored password was taken for unread";
    ASSERT_TRUE(h.click("zhujm", "Command9"));
    EXPECT_TRUE(h.shown("chji1")) << h.ctl("zhujm", "l9").text();
    h.open("chji6");
    h.advance(5);
    EXPECT_EQ(h.ctl("chji6", "zz1").text(), "第 3 组");

    h.open("bida1");
    h.advance(5000);
    EXPECT_EQ(h.ctl("bida1", "tt3").text(), "125");
    const rt::Control& problem = h.ctl("bida1", "lblProblem");
    EXPECT_TRUE(problem.visible);
    EXPECT_NE(problem.text().find(c.reason), std::string::npos) << problem.text();

    ASSERT_TRUE(h.click("bida1", "La3"));
    ASSERT_TRUE(h.click("bida1", "jjf3"));
    h.advance(2000);
    EXPECT_EQ(h.ctl("bida1", "tt3").text(), "135");
    EXPECT_NE(problem.text().find("尚未存入的成绩：第 3 组 135"), std::string::npos) << problem.text();

    // The file as the ordinary file system has it, past the mount and the test's file system.
    mount.reset();
    sqlite3* db = nullptr;
    sqlite3_open_v2(h.dbPath(Db::Contest).c_str(), &db, SQLITE_OPEN_READONLY, "unix");
    sqlite3_stmt* st = nullptr;
    std::string stored = "(unreadable)";
    if (sqlite3_prepare_v2(db, ("SELECT \"" + data::scoreField(3) + "\" FROM \"01\"").c_str(), -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      stored = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    EXPECT_EQ(stored, "125");
  }
}

// A real disk, full at the start and given room while the round is in sight: the start's box says
// the scores wait and that room is enough, the next save second stores the score judged meanwhile,
// and then the line says no more of the full disk.
TEST(FullDisk, RoomMadeWhileTheRoundIsInSightStoresItsScoresAtTheNextSecond) {
  Harness h;
  h.setField(Db::Contest, "01", data::scoreField(3), "125");
  // The databases' folder on a small disk of its own, its files as they were.
  const std::filesystem::path folder = std::filesystem::path(h.dbPath(Db::Contest)).parent_path();
  const std::filesystem::path aside = folder.string() + ".before";
  std::filesystem::rename(folder, aside);
  std::filesystem::create_directory(folder);
  testsupport::SmallDisk disk(folder.string(), "4m");
  if (!disk.held()) GTEST_SKIP() << "no disk of its own here";
  for (const auto& e : std::filesystem::directory_iterator(aside))
    std::filesystem::copy(e.path(), folder / e.path().filename());
  ASSERT_TRUE(disk.fill());

  h.restart();
  const std::string told = said(h);
  EXPECT_NE(told.find("不必重新启动程序"), std::string::npos) << told;
  EXPECT_EQ(told.find("不会保存"), std::string::npos) << told;
  h.open("bida1");
  h.advance(5000);
  ASSERT_TRUE(h.click("bida1", "La3"));
  ASSERT_TRUE(h.click("bida1", "jjf3"));
  h.advance(3000);
  const rt::Control& line = h.ctl("bida1", "lblProblem");
  EXPECT_NE(line.text().find("成绩无法保存（磁盘已满）"), std::string::npos) << line.text();
  EXPECT_NE(line.text().find("尚未存入的成绩：第 3 组 135"), std::string::npos) << line.text();

  disk.makeRoom();
  h.advance(1000);  // the save second stores the score
  EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "135");
  EXPECT_EQ(h.app().unsavedCount(), 0u);
  EXPECT_TRUE(h.app().unstored().empty());
  EXPECT_EQ(h.ctl("bida1", "tt3").text(), "135");
  // The settings and the bank, which had nothing to store, can store again: the next save second's
  // line says no more of the full disk.
  h.advance(1000);
  EXPECT_EQ(line.text().find("磁盘已满"), std::string::npos) << line.text();
  EXPECT_FALSE(line.visible) << line.text();
}
