// Databases found damaged, emptied or incomplete at the start: each is told in a box before the
// contest starts, saying what cannot be read in the show's words and what to do, and the file is
// left as it is; what cannot be read is never shown to the hall as an empty board; what the start
// makes afresh in a show's folder (a table, a field, a whole database beside the other) is told
// once.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "data/paths.h"
#include "files_on_disk.h"
#include "round_fixture.h"

using namespace roundtest;
using namespace filestest;
using testsupport::Message;
namespace fs = std::filesystem;

namespace {

// Writes random bytes over `count` pages of 4096 bytes from page `first` (counted from 0), as
// `dd if=/dev/urandom of=FILE bs=4096 seek=FIRST count=COUNT conv=notrunc` does.
void damagePages(const std::string& file, int first, int count) {
  std::mt19937 random(first * 31 + count);
  std::string junk(4096 * static_cast<std::size_t>(count), '\0');
  for (char& c : junk) c = static_cast<char>(random());
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(4096L * first);
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

const Message* boxTitled(const Harness& h, const std::string& title) {
  for (const Message& m : h.messages)
    if (m.title == title) return &m;
  return nullptr;
}

int boxesTitled(const Harness& h, const std::string& title) {
  int n = 0;
  for (const Message& m : h.messages) n += m.title == title;
  return n;
}

}  // namespace

// Page 3 of cj.mdb holds the scores, pages 4 to 6 the names, the judges and the buzzer keys; page 2
// of d1.mdb the first bank. The box names what cannot be read as the show calls it, the file, and
// both ways out; the file is not written.
TEST(DamagedDatabase, IsToldInABoxBeforeTheContestWithWhatToDo) {
  struct Case {
    const char* name;
    Db db;
    int first, count;  // pages damaged; count 0: the file emptied
    std::string said;
  };
  const Case cases[] = {
      {"scores", Db::Contest, 2, 1, "比赛数据库已损坏：以下内容无法读出：各组成绩\n"},
      {"names, judges and keys", Db::Contest, 3, 3, "比赛数据库已损坏：以下内容无法读出：各组名称、评委介绍、抢答键\n"},
      {"emptied", Db::Contest, 0, 0, "比赛数据库已损坏：文件是空的（0 字节）\n"},
      {"a bank", Db::Questions, 1, 1, "题库数据库已损坏：以下内容无法读出：题库“必答题第一轮”\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    const std::string file = h.dbPath(c.db);
    if (c.count == 0)
      std::ofstream(file, std::ios::binary | std::ios::trunc);
    else
      damagePages(file, c.first, c.count);
    const std::string before = readAll(file);
    h.restart();
    const Message* box = boxTitled(h, "数据库已损坏");
    ASSERT_NE(box, nullptr) << said(h);
    EXPECT_EQ(boxesTitled(h, "数据库已损坏"), 1);
    EXPECT_TRUE(box->text.starts_with(c.said + file + "\n")) << box->text;
    const std::string name = fs::path(file).filename().string();
    EXPECT_NE(
        box->text.find("把这个文件的备份（例如比赛前复制的“题库”文件夹中的 " + name + "）复制到“题库”文件夹，替换它"),
        std::string::npos)
        << box->text;
    EXPECT_NE(box->text.find("把它移到别处或改名，程序重新启动时会新建一个 " + name), std::string::npos) << box->text;
    EXPECT_EQ(readAll(file), before);
  }
}

// The hall never sees an empty line where a score or a name should be: the opening board says a
// score was not read, and names a group it cannot read the name of by its number.
TEST(DamagedDatabase, TheOpeningBoardShowsNoEmptyScoreOrName) {
  for (bool scores : {true, false}) {
    SCOPED_TRACE(scores ? "scores damaged" : "names damaged");
    Harness h;
    h.setField(Db::Contest, "x1", data::groupNameField(2), "乙队");
    damagePages(h.dbPath(Db::Contest), scores ? 2 : 3, scores ? 1 : 3);
    h.restart();
    h.open("chji1");
    h.advance(100);
    ASSERT_TRUE(h.menu("chji1", "显示各组成绩"));
    h.advance(100);
    for (int g = 1; g <= 12; ++g)
      EXPECT_EQ(h.ctl("chji1", "cj" + std::to_string(g)).text(),
                "第" + data::groupMarker(g) + "组成绩：" + (scores ? "未能读出" : "100"))
          << g;
    ASSERT_TRUE(h.menu("chji1", "显示各组名称"));
    h.advance(100);
    EXPECT_EQ(h.ctl("chji1", "cj2").text(), scores ? "乙队" : "第②组");
    EXPECT_EQ(h.ctl("chji1", "cj12").text(), scores ? "第十二组" : "第⑿组");
  }
}

// What the start makes afresh in a show's folder is told once, in the show's words; a new folder
// is made without a word.
TEST(DamagedDatabase, WhatIsMadeAfreshIsToldOnce) {
  struct Case {
    const char* name;
    std::function<void(Harness&)> take;
    std::string said;
  };
  const Case cases[] = {
      {"a table", [](Harness& h) { h.exec(Db::Contest, "DROP TABLE \"x1\""); },
       "比赛数据库中缺少以下内容，已补上，取新数据库的默认值：\n· 各组名称（整个表）\n"},
      {"a field", [](Harness& h) { h.exec(Db::Contest, "ALTER TABLE \"shzh\" DROP COLUMN \"比赛名称\""); },
       "比赛数据库中缺少以下内容，已补上，取新数据库的默认值：\n· 比赛设置中的“比赛名称”\n"},
      {"a table's record", [](Harness& h) { h.exec(Db::Contest, "DELETE FROM \"01\""); },
       "比赛数据库中缺少以下内容，已补上，取新数据库的默认值：\n· 各组成绩（表中没有记录）\n"},
      {"the question database", [](Harness& h) { fs::remove(h.dbPath(Db::Questions)); },
       "题库数据库文件 d1.mdb 不在“题库”文件夹中，已新建一个：其中只有示例题目"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.start();
    EXPECT_EQ(boxTitled(h, "数据库缺少的内容已补上"), nullptr) << said(h);
    c.take(h);
    h.restart();
    const Message* box = boxTitled(h, "数据库缺少的内容已补上");
    ASSERT_NE(box, nullptr) << said(h);
    EXPECT_TRUE(box->text.starts_with(c.said)) << box->text;
    h.messages.clear();
    h.restart();
    EXPECT_EQ(boxTitled(h, "数据库缺少的内容已补上"), nullptr) << said(h);
  }
}

// An emptied contest database at the console: the gates stay shut (the password cannot be read),
// and the console's line says the file is no database and what to do, not that a table is missing.
TEST(DamagedDatabase, AnEmptyFileAtTheConsoleSaysWhatToDo) {
  Harness h;
  std::ofstream(h.dbPath(Db::Contest), std::ios::binary | std::ios::trunc);
  h.restart();
  h.open("zhujm");
  ASSERT_TRUE(h.click("zhujm", "Command14"));  // 知道了: the notes read
  ASSERT_TRUE(h.click("zhujm", "Command1"));   // 开始竞赛
  ASSERT_TRUE(h.click("zhujm", "Command9"));   // 确定
  EXPECT_FALSE(h.loaded("chji1"));
  EXPECT_EQ(h.ctl("zhujm", "l9").text(), "口令读不出");
  EXPECT_EQ(h.ctl("zhujm", "lblProblem").text(),
            "比赛数据库无法读取：数据库文件已损坏或不是数据库：放回它的备份，或移走它后重新启动");
}
