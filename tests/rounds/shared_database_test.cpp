// The contest database shared with other programs' ordinary SQLite work while a round is judged
// (the sqlite3 shell in a process of its own: checkpoints, edits, a rollback-journal mode): no
// problem line, nothing kept waiting, nothing set aside, no score lost. And a swap under the
// program that a kill keeps it from noticing: the next start does not lay the old file's log on
// the file there now, and says so.
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "round_fixture.h"
#include "support/sqlite_peer.h"

using namespace roundtest;
using namespace filestest;
namespace fs = std::filesystem;
using testsupport::SqlitePeer;

namespace {

std::string score(Harness& h, int g) { return h.field(Db::Contest, "01", data::scoreField(g)); }

void judge(Harness& h, int g) {
  if (g != 1) {
    ASSERT_TRUE(h.click("bida1", "La" + std::to_string(g)));
  }
  ASSERT_TRUE(h.click("bida1", "jjf" + std::to_string(g)));
}

}  // namespace

// Groups 1, 3 and 5 judged while another program works on the database: it checkpoints (and
// closes, or stays open and sets group 7's score before it closes), or it set the database to a
// rollback journal before the show. The problem line never shows, nothing waits five seconds on,
// and the next start reads every score, the other program's too.
TEST(SharedDatabase, AnotherProgramsWorkRaisesNoAlarmAndLosesNoScore) {
  enum Way { CheckpointAndClose, ShellCheckpoint, StayOpenAndEdit, RollbackJournal };
  for (Way way : {CheckpointAndClose, ShellCheckpoint, StayOpenAndEdit, RollbackJournal}) {
    SCOPED_TRACE(way);
    Harness h;
    const std::string cj = h.dbPath(Db::Contest);
    sql(cj, setEveryScore("100"));
    if (way == RollbackJournal) sql(cj, "PRAGMA journal_mode = DELETE;");
    h.open("bida1");
    h.advance(5000);
    judge(h, 1);
    SqlitePeer other(cj);
    ASSERT_TRUE(other.running());
    const std::string checkpoint =
        way == ShellCheckpoint ? "PRAGMA wal_checkpoint;" : "PRAGMA wal_checkpoint(TRUNCATE);";
    EXPECT_EQ(other.run(way == RollbackJournal ? "UPDATE \"01\" SET \"成绩9\" = '900';" : checkpoint).find("rror"),
              std::string::npos);
    if (way != StayOpenAndEdit) other.quit();
    h.advance(1000);
    judge(h, 3);
    if (way == StayOpenAndEdit) {
      EXPECT_EQ(other.run("UPDATE \"01\" SET \"成绩7\" = '777';"), "");
      other.quit();
    }
    h.advance(1000);
    judge(h, 5);
    h.advance(5000);
    const rt::Control& problem = h.ctl("bida1", "lblProblem");
    EXPECT_FALSE(problem.visible) << problem.text();
    EXPECT_TRUE(h.app().unstored().empty());
    EXPECT_FALSE(anythingSetAside(h.dir()));
    for (int g : {1, 3, 5}) EXPECT_EQ(score(h, g), "110") << g;
    ASSERT_TRUE(h.menu("bida1", "返回>退出"));
    ASSERT_TRUE(h.click("tchu", "Command1"));
    EXPECT_TRUE(h.messages.empty()) << said(h);
    h.restart();
    h.open("bida1");
    EXPECT_TRUE(h.messages.empty()) << said(h);
    for (int g : {1, 3, 5}) EXPECT_EQ(score(h, g), "110") << g;
    EXPECT_EQ(score(h, 7), way == StayOpenAndEdit ? "777" : "100");
    EXPECT_EQ(score(h, 9), way == RollbackJournal ? "900" : "100");
    EXPECT_EQ(score(h, 2), "100");
  }
}

// The real program judges group 1, another copy of the database (every score 500) is moved or
// copied over it and the program is killed at once, before it could notice. The next start finds
// the copy as it is (no score of the old file over it, group 12 included), sets the old file's log
// aside and tells the operator where.
TEST(SharedDatabase, AKilledRunsLogIsNotLaidOnTheCopyPutInItsPlace) {
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "cp over it" : "mv over it");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), other = h.dir() + "/other.mdb";
    sql(cj, setEveryScore("100"));
    fs::copy_file(cj, other);
    sql(other, setEveryScore("500"));
    {
      DrivenProgram drive(h.dir(), "show bida1\nwait 5000\nclick jjf1\nmark one\nwait 600000\n", QH_DRIVE);
      ASSERT_TRUE(drive.running());
      ASSERT_TRUE(drive.reached("one")) << drive.events();
      if (copied)
        fs::copy_file(other, cj, fs::copy_options::overwrite_existing);
      else
        fs::rename(other, cj);
      ASSERT_TRUE(drive.kill9()) << drive.events();
    }
    ASSERT_TRUE(fs::exists(cj + "-wal"));
    h.restart();
    h.open("bida1");
    for (int g : {1, 2, 12}) EXPECT_EQ(score(h, g), "500") << g;
    EXPECT_TRUE(anythingSetAside(h.dir()));
    EXPECT_NE(said(h).find("cj.mdb-wal.stale-"), std::string::npos) << said(h);
  }
}
