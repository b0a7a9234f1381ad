// How a data source's failure is told where its database reads and cannot be written (a folder
// that cannot be written, a read-only file, a full disk): the record it read is shown, the failure
// stands from the first read on where the store says so, and the words never call the database
// unreadable.
#include <gtest/gtest.h>

#include "data/problem_line.h"
#include "support/memory_store.h"

namespace {

struct Case {
  const char* name;
  bool readOnly;         // the store reads and stores nothing (its standing failure)
  rt::StoreFault write;  // else: the failure of a store
  const char* board;     // what a board says
  const char* round;     // what a round's line says the scores are
};

}  // namespace

TEST(StoreFailure, AReadableDatabaseThatCannotBeWrittenIsToldSoFromItsFirstRead) {
  using F = rt::StoreFault;
  const Case cases[] = {
      {"folder, standing", true, F::Other, "比赛数据库不能写入：数据库所在的文件夹不能写入", "无法保存"},
      {"folder, at a store", false, F::FolderReadOnly, "比赛数据库不能写入：数据库所在的文件夹不能写入", "无法保存"},
      {"read-only file", false, F::ReadOnly, "比赛数据库不能写入：数据库文件只能读，不能写入", "无法保存"},
      {"store refused", false, F::CannotStore, "比赛数据库不能写入：数据库无法写入", "无法保存"},
      {"full disk", false, F::DiskFull, "比赛数据库不能写入：磁盘已满", "无法保存"},
      {"disk error", false, F::IoError, "比赛数据库无法读取：读写磁盘出错", "无法读取或保存"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MemoryStores stores;
    stores.tables["cj"]["01"] = {{{"成绩", "120"}}};
    stores.readOnly = c.readOnly;
    stores.failWrites = !c.readOnly;
    stores.writeFault = c.write;
    std::vector<std::unique_ptr<rt::DataSource>> sources;
    sources.push_back(std::make_unique<rt::DataSource>(stores, "Data1", "01"));
    rt::DataSource& scores = *sources.back();
    scores.databaseName = "cj";
    ASSERT_TRUE(scores.open());
    EXPECT_EQ(scores.fieldValue("成绩"), "120");
    // A standing failure is told before anything is judged; a store's only once it failed.
    EXPECT_EQ(scores.failed(), c.readOnly);
    scores.setField("成绩", "130");
    EXPECT_FALSE(scores.moveFirst());
    EXPECT_TRUE(scores.hasPending());
    EXPECT_EQ(stores.writes, 0);
    EXPECT_EQ(data::contestDbProblem(sources), c.board);
    EXPECT_EQ(data::whatFails(scores), c.round);
  }
}
