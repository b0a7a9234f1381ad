// Why judged scores wait, as the round's problem line says it: for as long as they wait, whichever
// screen shows them, and no longer once they are stored.
#include <filesystem>

#include "round_fixture.h"
#include "support/sqlite_peer.h"
#include "support/write_lock.h"

using namespace roundtest;
using testsupport::WriteLock;

namespace {

const char* const kLocked = "成绩无法保存（数据库正被另一个程序锁定）；尚未存入的成绩：第 5 组 110，每秒重试";

}  // namespace

// Group 5 judged while another program holds the database's lock, then the exit's box opened over
// the round and its 取消: the round, under the box and after it, says why the score waits through
// the save seconds; once the lock goes the score is stored, and at the next second the line is
// quiet.
TEST_F(RoundTest, TheExitsBoxAndItsCancelKeepWhyScoresWait) {
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  openRound();
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("jjf5"));
  const rt::Control& line = c("lblProblem");
  ASSERT_TRUE(menu("返回>退出"));
  ASSERT_TRUE(h.shown("tchu"));
  EXPECT_NE(line.text().find(kLocked), std::string::npos) << line.text();
  h.advance(2000);
  EXPECT_NE(line.text().find(kLocked), std::string::npos) << line.text();
  ASSERT_TRUE(h.click("tchu", "Command2"));  // 取消
  ASSERT_TRUE(h.shown("bida1"));
  for (int second = 1; second <= 8; ++second) {
    h.advance(1000);
    EXPECT_TRUE(line.visible) << second;
    EXPECT_NE(line.text().find(kLocked), std::string::npos) << second << ": " << line.text();
  }
  lock.release();
  h.advance(1000);
  EXPECT_EQ(score(5), "110");
  h.advance(1000);
  EXPECT_FALSE(line.visible) << line.text();
}

// Group 3's score waits for another program's lock; meanwhile a technician makes a copy of the
// database (VACUUM INTO) and puts it in its place. The waiting score is stored in the copy, and
// then the line says nothing of the file put in place; a score judged later is stored there too,
// and once it is, the line is quiet again.
TEST_F(RoundTest, OnceTheScoresAreStoredInAFileSwappedInTheLineSaysNoMore) {
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  openRound();
  const std::string cj = h.dbPath(Db::Contest), copy = h.dir() + "/copy.mdb";
  auto lock = std::make_unique<WriteLock>(cj, WriteLock::Writer);
  ASSERT_TRUE(lock->held());
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("jjf3"));  // 110, waiting
  {
    testsupport::SqlitePeer technician(cj);
    ASSERT_TRUE(technician.running());
    EXPECT_EQ(technician.run("VACUUM INTO '" + copy + "';"), "");
  }
  lock.reset();
  std::filesystem::rename(copy, cj);
  h.advance(2000);
  EXPECT_EQ(score(3), "110");
  h.advance(3000);
  const rt::Control& line = c("lblProblem");
  EXPECT_FALSE(line.visible) << line.text();
  EXPECT_EQ(line.text().find("替换"), std::string::npos) << line.text();

  ASSERT_TRUE(click("La4"));
  ASSERT_TRUE(click("jjf4"));
  h.advance(1000);
  EXPECT_EQ(score(4), "110");
  EXPECT_EQ(h.app().unsavedCount(), 0u);
  h.advance(1000);
  EXPECT_FALSE(line.visible) << line.text();
}
