// Scores judged or typed while another program holds the contest database's lock: leaving the
// round and ending the program lose none of them.
#include "round_fixture.h"
#include "support/write_lock.h"

using namespace roundtest;
using testsupport::WriteLock;

// The judged score of a round left while its store fails is what the next screen shows, with why it
// waits, and builds on; the write lands once the lock is gone, and nothing older overwrites it.
TEST_F(RoundTest, AScoreThatCouldNotBeStoredGoesOnToTheNextScreen) {
  h.setField(Db::Contest, "shzh", "程序选择", "1");  // bida1 -> qida1
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  openRound();
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("jjf5"));  // 110, not stored
  ASSERT_TRUE(menu("顺序>确定"));
  ASSERT_TRUE(h.shown("qida1"));
  EXPECT_EQ(h.ctl("qida1", "tt5").text(), "110");
  EXPECT_EQ(score(5), "100");

  h.advance(7000);  // the intro of qida1
  // Why the score waits is said there too, though qida1 reads its scores well.
  const rt::Control& line = h.ctl("qida1", "lblProblem");
  EXPECT_NE(line.text().find("成绩无法保存（数据库正被另一个程序锁定）；尚未存入的成绩：第 5 组 110，每秒重试"),
            std::string::npos)
      << line.text();
  h.type("5", "qida1");  // group 5's buzz
  ASSERT_TRUE(h.click("qida1", "jjf5"));
  EXPECT_EQ(h.ctl("qida1", "tt5").text(), "120");
  lock.release();
  h.advance(1000);
  EXPECT_EQ(score(5), "120");
  EXPECT_EQ(h.ctl("qida1", "tt5").text(), "120");
  EXPECT_EQ(h.app().unsavedCount(), 0u);
  h.advance(3000);
  EXPECT_EQ(score(5), "120");
}

// Ending the program while the store fails: the operator is told what could not be stored, and
// the next start stores it; when not even that can be kept, the message says so (and the operator
// was told at once).
TEST(UnsavedAtExit, WhatCannotBeStoredIsListedAndStoredByTheNextStart) {
  for (bool journalWritable : {true, false}) {
    SCOPED_TRACE(journalWritable);
    Harness h;
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), "100");
    h.open("bida1");
    h.advance(5000);
    if (!journalWritable) std::filesystem::create_directory(h.dbPath(Db::Contest) + ".unsaved");
    ASSERT_TRUE(h.menu("bida1", "管理>成绩锁定>解除"));
    ASSERT_TRUE(h.click("bida1", "tt6"));
    h.type("\b\b\b5");
    WriteLock lock(h.dbPath(Db::Contest));
    ASSERT_TRUE(h.click("bida1", "La3"));
    ASSERT_TRUE(h.click("bida1", "jjf3"));
    ASSERT_TRUE(h.menu("bida1", "返回>退出"));
    ASSERT_TRUE(h.click("tchu", "Command1"));
    ASSERT_TRUE(h.app().ended());
    // A score that cannot be journalled was told at once, as it was judged.
    ASSERT_EQ(h.messages.size(), journalWritable ? 1u : 2u);
    if (!journalWritable) {
      EXPECT_NE(h.messages[0].text.find("第 3 组 110"), std::string::npos) << h.messages[0].text;
    }
    const std::string& text = h.messages.back().text;
    EXPECT_NE(text.find("成绩：第 3 组 110、第 6 组 5"), std::string::npos) << text;
    EXPECT_NE(text.find(journalWritable ? "下次启动时存入" : "也未能记下"), std::string::npos) << text;
    // The exit status says what the box said: values were lost.
    EXPECT_EQ(h.app().valuesLost(), !journalWritable);
    lock.release();
    EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), "100");
    h.restart();
    EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(3)), journalWritable ? "110" : "100");
    EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(6)), journalWritable ? "5" : "100");
    EXPECT_EQ(std::filesystem::exists(h.dbPath(Db::Contest) + ".unsaved"), !journalWritable);
  }
}

// A score that waits for the lock is shown by the next screens without taking their display: once
// a screen's start has made group 1 current, the marker and the score beside it stay group 1's
// through every save second, and a judgement of group 1 shows group 1's new score. On the way from
// a buzzer round (whose mirror writes the marker) and from a required round (whose mirror writes
// only the score) alike.
TEST_F(RoundTest, AWaitingScoreNeverTakesTheDisplayOfTheNextScreens) {
  h.setField(Db::Contest, "shzh", "程序选择", "1");  // bida1 -> qida1 -> bida2
  for (int g = 1; g <= 12; ++g) setScore(g, "100");
  setScore(4, "95");
  openRound();
  WriteLock lock(h.dbPath(Db::Contest), WriteLock::Writer);
  ASSERT_TRUE(lock.held());
  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("jjf5"));  // 110, waiting
  ASSERT_TRUE(menu("顺序>确定"));
  ASSERT_TRUE(h.shown("qida1"));

  auto expectGroupOneShown = [&](const std::string& screen, const std::string& score) {
    EXPECT_EQ(h.ctl(screen, "qq3").text(), "①") << screen;
    EXPECT_EQ(h.ctl(screen, "qq4").text(), score) << screen;
    EXPECT_EQ(h.ctl(screen, "tt1").text(), score) << screen;
  };
  h.advance(7000);  // the intro of qida1 ends with group 1 current
  ASSERT_TRUE(h.ctl("qida1", "jjf1").visible);
  expectGroupOneShown("qida1", "100");
  h.advance(3000);
  expectGroupOneShown("qida1", "100");
  ASSERT_TRUE(h.click("qida1", "jjf1"));
  expectGroupOneShown("qida1", "110");
  h.advance(2000);
  expectGroupOneShown("qida1", "110");
  EXPECT_EQ(h.ctl("qida1", "tt5").text(), "110");

  ASSERT_TRUE(h.click("qida1", "La4"));
  ASSERT_TRUE(h.click("qida1", "C04"));  // 85, waiting too
  ASSERT_TRUE(h.menu("qida1", "顺序>确定"));
  ASSERT_TRUE(h.shown("bida2"));
  h.advance(10000);
  expectGroupOneShown("bida2", "110");
  EXPECT_EQ(h.ctl("bida2", "tt4").text(), "85");
  ASSERT_TRUE(h.click("bida2", "jjf1"));
  h.advance(2000);
  expectGroupOneShown("bida2", "120");

  lock.release();
  h.advance(1000);
  EXPECT_EQ(score(1), "120");
  EXPECT_EQ(score(4), "85");
  EXPECT_EQ(score(5), "110");
}
