// A contest database that cannot be read at the start is told in a box, and the contest database
// gone in the middle of a show (its file removed, its content folder renamed
// or removed) while the first required round is on: the next round and the scoreboard show the
// scores the program knows, the buzzers and 顺序 > 确定 still work, and each problem line says first
// that the database is gone and from where. Where the program never read the settings, 确定 says
// why it cannot go on.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "platform/unsaved_journal.h"
#include "round_fixture.h"

using namespace roundtest;
using namespace filestest;
namespace fs = std::filesystem;

namespace {

std::string lineOf(Harness& h, const std::string& screen) {
  const rt::Control& line = h.ctl(screen, "lblProblem");
  return line.visible ? line.text() : std::string();
}

std::vector<int> visiblePairs(Harness& h, const std::string& screen) {
  std::vector<int> out;
  for (int g = 1; g <= 12; ++g)
    if (h.ctl(screen, "jjf" + std::to_string(g)).visible) out.push_back(g);
  return out;
}

}  // namespace

TEST(DatabaseGone, TheNextRoundAndTheBoardShowTheKnownScoresAndSayWhereItWent) {
  enum Way { FileRemoved, FolderRenamed, FolderRemoved };
  for (Way way : {FileRemoved, FolderRenamed, FolderRemoved}) {
    SCOPED_TRACE(way);
    Harness h;
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), std::to_string(100 + g));
    h.setField(Db::Contest, "shzh", "程序选择", "1");
    h.start();  // as the program starts: the contest database is read
    h.open("bida1");
    h.advance(5000);
    ASSERT_TRUE(h.click("bida1", "jjf1"));  // group 1 judged right: 111 stored
    ASSERT_EQ(h.field(Db::Contest, "01", data::scoreField(1)), "111");
    const std::string content = h.contentPath(data::kContentFolder);
    std::string gone;  // where the lines say it went
    switch (way) {
      case FileRemoved:
        fs::remove(h.dbPath(Db::Contest));
        gone = "数据库文件已被移走或删除：“题库”文件夹中已没有它";
        break;
      case FolderRenamed:
        fs::rename(content, content + "-旧");
        gone = "文件夹已被移走、改名或删除：“动画录像图片存放处”";
        break;
      case FolderRemoved:
        fs::remove_all(content);
        gone = "文件夹已被移走、改名或删除：“动画录像图片存放处”";
        break;
    }
    ASSERT_TRUE(h.click("bida1", "La3"));
    ASSERT_TRUE(h.click("bida1", "jjf3"));  // group 3 judged right: 113, kept unstored
    ASSERT_TRUE(h.menu("bida1", "顺序>确定"));
    ASSERT_TRUE(h.shown("qida1"));
    h.advance(7000);
    // The hall sees every score the program knows, the one judged since the file went among them.
    for (int g = 1; g <= 12; ++g)
      EXPECT_EQ(h.ctl("qida1", "tt" + std::to_string(g)).text(), std::to_string(g == 1 || g == 3 ? 110 + g : 100 + g))
          << g;
    // The line starts with what happened, and where.
    const std::string line = lineOf(h, "qida1");
    EXPECT_TRUE(line.starts_with("成绩无法读取或保存（" + gone + "）")) << line;
    EXPECT_EQ(line.find("程序选择"), std::string::npos) << line;
    // A buzz selects its group: the keys of the database are known from the start.
    h.type("6", "qida1");
    EXPECT_EQ(visiblePairs(h, "qida1"), std::vector<int>{6});
    // The board shows the scores too, and says why.
    ASSERT_TRUE(h.menu("qida1", "显示成绩"));
    h.advance(100);
    EXPECT_NE(h.ctl("chji", "cj3").text().find("113"), std::string::npos) << h.ctl("chji", "cj3").text();
    EXPECT_NE(h.ctl("chji", "cj2").text().find("102"), std::string::npos) << h.ctl("chji", "cj2").text();
    EXPECT_TRUE(lineOf(h, "chji").starts_with("比赛数据库无法读取：" + gone)) << lineOf(h, "chji");
    h.app().unload("chji");
    // 确定 leads on in the programme as the program knows it.
    ASSERT_TRUE(h.menu("qida1", "顺序>确定"));
    EXPECT_TRUE(h.shown("bida2"));
    EXPECT_FALSE(h.loaded("qida1"));
  }
}

// A contest database the program never could read (a note in its place since the start): 确定 says
// it cannot know the next round, not that the programme number is wrong.
TEST(DatabaseGone, ARoundThatNeverReadTheSettingsSaysWhyItCannotGoOn) {
  Harness h;
  std::ofstream(h.dbPath(Db::Contest), std::ios::binary | std::ios::trunc) << "这不是数据库\n";
  h.restart();
  h.open("bida1");
  h.advance(5000);
  ASSERT_TRUE(h.menu("bida1", "顺序>确定"));
  EXPECT_TRUE(h.shown("bida1"));
  const std::string line = lineOf(h, "bida1");
  EXPECT_TRUE(line.starts_with("成绩无法读取或保存（数据库文件已损坏或不是数据库）")) << line;
  EXPECT_NE(line.find("比赛设置没有读出，不知道下一轮是哪一轮"), std::string::npos) << line;
  EXPECT_EQ(line.find("程序选择“程序选择”"), std::string::npos) << line;
}

// The exit's box about a database file gone during the show says so in its title, as the next
// start's box does when the program did not get to its exit.
TEST(DatabaseGone, TheBoxesTitleSaysTheFileWasRemoved) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "told at the next start" : "told at the exit");
    Harness h;
    h.open("bida1");
    h.advance(5000);
    ASSERT_TRUE(h.click("bida1", "jjf1"));
    fs::remove(h.dbPath(Db::Contest));
    ASSERT_TRUE(h.click("bida1", "La2"));
    ASSERT_TRUE(h.click("bida1", "jjf2"));
    h.advance(2000);
    h.messages.clear();
    if (killed) {
      h.restart();
    } else {
      ASSERT_TRUE(h.menu("bida1", "返回>退出"));
      ASSERT_TRUE(h.click("tchu", "Command1"));
    }
    bool told = false;
    for (const auto& m : h.messages)
      if (m.text.find("数据库文件已被移走或删除：" + h.dbPath(Db::Contest)) != std::string::npos) {
        told = true;
        EXPECT_EQ(m.title, "数据库文件已被移走或删除");
      }
    EXPECT_TRUE(told) << said(h);
  }
}

// A contest database the running user may not read (mode 000; as an ordinary user, since root reads
// anything): the start's box says so with the reason in Chinese words and the system's own after
// them, and the log gives that reason, not a file that is no database.
TEST(DatabaseGone, AFileThatCannotBeReadAtTheStartIsToldInABox) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const uid_t nobody = 65534;
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) _exit(10);
    int failed = 0;
    {
      Harness h;
      const std::string cj = h.dbPath(Db::Contest);
      if (::chmod(cj.c_str(), 0) != 0) _exit(11);
      h.restart();
      bool boxed = false;
      for (const auto& m : h.messages)
        boxed = boxed || (m.title == "数据库无法读取" && m.text.find(cj) != std::string::npos &&
                          m.text.find("原因：没有权限（Permission denied）") != std::string::npos);
      if (!boxed) failed = 2;
      bool logged = false;
      for (const std::string& p : h.startProblems()) {
        if (p.find("not a SQLite database") != std::string::npos) failed = 3;
        logged = logged || (p.starts_with(cj) && p.find("Permission denied") != std::string::npos);
      }
      if (!logged && !failed) failed = 4;
    }
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 2: no box; 3: the log says the file is no database; 4: the log lacks the reason.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A round loaded after the contest database went (moved away, its folder renamed, written over)
// judges the scores it shows, which the program remembers: the judgement waits among the unsaved
// changes, the line says where the database went and what to do, and once the database is back
// the judgement is stored within two seconds, beside the score stored before it went.
TEST(DatabaseGone, ARoundLoadedAfterItWentJudgesTheScoresItShows) {
  enum Way { FileMovedAway, FolderRenamed, WrittenOver };
  for (Way way : {FileMovedAway, FolderRenamed, WrittenOver}) {
    SCOPED_TRACE(way);
    Harness h;
    for (int g = 1; g <= 12; ++g) h.setField(Db::Contest, "01", data::scoreField(g), std::to_string(100 + g));
    h.setField(Db::Contest, "shzh", "程序选择", "1");
    h.start();
    h.open("bida1");
    h.advance(5000);
    ASSERT_TRUE(h.click("bida1", "jjf1"));  // group 1 judged right: 111 stored
    const std::string cj = h.dbPath(Db::Contest), content = h.contentPath(data::kContentFolder);
    const std::string aside = h.dir() + "/cj-aside.mdb";
    std::string mend;  // what the line asks of the operator
    switch (way) {
      case FileMovedAway:
        fs::rename(cj, aside);
        mend = "请把数据库文件 cj.mdb 放回原处";
        break;
      case FolderRenamed:
        fs::rename(content, content + "-旧");
        mend = "请把“动画录像图片存放处”文件夹放回原处（改回原名）";
        break;
      case WrittenOver: {
        sqlite3* db = nullptr;
        sqlite3_open(cj.c_str(), &db);
        sqlite3_exec(db, ("VACUUM INTO '" + aside + "'").c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::ofstream(cj, std::ios::binary | std::ios::in | std::ios::out) << std::string(8192, 'x');
        mend = "请把数据库文件 cj.mdb 的备份放回原处";
        break;
      }
    }
    ASSERT_TRUE(h.menu("bida1", "顺序>确定"));
    ASSERT_TRUE(h.shown("qida1"));
    h.advance(7000);
    h.type("6", "qida1");
    ASSERT_EQ(visiblePairs(h, "qida1"), std::vector<int>{6});
    ASSERT_TRUE(h.click("qida1", "jjf6"));
    EXPECT_EQ(h.ctl("qida1", "tt6").text(), "116");
    const std::string line = lineOf(h, "qida1");
    EXPECT_NE(line.find("：显示的是程序记得的成绩，判分照常；" + mend + "，尚未存入的成绩随后存入"), std::string::npos)
        << line;
    EXPECT_NE(line.find("第 6 组 116，每秒重试"), std::string::npos) << line;
    EXPECT_EQ(line.find("不能评分"), std::string::npos) << line;
    if (way != FolderRenamed) {
      EXPECT_NE(readAll(platform::journalPath(cj)).find("成绩6\t116"), std::string::npos);
    }
    switch (way) {
      case FileMovedAway:
      case WrittenOver:
        fs::rename(aside, cj);
        break;
      case FolderRenamed:
        fs::rename(content + "-旧", content);
        break;
    }
    h.advance(2000);  // the first save second reads the record again, the next stores the judgement
    EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(6)), "116");
    EXPECT_EQ(h.field(Db::Contest, "01", data::scoreField(1)), "111");
    h.advance(1000);  // the line follows at the next save second
    EXPECT_EQ(lineOf(h, "qida1").find("尚未存入"), std::string::npos) << lineOf(h, "qida1");
  }
}
