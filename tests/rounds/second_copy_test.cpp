// Two copies of the real program on one folder (a slow start, a second double-click): the second
// is told at its start that the program already runs there, asks the running copy to raise its
// window and ends by itself, opening nothing of the folder; a copy killed with kill -9 holds no
// later start back; copies on other folders run side by side. A running copy that does not answer
// (hung, or still starting) is said to be so in the second start's box.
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

// Whether the program holds its folder: it has the content folder itself open (its lock) and the
// folder's databases are made.
bool holdsItsFolder(const RealProgram& p, const std::string& dir) {
  std::error_code ec;
  const std::string content = std::filesystem::canonical(data::programPath(dir, data::kContentFolder), ec).string();
  return !ec && p.hasOpen(content) && std::filesystem::exists(data::programPath(dir, data::kContestDb));
}

}  // namespace

TEST(SecondCopy, IsToldAndOpensNoShowWhileAKilledCopyHoldsNothingBack) {
  TempDir show, other;
  const std::string dir = show.file("show");
  RealProgram first(dir, show.file("first.log"));
  // Started once its content is made.
  ASSERT_TRUE(within(seconds(60), [&] { return std::filesystem::exists(data::programPath(dir, data::kContestDb)); }))
      << readAll(show.file("first.log"));

  // The second copy on the same folder says so in the log, has the running copy raise its window,
  // and ends by itself with status 1, without a box, having opened no database. The running copy
  // answers from its event loop, which runs once its splash asks for its movie.
  ASSERT_TRUE(within(seconds(60), [&] {
    return readAll(show.file("first.log")).find("no such movie") != std::string::npos;
  })) << readAll(show.file("first.log"));
  RealProgram second(dir, show.file("second.log"));
  EXPECT_EQ(second.ended(seconds(60)), 1) << readAll(show.file("second.log"));
  const std::string said = readAll(show.file("second.log"));
  EXPECT_NE(said.find(kTold), std::string::npos) << said;
  EXPECT_NE(said.find("the running copy's window was raised"), std::string::npos) << said;
  EXPECT_EQ(said.find(".mdb"), std::string::npos) << said;
  EXPECT_TRUE(first.running());
  EXPECT_NE(readAll(show.file("first.log")).find("a second start on this folder"), std::string::npos);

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

// The running copy hung (stopped: its door takes the knock and never answers): the second start's
// box, its text in the log too, says that the copy's window did not answer and what to do, and
// sends the operator to no window; the box stays until the system ends the second start.
TEST(SecondCopy, ACopyThatDoesNotAnswerIsSaidToBeStartingOrHung) {
  TempDir show;
  const std::string dir = show.file("show");
  RealProgram first(dir, show.file("first.log"));
  ASSERT_TRUE(within(seconds(60), [&] { return holdsItsFolder(first, dir); })) << readAll(show.file("first.log"));
  ASSERT_TRUE(first.stop());
  RealProgram second(dir, show.file("second.log"));
  ASSERT_TRUE(within(seconds(60), [&] {
    return readAll(show.file("second.log")).find("窗口没有应答") != std::string::npos || !second.running();
  }));
  const std::string said = readAll(show.file("second.log"));
  EXPECT_NE(said.find("请稍等片刻再启动一次"), std::string::npos) << said;
  EXPECT_EQ(said.find("请使用已经打开的程序窗口"), std::string::npos) << said;
  EXPECT_EQ(said.find("the running copy's window was raised"), std::string::npos) << said;
  EXPECT_EQ(second.terminate(seconds(30)), 1) << readAll(show.file("second.log"));
  first.resume();
  EXPECT_EQ(first.terminate(seconds(30)), 0) << readAll(show.file("first.log"));
}
