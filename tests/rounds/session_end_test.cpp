// SIGTERM (a desktop session that ends, a shutdown) ends the real program within seconds, whatever
// waits: a score the database's lock holds back is in the journal already, no box waits for a
// click, and the next start stores the score. With nothing waiting it ends as cleanly.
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

TEST(SessionEnd, SigtermEndsTheProgramWithinSecondsWhateverWaits) {
  for (bool waiting : {true, false}) {
    SCOPED_TRACE(waiting ? "a score waits for the lock" : "nothing waits");
    Harness h;
    const std::string cj = h.dbPath(Db::Contest), journal = platform::journalPath(cj);
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    // The last run could not store group 1's 120: this run cannot either while another program
    // holds the lock, and the start's box tells it.
    if (waiting) std::ofstream(journal, std::ios::binary) << line("01", "0", "成绩", "120");
    std::unique_ptr<WriteLock> lock;
    if (waiting) lock = std::make_unique<WriteLock>(cj, WriteLock::Writer);
    ASSERT_TRUE(!lock || lock->held());
    const std::string log = h.dir() + "/log";
    RealProgram program(h.dir(), log);
    ASSERT_GT(program.pid(), 0);
    // Once the program takes SIGTERM itself (before that, the signal's default would end it at
    // once), the session ends.
    ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return program.catchesTerm(); })) << readAll(log);
    // It ends by itself, whatever waits; how long that takes on a busy machine (seconds, the web
    // engine's end) is printed, not judged: a box waiting for a click would never end it.
    std::chrono::milliseconds took{};
    EXPECT_EQ(program.terminate(std::chrono::seconds(60), took), 0) << readAll(log);
    RecordProperty(waiting ? "msWaiting" : "msNothingWaiting", static_cast<int>(took.count()));
    std::printf("SIGTERM to exit, %s: %lld ms\n", waiting ? "a score waiting" : "nothing waiting",
                static_cast<long long>(took.count()));
    if (!waiting) {
      EXPECT_FALSE(std::filesystem::exists(journal));
      continue;
    }
    // The score is still in the journal, the log says what waits, and the next start stores it.
    EXPECT_NE(readAll(journal).find("成绩\t120"), std::string::npos);
    EXPECT_NE(readAll(log).find("第 1 组 120"), std::string::npos) << readAll(log);
    lock.reset();
    h.start();
    EXPECT_EQ(h.field(Db::Contest, "01", "成绩"), "120");
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
}
