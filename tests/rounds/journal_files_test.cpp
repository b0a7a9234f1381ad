// The journal's own files on disk: its file of damaged lines, the leftovers of a rewrite a kill
// interrupted, and a journal path that holds something else than the program's journal.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "platform/unsaved_journal.h"
#include "round_fixture.h"
#include "support/write_lock.h"

using namespace roundtest;
using namespace filestest;
using testsupport::WriteLock;
namespace fs = std::filesystem;

namespace {

std::string score(Harness& h, int g) { return h.field(Db::Contest, "01", data::scoreField(g)); }

// Judges group 3 on bida1 while another program holds the contest database's lock.
void judgeUnderALock(Harness& h) {
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  h.open("bida1");
  h.advance(5000);
  ASSERT_TRUE(h.click("bida1", "La3"));
  ASSERT_TRUE(h.click("bida1", "jjf3"));
  h.advance(1000);
}

// A process id that no process has now.
pid_t deadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace

// The damaged lines of a journal cannot be set aside (a folder where their file would be): the
// start says so, stores the whole lines, and a score judged later under a lock is still
// journalled, the damaged lines kept beside it, so a crash loses nothing.
TEST(JournalFiles, DamagedLinesThatCannotBeSetAsideHoldBackNoScore) {
  Harness h;
  for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
  const std::string cj = h.dbPath(Db::Contest), journal = platform::journalPath(cj);
  fs::create_directory(platform::damagedLinesPath(cj));
  std::ofstream(journal, std::ios::binary) << "damaged line\n" << line("01", "0", "成绩4", "140");
  h.start();
  EXPECT_NE(said(h).find("无法移入"), std::string::npos) << said(h);
  EXPECT_EQ(score(h, 4), "140");
  judgeUnderALock(h);
  EXPECT_NE(readAll(journal).find("成绩3\t110"), std::string::npos) << readAll(journal);
  EXPECT_NE(readAll(journal).find("damaged line\n"), std::string::npos) << readAll(journal);
  h.messages.clear();
  h.restart();  // the program ended without a word (a power cut)
  EXPECT_EQ(score(h, 3), "110");
  EXPECT_EQ(score(h, 4), "140");
  EXPECT_NE(said(h).find("unsaved 第 1 行"), std::string::npos) << said(h);
}

// A journal with damaged lines that the start cannot rewrite (a read-only folder; here the
// rewrite's own file cannot be made) joins the file of damaged lines once: later starts do not
// append it again.
TEST(JournalFiles, StartsDoNotGrowTheFileOfDamagedLines) {
  Harness h;
  const std::string cj = h.dbPath(Db::Contest), journal = platform::journalPath(cj);
  const std::string side = platform::damagedLinesPath(cj);
  std::ofstream(side, std::ios::binary) << "set aside before\n";
  // A field the table lacks stays unsaved, so the journal must be rewritten, not removed.
  std::ofstream(journal, std::ios::binary) << "damaged line\n" << line("01", "0", "成绩99", "140");
  fs::create_directory(journal + ".tmp-" + std::to_string(getpid()));
  h.start();
  const auto size = fs::file_size(side);
  EXPECT_EQ(readAll(side), "set aside before\n" + readAll(journal));
  for (int i = 0; i < 3; ++i) {
    h.restart();
    EXPECT_EQ(fs::file_size(side), size) << i;
  }
}

// Rewrites of the journal that a kill interrupted (their files never renamed into place) hold the
// newest of what waited: the next start reads them with the journal, their values winning, names
// the line the kill cut short and stores every whole one; a rewrite of a process still running is
// left to it.
TEST(JournalFiles, ARewriteAKillInterruptedIsReadAtTheNextStart) {
  Harness h;
  const std::string journal = platform::journalPath(h.dbPath(Db::Contest));
  const std::string dead = journal + ".tmp-" + std::to_string(deadPid());
  const std::string mine = journal + ".tmp-" + std::to_string(getpid());
  const std::string alive = journal + ".tmp-1";
  std::ofstream(journal, std::ios::binary) << line("01", "0", "成绩4", "130") << line("01", "0", "成绩5", "150");
  const std::string cut = line("01", "0", "成绩7", "170");
  std::ofstream(dead, std::ios::binary) << line("01", "0", "成绩4", "140") << line("01", "0", "成绩6", "160")
                                        << cut.substr(0, cut.size() - 4);
  const std::string cutToo = line("01", "0", "成绩3", "130");
  std::ofstream(mine, std::ios::binary) << line("01", "0", "成绩8", "180") << cutToo.substr(0, cutToo.size() - 2);
  std::ofstream(alive, std::ios::binary) << line("01", "0", "成绩9", "190");
  h.start();
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_EQ(score(h, 4), "140");
  EXPECT_EQ(score(h, 5), "150");
  EXPECT_EQ(score(h, 6), "160");
  EXPECT_EQ(score(h, 8), "180");
  EXPECT_EQ(score(h, 7), "100");
  EXPECT_EQ(score(h, 3), "100");
  EXPECT_EQ(score(h, 9), "100");
  // The line the kill cut short is named and kept aside.
  EXPECT_NE(said(h).find("移入 cj.mdb.unsaved.bad"), std::string::npos) << said(h);
  EXPECT_NE(readAll(platform::damagedLinesPath(h.dbPath(Db::Contest))).find("成绩7\t170"), std::string::npos);
}

// A rewrite whose every line is whole was stopped between its write and its rename: it is what the
// journal was about to become, so a field the run stored meanwhile (left out of it) keeps what the
// run stored rather than the journal's older value.
TEST(JournalFiles, AWholeRewriteAKillStoppedBeforeItsRenameTakesTheJournalsPlace) {
  Harness h;
  const std::string journal = platform::journalPath(h.dbPath(Db::Contest));
  const std::string dead = journal + ".tmp-" + std::to_string(deadPid());
  std::ofstream(journal, std::ios::binary) << line("01", "0", "成绩4", "130") << line("01", "0", "成绩5", "150");
  std::ofstream(dead, std::ios::binary) << line("01", "0", "成绩4", "140") << line("01", "0", "成绩6", "160");
  h.start();
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_EQ(score(h, 4), "140");
  EXPECT_EQ(score(h, 5), "100");
  EXPECT_EQ(score(h, 6), "160");
  EXPECT_FALSE(fs::exists(platform::damagedLinesPath(h.dbPath(Db::Contest))));
}

// A journal path that is a link (to a system file) or another user's file is neither read nor
// removed nor written through: the start says so and leaves it, and a score that then cannot be
// journalled is told at once and at the exit.
TEST(JournalFiles, AJournalPathThatIsNotTheProgramsOwnIsLeftAndTold) {
  Harness h;
  const std::string cj = h.dbPath(Db::Contest), journal = platform::journalPath(cj);
  const std::string target = h.dir() + "/system-file";
  const std::string content = line("01", "0", "成绩4", "140") + "root:x:0:0:root:/root:/bin/bash\n";
  std::ofstream(target, std::ios::binary) << content;
  fs::create_symlink(target, journal);
  h.start();
  EXPECT_NE(said(h).find("不是本程序自己的普通文件"), std::string::npos) << said(h);
  EXPECT_EQ(score(h, 4), "100");
  EXPECT_TRUE(fs::is_symlink(journal));
  EXPECT_FALSE(fs::exists(platform::damagedLinesPath(cj)));
  h.messages.clear();
  judgeUnderALock(h);
  EXPECT_NE(said(h).find("也无法记下"), std::string::npos) << said(h);
  EXPECT_NE(said(h).find("第 3 组 110"), std::string::npos) << said(h);
  EXPECT_EQ(readAll(target), content);
  EXPECT_TRUE(fs::is_symlink(journal));
}
