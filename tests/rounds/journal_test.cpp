// What the last run could not store, across starts: the journal beside each database, read and
// stored by the program's own start, damaged journals and databases, a field the score table
// lacks, and another program holding the database's lock while the show runs.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "data/paths.h"
#include "files_on_disk.h"
#include "platform/unsaved_journal.h"
#include "round_fixture.h"
#include "support/lock_waits.h"
#include "support/mounts.h"
#include "support/write_lock.h"

using namespace roundtest;
using testsupport::LockWaits;
using testsupport::WriteLock;
using namespace filestest;

namespace {

std::string journalOf(Harness& h) { return platform::journalPath(h.dbPath(Db::Contest)); }

void writeJournal(Harness& h, const std::string& text) { std::ofstream(journalOf(h), std::ios::binary) << text; }

// What a save second under another program's lock may ask SQLite to wait for it, in all: a few
// writes, each waiting its busy timeout (2 ms), far below a stall anyone sees.
constexpr std::int64_t kLockWaitMsPerSecond = 20;

void exitProgram(Harness& h, const std::string& screen) {
  ASSERT_TRUE(h.menu(screen, "返回>退出"));
  ASSERT_TRUE(h.click("tchu", "Command1"));
  ASSERT_TRUE(h.app().ended());
}

class Journal : public RoundTest {
 protected:
  rt::Control& box(int g) { return c("tt" + std::to_string(g)); }
  std::string problem() { return c("lblProblem").text(); }
};

}  // namespace

// A journal the start cannot store (the database locked) waits among the program's unsaved
// changes: the operator is told, the round shows it, and once the show stores a newer score
// for the same field the journal no longer holds the older one, so no later start writes it back.
TEST_F(Journal, AJournalThatWaitsNeverOverwritesANewerScore) {
  writeJournal(h, line("01", "0", "成绩", "110"));
  {
    WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
    ASSERT_TRUE(lock.held());
    h.start();
    EXPECT_NE(said(h).find("成绩：第 1 组 110"), std::string::npos) << said(h);
    EXPECT_EQ(h.app().unsavedCount(), 1u);
    openRound();
    EXPECT_EQ(box(1).text(), "110");  // what the journal holds, not the stale 100
    EXPECT_NE(problem().find("尚未存入"), std::string::npos) << problem();
    h.advance(3000);
    EXPECT_EQ(score(1), "100");
    ASSERT_TRUE(menu("管理>成绩锁定>解除"));
    ASSERT_TRUE(click("tt1"));
    h.type("\b\b\b130");
  }
  h.advance(1000);  // the round stores 130; the journal's 110 is dropped
  EXPECT_EQ(score(1), "130");
  EXPECT_EQ(h.app().unsavedCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(journalOf(h)));
  h.restart();  // the program ended without a word (a power cut)
  h.advance(2000);
  EXPECT_EQ(score(1), "130");
}

// The start's box and the exit's name what waits as the round's problem line does, in Chinese:
// the scores by group, other values by what they are, why in a few words, and no table, field,
// file or database engine's words.
TEST_F(Journal, TheStartAndTheExitNameWhatWaitsAsTheProblemLineDoes) {
  writeJournal(h, line("01", "0", "成绩", "120") + line("x1", "0", "第二组名称", "乙队"));
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  h.start();
  ASSERT_EQ(h.messages.size(), 1u) << said(h);
  EXPECT_EQ(h.messages[0].title, "数据未能保存");
  EXPECT_EQ(h.messages[0].text,
            "上次未能存入数据库的更改，现在仍未能存入：\n"
            "成绩：第 1 组 120\n"
            "第 2 组的名称：乙队\n"
            "原因：数据库正被另一个程序锁定\n"
            "程序每秒重试一次；在存入之前，各画面显示这些数值。\n");
  openRound();
  // The round reads its scores under the other program's lock: why the kept ones wait is still said.
  EXPECT_NE(problem().find("成绩无法保存（数据库正被另一个程序锁定）；尚未存入的成绩：第 1 组 120，每秒重试"),
            std::string::npos)
      << problem();
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));  // 110 waits for the lock too
  EXPECT_NE(problem().find("尚未存入的成绩：第 1 组 120、第 3 组 110"), std::string::npos) << problem();
  h.messages.clear();
  exitProgram(h, "bida1");
  ASSERT_EQ(h.messages.size(), 1u) << said(h);
  EXPECT_EQ(h.messages[0].title, "数据未能保存");
  EXPECT_EQ(h.messages[0].text,
            "以下更改未能存入数据库：\n"
            "成绩：第 1 组 120、第 3 组 110\n"
            "第 2 组的名称：乙队\n"
            "原因：数据库正被另一个程序锁定\n"
            "这些数值已记下，下次启动时存入。");
  lock.release();
  h.messages.clear();
  h.restart();
  EXPECT_TRUE(h.messages.empty()) << said(h);
  EXPECT_EQ(score(1), "120");
  EXPECT_EQ(score(3), "110");
  EXPECT_EQ(h.field(Db::Contest, "x1", "第二组名称"), "乙队");
}

// A score judged under another program's lock, then the system ends the program (SIGTERM): no box
// is shown, then or at the end, since no one is there to click it; its text goes to the log, why
// in the box's words. The journal holds the score, and the next start tells it; ended by the
// system again with that box open, its log says why in the box's words too. The start after
// stores it once the lock goes.
TEST_F(Journal, AnEndByTheSystemShowsNoBoxAndTheNextStartTellsWhatWaits) {
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  openRound();
  auto lock = std::make_unique<WriteLock>(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock->held());
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));
  std::string logged;
  h.app().onSilenced = [&](const std::string& title, const std::string& text) { logged += title + "\n" + text; };
  h.app().dispatch([&] { h.app().endProgram(rt::App::Ending::System); });
  ASSERT_TRUE(h.app().ended());
  EXPECT_TRUE(h.messages.empty()) << said(h);
  EXPECT_NE(logged.find("成绩：第 3 组 110\n原因：数据库正被另一个程序锁定\n"), std::string::npos) << logged;
  EXPECT_NE(readAll(journalOf(h)).find("成绩3\t110"), std::string::npos);
  h.restart();
  EXPECT_NE(
      said(h).find("上次未能存入数据库的更改，现在仍未能存入：\n成绩：第 3 组 110\n原因：数据库正被另一个程序锁定\n"),
      std::string::npos)
      << said(h);
  logged.clear();
  h.app().onSilenced = [&](const std::string& title, const std::string& text) { logged += title + "\n" + text; };
  h.app().dispatch([&] { h.app().endProgram(rt::App::Ending::System); });
  EXPECT_NE(logged.find("成绩：第 3 组 110\n原因：数据库正被另一个程序锁定\n"), std::string::npos) << logged;
  std::string log;
  for (const std::string& p : h.startProblems()) log += p + "\n";
  EXPECT_NE(log.find("第 3 组 110（数据库正被另一个程序锁定："), std::string::npos) << log;
  lock.reset();
  h.restart();
  h.advance(1000);
  EXPECT_EQ(score(3), "110");
}

// A stored journal leaves nothing behind, and a locked one is stored by the running program a
// second after the lock goes.
TEST_F(Journal, AJournalIsStoredAtTheStartOrOnceTheLockGoes) {
  writeJournal(h, line("01", "0", "成绩4", "140"));
  h.start();
  EXPECT_EQ(score(4), "140");
  EXPECT_FALSE(std::filesystem::exists(journalOf(h)));
  EXPECT_TRUE(h.messages.empty()) << said(h);

  writeJournal(h, line("01", "0", "成绩4", "150"));
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  h.restart();
  h.advance(2000);
  EXPECT_EQ(score(4), "140");
  EXPECT_TRUE(std::filesystem::exists(journalOf(h)));
  lock.release();
  h.advance(1000);
  EXPECT_EQ(score(4), "150");
  EXPECT_FALSE(std::filesystem::exists(journalOf(h)));
}

// Lines that do not prove themselves whole are never stored: each is named to the operator and
// stays in the journal as it was, while the whole lines around it are stored and leave it.
TEST_F(Journal, ABadJournalLineIsNamedAndKeptAndHoldsBackNothingElse) {
  const std::string cut = line("01", "0", "成绩5", "120");
  const std::string tooFew = "2\t01\t0\t成绩6\n";
  const std::string tooMany = "2\t01\t0\t成绩6\t1\t2\t3\n";
  const std::string badSum = "2\t01\t0\t成绩6\t160\t00000000\n";
  const std::string rowX = line("01", "x", "成绩6", "160");
  const std::string noField = line("01", "0", "成绩99", "5");
  const std::string oldForm = "01\t0\t成绩8\t80\n";  // as the previous version wrote it
  const std::string journal = line("01", "0", "成绩7", "170") + tooFew + tooMany + badSum + rowX + noField + oldForm +
                              cut.substr(0, cut.find("120") + 1);  // "成绩5 1", cut short
  writeJournal(h, journal);
  h.start();
  EXPECT_EQ(score(7), "170");
  EXPECT_EQ(score(8), "80");
  EXPECT_EQ(score(5), "100");
  EXPECT_EQ(score(6), "100");
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩"), "100");  // record "x" is not record 0
  const std::string text = said(h);
  for (const char* named : {"第 2 行：字段数不对", "第 3 行：字段数不对", "第 4 行：校验和不符", "第 5 行：记录号“x”",
                            "第 8 行：行不完整", "比赛数据库中的一项数值：5", "原因：表中缺少字段"})
    EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
  // The journal as it was is set aside with every failed line, the cut one still last and
  // unterminated; the journal keeps the unstorable field and nothing that was stored.
  const std::string aside = readAll(platform::damagedLinesPath(h.dbPath(Db::Contest)));
  EXPECT_EQ(aside, journal);
  const std::string kept = readAll(journalOf(h));
  EXPECT_NE(kept.find("成绩99\t5"), std::string::npos);
  for (const char* stored : {"成绩7", "成绩8", "成绩6", "成绩5"})
    EXPECT_EQ(kept.find(stored), std::string::npos) << stored;

  h.restart();  // the next start names them again and stores nothing of them
  EXPECT_EQ(score(5), "100");
  EXPECT_EQ(score(6), "100");
  EXPECT_NE(said(h).find("行不完整"), std::string::npos);
}

// A journal that cannot be read is not removed, and a line far too long to read is skipped with
// bounded memory, named, and kept, while the lines after it are stored.
TEST_F(Journal, AJournalThatCannotBeReadStays) {
  std::filesystem::create_directory(journalOf(h));
  h.start();
  EXPECT_NE(said(h).find("无法读取"), std::string::npos) << said(h);
  EXPECT_TRUE(std::filesystem::is_directory(journalOf(h)));
  std::filesystem::remove(journalOf(h));

  const std::string huge(platform::kMaxJournalLine * 3, '9');
  writeJournal(h, line("01", "0", "成绩2", huge) + line("01", "0", "成绩3", "130"));
  h.messages.clear();
  h.restart();
  EXPECT_EQ(score(3), "130");
  EXPECT_EQ(score(2), "100");
  EXPECT_NE(said(h).find("第 1 行：过长"), std::string::npos) << said(h).substr(0, 300);
  EXPECT_FALSE(std::filesystem::exists(journalOf(h)));
  EXPECT_EQ(std::filesystem::file_size(platform::damagedLinesPath(h.dbPath(Db::Contest))),
            line("01", "0", "成绩2", huge).size() + line("01", "0", "成绩3", "130").size());
}

// With the contest database damaged the score boxes are empty: a judgement changes nothing and
// says why, nothing invented is stored or kept, and once the database is back the round reads
// it and judges from the real score.
TEST_F(Journal, NoScoreIsJudgedFromADatabaseThatCannotBeRead) {
  const std::string cj = h.dbPath(Db::Contest);
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  std::filesystem::rename(cj, cj + ".good");
  std::ofstream(cj, std::ios::binary) << std::string(4096, '\x5a');  // a damaged copy
  openRound();
  EXPECT_EQ(box(3).text(), "");
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(box(3).text(), "");
  EXPECT_NE(problem().find("第 3 组的成绩没有读出，不能评分"), std::string::npos) << problem();
  h.advance(2000);
  EXPECT_EQ(box(3).text(), "");

  std::filesystem::rename(cj + ".good", cj);  // the real database is back
  h.advance(1000);
  EXPECT_EQ(box(3).text(), "100");
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "110");
  EXPECT_EQ(problem().find("不能评分"), std::string::npos) << problem();
}

TEST(UnreadableScores, NothingInventedIsKeptAtTheExit) {
  Harness h;
  const std::string cj = h.dbPath(Db::Contest);
  std::filesystem::rename(cj, cj + ".good");
  std::ofstream(cj, std::ios::binary) << std::string(4096, '\x5a');
  h.open("bida1");
  h.advance(5000);
  ASSERT_TRUE(h.click("bida1", "La3"));
  ASSERT_TRUE(h.click("bida1", "jjf3"));
  exitProgram(h, "bida1");
  EXPECT_EQ(said(h).find("成绩3"), std::string::npos) << said(h);
  EXPECT_FALSE(std::filesystem::exists(platform::journalPath(cj)));
  std::filesystem::rename(cj + ".good", cj);
  h.restart();
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩3"), "100");
}

// A score field missing from the table holds back only itself: every other group's judgement is
// stored, and the problem line names the field.
TEST_F(Journal, AMissingScoreFieldHoldsBackOnlyItself) {
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  h.exec(Db::Contest, "ALTER TABLE \"01\" DROP COLUMN \"成绩5\"");
  openRound();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt5"));
  h.type("\b\b\b150");  // typed for the field that is not there
  h.advance(1000);
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "110");
  EXPECT_NE(problem().find("没有字段 成绩5"), std::string::npos) << problem();
  ASSERT_TRUE(click("La7"));
  ASSERT_TRUE(click("jjf7"));
  h.advance(3000);
  EXPECT_EQ(score(7), "110");
  EXPECT_EQ(box(5).text(), "150");  // the typed value is not lost either
  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("jjf5"));  // no score was read for group 5: nothing is computed
  EXPECT_EQ(box(5).text(), "150");
}

// Another program holding the database's lock costs the show's clock no visible stall: a save
// second with three records waiting asks SQLite to wait for the lock a few milliseconds at most
// (each write its busy timeout, SqliteStoreFactory::kGuiBusyMs), counted as the sleeps asked for.
// (The second's own time is a figure of bench/save_bench.cpp, BM_SaveTick/locked:1.)
TEST_F(Journal, ALockedDatabaseDoesNotStallTheShow) {
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  LockWaits waits;  // the round's connections are opened with it
  openRound();
  const std::string cj = h.dbPath(Db::Contest);
  WriteLock lock(cj, WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  h.app().unsavedChanges().keep({cj, "x1", 0, {{"第一组名称", "甲"}}});
  h.app().unsavedChanges().keep({cj, "shzh", 0, {{"比赛名称", "决赛"}}});
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));  // pending: the score record waits too
  waits.restart();
  h.advance(3000);
  EXPECT_LE(waits.askedMs(), 3 * kLockWaitMsPerSecond) << "the save seconds waited for the lock";
  EXPECT_EQ(h.app().unsavedCount(), 2u);
  lock.release();
  h.advance(1000);
  EXPECT_EQ(score(3), "110");
  EXPECT_EQ(h.app().unsavedCount(), 0u);
  EXPECT_EQ(h.field(Db::Contest, "shzh", "比赛名称"), "决赛");
}

// Scores judged while another program holds the database's lock survive a kill -9 of the real
// program: each is in the journal once its judgement's event is over, and the next start stores
// all three.
TEST(JournalCrash, ScoresJudgedUnderALockSurviveAKill) {
  Harness h;
  for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  DrivenProgram drive(h.dir(),
                      "show bida1\nwait 5000\n"
                      "click La2\nclick jjf2\nclick La3\nclick jjf3\nclick La4\nclick jjf4\n"
                      "mark judged\nwait 600000\n",
                      QH_DRIVE);
  ASSERT_TRUE(drive.running());
  const bool judged = drive.reached("judged");
  ASSERT_TRUE(drive.kill9()) << drive.events();
  ASSERT_TRUE(judged) << drive.events();
  EXPECT_EQ(drive.events().find("did nothing"), std::string::npos) << drive.events();
  lock.release();
  h.restart();
  for (int g : {2, 3, 4}) EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(g)), "110") << g;
  EXPECT_FALSE(std::filesystem::exists(journalOf(h)));
}

// The database moved away (another database moved over it), removed, or overwritten with text
// while a round is open: the round says so on its problem line, the judged score is kept in the
// journal at once and retried as any score kept unsaved: stored into the database that now lies
// at the path, or listed at the exit and stored by the next start.
TEST(DatabaseGone, AScoreJudgedAfterTheFileWentIsToldAndKept) {
  enum Way { AnotherMovedOverIt, Removed, OverwrittenWithText };
  for (Way way : {AnotherMovedOverIt, Removed, OverwrittenWithText}) {
    SCOPED_TRACE(way);
    Harness h;
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    const std::string cj = h.dbPath(Db::Contest), other = h.dir() + "/other.db";
    std::filesystem::copy_file(cj, other);
    h.open("bida1");
    h.advance(5000);
    if (way == AnotherMovedOverIt) std::filesystem::rename(other, cj);
    if (way == Removed) std::filesystem::remove(cj);
    if (way == OverwrittenWithText) std::ofstream(cj, std::ios::trunc) << "这不是数据库\n";
    ASSERT_TRUE(h.click("bida1", "La3"));
    ASSERT_TRUE(h.click("bida1", "jjf3"));
    EXPECT_EQ(h.ctl("bida1", "tt3").text(), "110");
    const rt::Control& problem = h.ctl("bida1", "lblProblem");
    EXPECT_TRUE(problem.visible);
    EXPECT_NE(problem.text().find("成绩无法读取或保存"), std::string::npos) << problem.text();
    EXPECT_NE(readAll(platform::journalPath(cj)).find("成绩3\t110"), std::string::npos);
    h.advance(2000);
    EXPECT_TRUE(problem.visible);
    if (way == AnotherMovedOverIt) {
      // Retried like any score kept unsaved: stored into the database now at the path.
      EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "110");
      exitProgram(h, "bida1");
      EXPECT_TRUE(h.messages.empty()) << said(h);
      continue;
    }
    EXPECT_NE(readAll(platform::journalPath(cj)).find("成绩3\t110"), std::string::npos);
    exitProgram(h, "bida1");
    EXPECT_NE(said(h).find("成绩：第 3 组 110"), std::string::npos) << said(h);
    EXPECT_NE(said(h).find("下次启动时存入"), std::string::npos) << said(h);
    std::filesystem::copy_file(other, cj, std::filesystem::copy_options::overwrite_existing);
    h.restart();
    EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "110");
  }
}

// A journal of 64 MB of junk lines with one whole line among them: the start stores the whole
// line and names the junk by its first lines and its count, and sets the junk aside once, so that
// a score that waits for the lock afterwards is journalled without reading or copying the junk
// again: the journal then holds that score alone, and the junk set aside is not written again by
// the score's rewrite nor by the seconds that retry it. The next start names the junk again. (How
// long such a start takes is a figure of bench/save_bench.cpp, BM_StartWithJunkJournal.)
TEST(JournalOfJunk, TheStartAndEveryRewriteStayQuick) {
  Harness h;
  const std::string cj = h.dbPath(Db::Contest);
  const std::size_t lines = writeJunkJournal(platform::journalPath(cj), line("01", "0", "成绩4", "140"));
  h.start();
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩4"), "140");
  EXPECT_LT(said(h).size(), 4096u);
  EXPECT_NE(said(h).find("共 " + std::to_string(lines) + " 行无法读出"), std::string::npos) << said(h);
  const std::string aside = platform::damagedLinesPath(cj);
  ASSERT_TRUE(std::filesystem::exists(aside));
  const auto asideSize = std::filesystem::file_size(aside);
  const auto asideWritten = std::filesystem::last_write_time(aside);
  EXPECT_GE(asideSize, 64u << 20) << "the junk was not set aside whole";

  h.open("bida1");
  h.advance(5000);
  WriteLock lock(cj, WriteLock::Writer);
  ASSERT_TRUE(h.click("bida1", "La3"));
  ASSERT_TRUE(h.click("bida1", "jjf3"));  // waits: the journal is written in this event
  const std::string journal = readAll(journalOf(h));
  EXPECT_NE(journal.find("成绩3\t110"), std::string::npos);
  EXPECT_LT(journal.size(), 4096u) << "the junk was copied into the rewritten journal";
  h.advance(3000);  // three retries and save seconds
  EXPECT_LT(std::filesystem::file_size(journalOf(h)), 4096u);
  EXPECT_EQ(std::filesystem::file_size(aside), asideSize) << "the junk set aside was written again";
  EXPECT_EQ(std::filesystem::last_write_time(aside), asideWritten) << "the junk set aside was written again";
  lock.release();
  h.messages.clear();
  h.restart();
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩3"), "110");
  EXPECT_NE(said(h).find("共 " + std::to_string(lines) + " 行无法读出"), std::string::npos) << said(h).substr(0, 500);
}

// The journal's writer and reader agree on one line length, escapes counted: a value that fits is
// kept and stored by the next start, one that does not is told at once (and at the exit) instead
// of being written and refused at the next start. An old-form line ending in CR LF stores its value
// without the CR.
TEST(JournalLimits, WhatIsWrittenIsReadAndWhatCannotBeIsToldAtOnce) {
  const std::size_t room = platform::kMaxJournalLine - 64;
  const struct {
    const char* what;
    std::string value;
    bool fits;
  } cases[] = {
      {"plain, just under", std::string(room, 'x'), true},
      {"plain, over", std::string(platform::kMaxJournalLine, 'x'), false},
      {"tabs and backslashes doubled by escaping", std::string(300000, '\t') + std::string(300000, '\\'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    const std::string cj = h.dbPath(Db::Contest);
    h.start();
    h.messages.clear();
    {
      WriteLock lock(cj, WriteLock::Writer);
      h.app().unsavedChanges().keep({cj, "shzh", 0, {{"比赛名称", c.value}}});
      h.advance(1000);
      EXPECT_EQ(said(h).find("太长") != std::string::npos, !c.fits) << said(h).substr(0, 300);
      EXPECT_LT(said(h).size(), 4096u);
    }
    h.messages.clear();
    h.restart();  // the program ended without a word (a power cut)
    EXPECT_EQ(said(h).find("过长"), std::string::npos) << said(h).substr(0, 300);
    EXPECT_EQ(h.field(Db::Contest, "shzh", "比赛名称") == c.value, c.fits);
  }

  Harness h;
  std::string crlf = line("01", "0", "成绩9", "98");
  crlf.insert(crlf.size() - 1, "\r");
  writeJournal(h, "01\t0\t成绩8\t999\r\n" + crlf);
  h.start();
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩8"), "999");
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩9"), "98");
  EXPECT_TRUE(h.messages.empty()) << said(h);
}

// A start that set the damaged lines aside and ended before it rewrote the journal leaves both
// names on one file: the next start stores the whole line once and sets nothing aside twice.
TEST(JournalOfJunk, AnInterruptedSettingAsideIsFinishedOnce) {
  Harness h;
  const std::string journal = "junk\n" + line("01", "0", "成绩4", "140");
  writeJournal(h, journal);
  const std::string aside = platform::damagedLinesPath(h.dbPath(Db::Contest));
  std::filesystem::create_hard_link(journalOf(h), aside);
  h.start();
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩4"), "140");
  EXPECT_EQ(readAll(aside), journal);
  EXPECT_FALSE(std::filesystem::exists(journalOf(h)));
}

// A judgement the database cannot take and its journal cannot keep either (the content folder
// gone, the disk full): the box says why the journal could not be written, in Chinese words with
// the system's own after them; an end by the system then loses the value to the log, which the
// program's exit status says.
TEST(JournalUnkept, TheBoxSaysWhyTheJournalCouldNotBeWritten) {
  enum Way { FolderGone, DiskFull };
  for (Way way : {FolderGone, DiskFull}) {
    SCOPED_TRACE(way);
    Harness h(false);
    const std::string banks = h.dir() + "/动画录像图片存放处/题库";
    std::filesystem::create_directories(banks);
    // The disk only where it is filled: a folder moved away takes no mount with it.
    std::optional<testsupport::SmallDisk> disk;
    if (way == DiskFull) disk.emplace(banks, "4m");
    if (disk && !disk->held()) GTEST_SKIP() << "no disk of its own here";
    h.restart();
    h.open("bida1");
    h.advance(5000);
    std::string why;
    if (way == FolderGone) {
      std::filesystem::rename(h.contentPath(data::kContentFolder), h.dir() + "/别处");
      why = "找不到，已被移走或删除（No such file or directory）";
    } else {
      ASSERT_TRUE(disk->fill());
      why = "磁盘已满（No space left on device）";
    }
    h.messages.clear();
    ASSERT_TRUE(h.click("bida1", "jjf1"));
    EXPECT_NE(said(h).find("也无法记下留待下次启动（" + journalOf(h) + " 无法写入：" + why + "）：\n第 1 组 110\n"),
              std::string::npos)
        << said(h);
    // Ended by the system then: the values are in the log only, and the exit status says so.
    h.app().dispatch([&] { h.app().endProgram(rt::App::Ending::System); });
    EXPECT_TRUE(h.app().valuesLost());
    if (disk) disk->makeRoom();
  }
}
