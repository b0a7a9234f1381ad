// The contest database's files changed under a running show the ways a hurried operator or a copy
// tool does (another copy moved or copied over it, a note put in its place, the file removed, its
// side files removed or replaced): no score is lost without a word, no file that is not the
// program's database is written to, and no database reads another file's pages.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "platform/unsaved_journal.h"
#include "round_fixture.h"

using namespace roundtest;
using namespace filestest;
namespace fs = std::filesystem;

namespace {

std::string score(Harness& h, int g) { return h.field(Db::Contest, "01", data::scoreField(g)); }

// Every score 100, and beside the database another copy of it whose every score is 500.
std::string withAnotherCopy(Harness& h) {
  for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
  const std::string other = h.dir() + "/other.mdb";
  fs::copy_file(h.dbPath(Db::Contest), other);
  sql(other, setEveryScore("500"));
  return other;
}

std::string integrity(const std::string& db) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out = "cannot check";
  if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

// Judges a group's answer correct (group 1 is the current group as the round starts).
void judge(Harness& h, int g) {
  if (g != 1) {
    ASSERT_TRUE(h.click("bida1", "La" + std::to_string(g)));
  }
  ASSERT_TRUE(h.click("bida1", "jjf" + std::to_string(g)));
}

void exitProgram(Harness& h) {
  ASSERT_TRUE(h.menu("bida1", "返回>退出"));
  ASSERT_TRUE(h.click("tchu", "Command1"));
  ASSERT_TRUE(h.app().ended());
}

const std::string kNote = "这不是数据库：今天的节目单\n";

}  // namespace

// Group 1 judged and stored, then the file at the path changed, then group 3 judged. Whatever
// lies at the path then, it is never written to unless it is a real database, and it never reads
// the old file's log: another copy put there (moved or copied over in place) takes both judged
// scores and keeps its own others; a note stays as it was, the problem line says so and the exit
// lists both scores, which the next start stores once a database is back; a database moved back
// takes both at once; side files removed or replaced lose nothing either. The exit tells of every
// file that took the place of the program's, naming the score stored into the old one.
TEST(DatabaseFile, AChangedFileIsNoticedBeforeTheNextWrite) {
  enum Way { MovedOver, CopiedOver, NoteInPlace, NoteByRename, NoteThenMovedBack, Removed, SideFilesRemoved, JunkLog };
  for (Way way :
       {MovedOver, CopiedOver, NoteInPlace, NoteByRename, NoteThenMovedBack, Removed, SideFilesRemoved, JunkLog}) {
    SCOPED_TRACE(way);
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), other = withAnotherCopy(h), aside = h.dir() + "/cj.bak";
    h.open("bida1");
    h.advance(5000);
    judge(h, 1);
    ASSERT_EQ(score(h, 1), "110");
    auto writeNote = [&](const std::string& to) { std::ofstream(to, std::ios::binary | std::ios::trunc) << kNote; };
    switch (way) {
      case MovedOver:
        fs::rename(other, cj);
        break;
      case CopiedOver:
        fs::copy_file(other, cj, fs::copy_options::overwrite_existing);
        break;
      case NoteInPlace:
        writeNote(cj);
        break;
      case NoteByRename:
        writeNote(h.dir() + "/note");
        fs::rename(h.dir() + "/note", cj);
        break;
      case NoteThenMovedBack:
        fs::rename(cj, aside);
        writeNote(cj);
        break;
      case Removed:
        fs::remove(cj);
        break;
      case SideFilesRemoved:
        fs::remove(cj + "-wal");
        fs::remove(cj + "-shm");
        break;
      case JunkLog:
        fs::remove(cj + "-wal");
        std::ofstream(cj + "-wal", std::ios::binary) << std::string(5000, 'j');
        break;
    }
    judge(h, 3);
    EXPECT_EQ(h.ctl("bida1", "tt3").text(), "110");
    const rt::Control& problem = h.ctl("bida1", "lblProblem");
    EXPECT_TRUE(problem.visible);
    EXPECT_NE(problem.text().find("成绩无法读取或保存"), std::string::npos) << problem.text();
    h.advance(2000);
    if (way == NoteInPlace || way == NoteByRename || way == NoteThenMovedBack) {
      EXPECT_EQ(readAll(cj), kNote);
      EXPECT_FALSE(fs::exists(cj + "-wal"));
      EXPECT_NE(readAll(platform::journalPath(cj)).find("成绩3\t110"), std::string::npos);
      EXPECT_NE(readAll(platform::journalPath(cj)).find("成绩\t110"), std::string::npos);
      EXPECT_NE(problem.text().find("尚未存入"), std::string::npos) << problem.text();
    }
    if (way == NoteThenMovedBack) {
      fs::rename(aside, cj);
      h.advance(1000);
      EXPECT_EQ(h.ctl("bida1", "tt3").text(), "110");
    }
    const bool real = way != NoteInPlace && way != NoteByRename && way != Removed;
    if (real) {
      // Stored in the database now at the path, with its own other scores.
      EXPECT_EQ(score(h, 1), "110");
      EXPECT_EQ(score(h, 3), "110");
      EXPECT_EQ(score(h, 2), way == MovedOver || way == CopiedOver ? "500" : "100");
      EXPECT_EQ(integrity(cj), "ok");
    }
    h.messages.clear();
    exitProgram(h);
    if (way == SideFilesRemoved || way == JunkLog) {
      EXPECT_TRUE(h.messages.empty()) << said(h);  // the log went into the very file
      continue;
    }
    // The exit says the file was replaced and names what was stored into it before.
    EXPECT_NE(said(h).find("演出中数据库文件已被"), std::string::npos) << said(h);
    EXPECT_NE(said(h).find("成绩：第 1 组 110"), std::string::npos) << said(h);
    if (real) continue;
    EXPECT_NE(said(h).find("成绩：第 1 组 110、第 3 组 110"), std::string::npos) << said(h);
    if (way == Removed) {
      EXPECT_FALSE(fs::exists(cj + "-wal"));
    } else {
      EXPECT_EQ(readAll(cj), kNote);
      fs::remove(cj);
    }
    h.restart();  // a new database is made, and takes the kept scores
    EXPECT_EQ(score(h, 1), "110");
    EXPECT_EQ(score(h, 3), "110");
    EXPECT_EQ(integrity(cj), "ok");
  }
}

// The real program judges group 1, then, once this process has made `change` to the files,
// groups 3 and 5, and is killed; then the next start.
static void judgeAroundAChangeAndKill(Harness& h, const std::function<void()>& change) {
  DrivenProgram drive(h.dir(),
                      "show bida1\nwait 5000\nclick jjf1\nmark one\nwait 2500\n"
                      "click La3\nclick jjf3\nclick La5\nclick jjf5\nmark judged\nwait 600000\n",
                      QH_DRIVE);
  ASSERT_TRUE(drive.running());
  ASSERT_TRUE(drive.reached("one")) << drive.events();
  change();
  ASSERT_TRUE(drive.reached("judged")) << drive.events();
  ASSERT_TRUE(drive.kill9()) << drive.events();
  EXPECT_EQ(drive.events().find("did nothing"), std::string::npos) << drive.events();
  h.restart();
}

// Another copy moved or copied over the database between two judgements of the real program, which
// is then killed: the next start finds the copy with the scores judged on it and its own others,
// never the old file's pages over it.
TEST(DatabaseFile, AnotherCopyPutInPlaceTakesTheScoresThroughAKill) {
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "cp over it" : "mv over it");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), other = withAnotherCopy(h);
    judgeAroundAChangeAndKill(h, [&] {
      if (copied)
        fs::copy_file(other, cj, fs::copy_options::overwrite_existing);
      else
        fs::rename(other, cj);
    });
    for (int g : {1, 3, 5}) EXPECT_EQ(score(h, g), "110") << g;
    for (int g : {2, 4, 6, 12}) EXPECT_EQ(score(h, g), "500") << g;
    EXPECT_EQ(integrity(cj), "ok");
  }
}

// The side files removed, or the log replaced by junk, between two judgements of the real program,
// which is then killed: no score since the last checkpoint is lost.
TEST(DatabaseFile, SideFilesRemovedLoseNoScoreThroughAKill) {
  for (bool junk : {false, true}) {
    SCOPED_TRACE(junk ? "log replaced by junk" : "log and index removed");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest);
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    judgeAroundAChangeAndKill(h, [&] {
      fs::remove(cj + "-wal");
      fs::remove(cj + "-shm");
      if (junk) std::ofstream(cj + "-wal", std::ios::binary) << std::string(4096, '\x5a');
    });
    for (int g : {1, 3, 5}) EXPECT_EQ(score(h, g), "110") << g;
    EXPECT_EQ(score(h, 2), "100");
    EXPECT_EQ(integrity(cj), "ok");
  }
}

// Another copy moved or copied over the database, and the program killed right after the guard
// handed over what the old file had stored (held there: nothing else is done about the change
// yet, the old file's log still at the path). The next start stores the score judged on the old
// file into the copy, and says that the file was replaced and what it stored again.
TEST(DatabaseFile, AKillRightAfterTheHandOverLosesNoScore) {
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "cp over it" : "mv over it");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), other = withAnotherCopy(h);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::SqliteStoreFactory& stores = h.program().stores();
      stores.onLostWrites(
          [handOver = stores.lostWrites(), cj](const std::vector<rt::UnsavedChange>& lost, const rt::StoreError& why) {
            std::error_code ec;
            const bool logThere = fs::file_size(cj + "-wal", ec) > 0 && !ec;
            handOver(lost, why);
            if (!logThere) _exit(4);
            kill(getpid(), SIGKILL);
          });
      h.open("bida1");
      h.advance(5000);
      if (!h.click("bida1", "jjf1") || score(h, 1) != "110") _exit(2);
      if (copied)
        fs::copy_file(other, cj, fs::copy_options::overwrite_existing);
      else
        fs::rename(other, cj);
      h.click("bida1", "La3");
      h.click("bida1", "jjf3");
      h.advance(2000);
      _exit(3);  // the change went unnoticed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status)
                                     << " (2: no judgement, 3: no hand-over, 4: the log was gone by then)";
    h.restart();
    EXPECT_EQ(score(h, 1), "110");
    for (int g : {2, 12}) EXPECT_EQ(score(h, g), "500") << g;
    EXPECT_EQ(integrity(cj), "ok");
    EXPECT_NE(said(h).find("上次运行时数据库文件已被另一个文件"), std::string::npos) << said(h);
    EXPECT_NE(said(h).find("成绩：第 1 组 110"), std::string::npos) << said(h);
  }
}

// Yesterday's copy of the database and its log (group 12's 500 in the log only) copied over the
// live files during the show, as a file manager restores a backup folder: the show reads the copy
// with its log, as a fresh open of the two does, and the score judged before is stored again into
// it. The problem line says the file was rewritten; the exit names the score stored again, and
// so does the next start when the program ends without a word instead.
TEST(DatabaseFile, YesterdaysCopyRestoredWithItsLogIsReadWithIt) {
  for (bool exits : {true, false}) {
    SCOPED_TRACE(exits ? "the operator's exit" : "no exit");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), yesterday = h.dir() + "/yesterday.mdb";
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    fs::copy_file(cj, yesterday);
    sql(yesterday, setEveryScore("400"));
    {
      // Yesterday's last change is still in its log, as a program that ended without a
      // checkpoint left it.
      sqlite3* db = nullptr;
      sqlite3_open_v2(yesterday.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      int persist = 1;
      sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_exec(db, ("UPDATE \"01\" SET \"" + data::scoreField(12) + "\" = '500'").c_str(), nullptr, nullptr,
                   nullptr);
      sqlite3_close(db);
    }
    ASSERT_GT(fs::file_size(yesterday + "-wal"), 0u);
    h.open("bida1");
    h.advance(5000);
    judge(h, 1);
    ASSERT_EQ(score(h, 1), "110");
    fs::copy_file(yesterday, cj, fs::copy_options::overwrite_existing);
    fs::copy_file(yesterday + "-wal", cj + "-wal", fs::copy_options::overwrite_existing);
    judge(h, 3);
    const rt::Control& problem = h.ctl("bida1", "lblProblem");
    EXPECT_NE(problem.text().find("已被另一个文件改写"), std::string::npos) << problem.text();
    h.advance(2000);
    EXPECT_EQ(score(h, 12), "500");
    EXPECT_EQ(score(h, 2), "400");
    EXPECT_EQ(score(h, 1), "110");
    EXPECT_EQ(score(h, 3), "110");
    EXPECT_FALSE(anythingSetAside(h.dir()));
    h.messages.clear();
    if (exits) {
      exitProgram(h);
      EXPECT_NE(said(h).find("演出中数据库文件已被另一个文件改写"), std::string::npos) << said(h);
    } else {
      h.restart();
      EXPECT_NE(said(h).find("上次运行时数据库文件已被另一个文件改写"), std::string::npos) << said(h);
    }
    EXPECT_NE(said(h).find("成绩：第 1 组 110"), std::string::npos) << said(h);
    EXPECT_EQ(score(h, 12), "500");
  }
}

// A database removed for good while its log still held pages (a grown file, a crash before the
// program noticed): the database made at the next start reads none of them, and stores what the
// journal kept.
TEST(DatabaseFile, ANewDatabaseTakesNoLeftoverLog) {
  Harness h;
  const std::string cj = h.dbPath(Db::Contest);
  {
    // A connection that ends as a killed program's does: its log stays, not checkpointed.
    sqlite3* db = nullptr;
    sqlite3_open_v2(cj.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    const std::string big(20000, 'x');
    sqlite3_exec(db, ("UPDATE shzh SET \"比赛名称\" = '" + big + "'").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "UPDATE \"01\" SET \"成绩2\" = '999'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ASSERT_GT(fs::file_size(cj + "-wal"), 20000u);
  fs::remove(cj);
  std::ofstream(platform::journalPath(cj), std::ios::binary)
      << line("01", "0", "成绩3", "130") << line("01", "0", "成绩5", "150");
  h.restart();
  EXPECT_EQ(integrity(cj), "ok");
  EXPECT_EQ(score(h, 3), "130");
  EXPECT_EQ(score(h, 5), "150");
  EXPECT_NE(score(h, 2), "999");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "比赛名称").size() < 20000, true);
  EXPECT_FALSE(fs::exists(platform::journalPath(cj)));
}

// The content folder copied aside whole during a round (cp -a: the database, its log holding the
// score judged, their owner note), the original removed, the program ended by the operator, and the
// copy put back before the next start: the database is back with its own log, and the start reads
// the two together, as a fresh open of them does. Nothing is set aside, and no box tells of a log
// that does not belong.
TEST(DatabaseFile, AFolderCopiedAsideAndPutBackKeepsTheScoreItsLogHolds) {
  Harness h;
  const std::string cj = h.dbPath(Db::Contest), content = h.contentPath(data::kContentFolder);
  const std::string copy = h.dir() + "/动画录像图片存放处-备份";
  h.open("bida1");
  h.advance(5000);
  judge(h, 1);
  ASSERT_EQ(score(h, 1), "110");
  ASSERT_GT(fs::file_size(cj + "-wal"), 0u);
  ASSERT_EQ(std::system(("cp -a '" + content + "' '" + copy + "'").c_str()), 0);
  fs::remove_all(content);
  exitProgram(h);
  h.endProcess();
  fs::rename(copy, content);
  h.messages.clear();
  h.restart();
  EXPECT_EQ(score(h, 1), "110");
  EXPECT_FALSE(anythingSetAside(h.dir()));
  EXPECT_EQ(said(h).find("日志文件"), std::string::npos) << said(h);
}
