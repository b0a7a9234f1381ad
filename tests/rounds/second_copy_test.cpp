// Two copies of the real program on one folder (a slow start, a second double-click): the second
// is told at its start that the program already runs there and opens nothing of the folder; a copy
// killed with kill -9 holds no later start back; copies on other folders run side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "real_program.h"
#include "support/temp_dir.h"
#include "support/wait.h"

using namespace filestest;
using std::chrono::seconds;

namespace {

const char* const kTold = "本程序已经在这个文件夹上运行";

// Whether the program holds its folder: it has the folder's lock open and the folder's databases
// are made.
bool holdsItsFolder(const RealProgram& p, const std::string& dir) {
  return p.hasOpen(".quizhost.lock") && std::filesystem::exists(data::programPath(dir, data::kContestDb));
}

}  // namespace

TEST(SecondCopy, IsToldAndOpensNoShowWhileAKilledCopyHoldsNothingBack) {
  TempDir show, other;
  const std::string dir = show.file("show");
  RealProgram first(dir, show.file("first.log"));
  // Started once its content is made.
  ASSERT_TRUE(within(seconds(60), [&] { return std::filesystem::exists(data::programPath(dir, data::kContestDb)); }))
      << readAll(show.file("first.log"));

  // The second copy on the same folder says so, in the log and in its box, and opens no database.
  RealProgram second(dir, show.file("second.log"));
  ASSERT_TRUE(within(seconds(60), [&] { return readAll(show.file("second.log")).find(kTold) != std::string::npos; }))
      << readAll(show.file("second.log"));
  EXPECT_TRUE(second.running()) << "the box waits for the operator";
  EXPECT_FALSE(second.hasOpen(".mdb"));
  // Closed (here by SIGTERM, as a session's end closes it), the box ends the copy; the first runs on.
  EXPECT_EQ(second.terminate(seconds(30)), 1) << readAll(show.file("second.log"));
  EXPECT_TRUE(first.running());

  // A copy on another folder runs beside it.
  RealProgram elsewhere(other.file("show"), other.file("elsewhere.log"));
  ASSERT_TRUE(within(seconds(60), [&] { return holdsItsFolder(elsewhere, other.file("show")); }))
      << readAll(other.file("elsewhere.log"));
  EXPECT_EQ(readAll(other.file("elsewhere.log")).find(kTold), std::string::npos);

  // The first copy killed as a crash kills it: the next start on its folder runs.
  first.kill();
  RealProgram next(dir, show.file("next.log"));
  ASSERT_TRUE(within(seconds(60), [&] { return holdsItsFolder(next, dir) || !next.running(); }))
      << readAll(show.file("next.log"));
  EXPECT_TRUE(holdsItsFolder(next, dir)) << readAll(show.file("next.log"));
  EXPECT_EQ(readAll(show.file("next.log")).find(kTold), std::string::npos);
  EXPECT_EQ(next.terminate(seconds(30)), 0) << readAll(show.file("next.log"));
  EXPECT_EQ(elsewhere.terminate(seconds(30)), 0) << readAll(other.file("elsewhere.log"));
}
