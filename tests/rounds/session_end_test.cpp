// SIGTERM (a desktop session that ends, a shutdown), SIGINT (Ctrl+C in the terminal the program was
// started from) and SIGHUP (that terminal closed) end the real program within seconds, whatever
// waits: a score the database's lock holds back is in the journal already, no box waits for a
// click, the box it closed is in the log whole, and the next start stores the score. With nothing
// waiting it ends as cleanly. A second signal ends it at once; a program started to outlive its
// terminal (`nohup`) ignores SIGHUP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "platform/unsaved_journal.h"
#include "real_program.h"
#include "support/harness.h"
#include "support/wait.h"
#include "support/write_lock.h"

using namespace filestest;
using testsupport::Db;
using testsupport::Harness;
using testsupport::WriteLock;

// More knocks answered after the signal than the program's end can take.
constexpr int kKnocksAfterTheEnd = 20;

TEST(SessionEnd, EachEndingSignalEndsTheProgramWithinSecondsWhateverWaits) {
  // A terminal signals the whole job (the web engine's processes too); `kill` and a session's end
  // signal the program alone.
  struct Case {
    const char* name;
    int sig;
    bool toGroup;
    bool waiting;
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM, false, true}, Case{"SIGTERM", SIGTERM, false, false},
                        Case{"SIGINT", SIGINT, true, true}, Case{"SIGHUP", SIGHUP, true, true}}) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(c.waiting ? "a score waits for the lock" : "nothing waits");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), journal = platform::journalPath(cj);
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    // The last run could not store group 1's 120: this run cannot either while another program
    // holds the lock, and the start's box tells it.
    if (c.waiting) std::ofstream(journal, std::ios::binary) << line("01", "0", "成绩", "120");
    std::unique_ptr<WriteLock> lock;
    if (c.waiting) lock = std::make_unique<WriteLock>(cj, WriteLock::Writer);
    ASSERT_TRUE(!lock || lock->held());
    const std::string log = h.dir() + "/log";
    RealProgram program(h.dir(), log, true);
    ASSERT_GT(program.pid(), 0);
    // Once the program takes its signals itself (all at once; before that, a signal's default
    // would end it at once) and its event loop runs (the start's box open when a score waits), the
    // session ends.
    ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return program.catchesTerm(); })) << readAll(log);
    ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return program.answersKnock(); })) << readAll(log);
    // Its event loop ends within a pass or two of taking the signal, whatever waits: the knocks it
    // answers after the signal are counted (an event loop left running, a box waiting for a click
    // or the end waiting for one dropped, answers every one, with a window to raise or none).
    program.send(c.sig, c.toGroup);
    const auto sent = std::chrono::steady_clock::now();
    int answered = 0;
    while (answered < kKnocksAfterTheEnd && program.answersAnyKnock()) ++answered;
    ASSERT_LT(answered, kKnocksAfterTheEnd) << "the program went on after the signal\n" << readAll(log);
    // It ends by itself; how long that takes on a busy machine (seconds, the web engine's end) is
    // printed, not judged.
    EXPECT_EQ(program.ended(std::chrono::seconds(60)), 0) << readAll(log);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    RecordProperty(std::string("ms") + c.name + (c.waiting ? "Waiting" : "NothingWaiting"),
                   static_cast<int>(took.count()));
    std::printf("%s to exit, %s: %lld ms, %d knocks answered after it\n", c.name,
                c.waiting ? "a score waiting" : "nothing waiting", static_cast<long long>(took.count()), answered);
    if (!c.waiting) {
      EXPECT_FALSE(std::filesystem::exists(journal));
      continue;
    }
    // The score is still in the journal, the log says what waits, and the next start stores it.
    EXPECT_NE(readAll(journal).find("成绩\t120"), std::string::npos);
    EXPECT_NE(readAll(log).find("第 1 组 120"), std::string::npos) << readAll(log);
    // The start's box, closed unread by the signal, is in the log whole.
    EXPECT_NE(readAll(log).find(
                  "未读的提示框「数据未能保存」：上次未能存入数据库的更改，现在仍未能存入：\n成绩：第 1 组 120"),
              std::string::npos)
        << readAll(log);
    lock.reset();
    h.start();
    EXPECT_EQ(h.field(Db::Contest, "01", "成绩"), "120");
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
}

// A second signal while the first one's end is under way (both held back while the program is
// stopped, then taken together) ends the program at once, by the signal's own default: it stores
// nothing more and shows nothing. A program started with SIGHUP ignored, as `nohup` starts it,
// runs on when its terminal closes, and a later SIGTERM is its first signal: the end as usual.
TEST(SessionEnd, ASecondSignalEndsAtOnceAndAnIgnoredHangupStaysIgnored) {
  {
    SCOPED_TRACE("a second signal");
    Harness h;
    const std::string log = h.dir() + "/log";
    RealProgram program(h.dir(), log, true);
    ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return program.catchesTerm(); })) << readAll(log);
    ASSERT_TRUE(program.stop());
    program.send(SIGINT);
    program.send(SIGTERM);
    program.resume();
    int bySignal = 0;
    EXPECT_EQ(program.ended(std::chrono::seconds(60), &bySignal), -1) << readAll(log);
    EXPECT_TRUE(bySignal == SIGINT || bySignal == SIGTERM) << bySignal << "\n" << readAll(log);
  }
  {
    SCOPED_TRACE("SIGHUP ignored");
    Harness h;
    const std::string log = h.dir() + "/log";
    RealProgram program(h.dir(), log, true, SIGHUP);
    ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return program.catchesTerm(); })) << readAll(log);
    EXPECT_FALSE(program.catches(SIGHUP));
    program.send(SIGHUP, true);
    EXPECT_EQ(program.terminate(std::chrono::seconds(60)), 0) << readAll(log);
  }
}
