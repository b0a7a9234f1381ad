// A new program folder: the content folders, both databases with every table and its record,
// sample questions and the rules file; existing files are completed, never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/paths.h"
#include "data/schema.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "runtime/app.h"
#include "sql_helpers.h"
#include "support/no_shm_vfs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using platform::quoteIdent;

namespace {

const char* const kContestTables[] = {"shzh", "01", "x1", "pwzl", "anniu1", "p"};

std::string contestDb(const TempDir& d) { return data::programPath(d.path(), data::kContestDb); }
std::string questionDb(const TempDir& d) { return data::programPath(d.path(), data::kQuestionDb); }
std::string rulesFile(const TempDir& d) { return data::programPath(d.path(), data::kRulesFile); }

std::string field(const std::string& db, const std::string& table, const std::string& f) {
  return scalar(db, "SELECT " + quoteIdent(f) + " FROM " + quoteIdent(table));
}

std::vector<std::string> columnsOf(const std::string& db, const std::string& table) {
  std::vector<std::string> cols;
  for (auto& row : query(db, "SELECT name FROM pragma_table_info(?)", {table})) cols.push_back(row[0]);
  return cols;
}

TEST(Bootstrap, FreshFolderGetsFoldersAndEveryRecord) {
  TempDir dir;
  data::BootstrapReport r = data::bootstrapContent(dir.path());
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();

  for (const char* f : {"\\动画录像图片存放处\\题库", "\\动画录像图片存放处\\片头背景动画\\使用背景",
                        "\\动画录像图片存放处\\片头背景动画\\按钮1", "\\动画录像图片存放处\\片头背景动画\\按钮4",
                        "\\动画录像图片存放处\\片头背景动画\\答案按钮", "\\动画录像图片存放处\\图片\\评委",
                        "\\动画录像图片存放处\\必答题", "\\动画录像图片存放处\\抢答题", "\\动画录像图片存放处\\风险题",
                        "\\动画录像图片存放处\\小组题", "\\动画录像图片存放处\\加赛题",
                        "\\动画录像图片存放处\\情景案例题", "\\动画录像图片存放处\\论述题"})
    EXPECT_TRUE(fs::is_directory(data::programPath(dir.path(), f))) << f;

  const std::string cj = contestDb(dir);
  EXPECT_EQ(scalar(cj, "PRAGMA journal_mode"), "wal");
  // Each single-record table holds exactly one record, every field as text.
  for (const char* t : kContestTables) {
    EXPECT_EQ(scalar(cj, "SELECT count(*) FROM " + quoteIdent(t)), "1") << t;
    for (const std::string& c : columnsOf(cj, t))
      EXPECT_EQ(scalar(cj, "SELECT typeof(" + quoteIdent(c) + ") FROM " + quoteIdent(t)), "text") << t << "." << c;
  }
  const auto shzh = columnsOf(cj, "shzh");
  EXPECT_EQ(shzh.size(), 44u);
  EXPECT_EQ(std::set<std::string>(shzh.begin(), shzh.end()),
            std::set<std::string>(data::settingsFields().begin(), data::settingsFields().end()));

  struct Expect {
    const char* table;
    const char* field;
    const char* value;
  };
  const Expect values[] = {
      {"shzh", "小组数", "12"},
      {"shzh", "程序选择", "1"},
      {"shzh", "必答题随机", "随  机"},
      {"shzh", "小组题随机", "随  机"},
      {"shzh", "个人必答题时间", "60"},
      {"shzh", "抢答题时间", "30"},
      {"shzh", "情景题时间", "120"},
      {"shzh", "风险30分时间", "90"},
      {"shzh", "必答题按钮", "12"},
      {"shzh", "风险题按钮", "12"},
      {"shzh", "个人必答小背景", "1"},
      {"shzh", "观众按钮选择", "1"},
      {"shzh", "ZB", ""},
      {"shzh", "ZB小组", ""},
      {"shzh", "1", "0"},
      {"shzh", "4", "0"},
      {"01", "成绩", "100"},
      {"01", "成绩12", "100"},
      {"x1", "第一组名称", "第一组"},
      {"x1", "第十二组名称", "第十二组"},
      {"pwzl", "评委人数", "2"},
      {"anniu1", "an", "1"},
      {"anniu1", "in", "9"},
      {"anniu1", "jn", "0"},
      {"anniu1", "kn", "-"},
      {"anniu1", "ln", "="},
      {"p", "p", ""},
      {"p", "提醒1", "1"},
      {"p", "版本", "1.0"},
  };
  for (const Expect& e : values) EXPECT_EQ(field(cj, e.table, e.field), e.value) << e.table << "." << e.field;
  EXPECT_NE(field(cj, "shzh", "比赛名称"), "");
  EXPECT_NE(field(cj, "p", "更新"), "");
  // Sample judges: a short name that fits the opening board's label, the rest marked as samples.
  for (int n = 1; n <= 6; ++n) {
    EXPECT_NE(field(cj, "pwzl", "评委" + std::to_string(n) + "姓名"), "") << n;
    EXPECT_NE(field(cj, "pwzl", "评委" + std::to_string(n) + "职务").find("示例"), std::string::npos) << n;
  }
  // The host key is one character that no group uses.
  const std::string host = field(cj, "anniu1", "qqn");
  EXPECT_EQ(host.size(), 1u);
  for (int g = 1; g <= 12; ++g) EXPECT_NE(field(cj, "anniu1", data::buzzerKeyField(g)), host);

  // The rules file is code page 936 text, and so are the 30-point risk questions' samples, every
  // question and answer 3010.txt .. 3121.txt, as the question-bank editor writes them.
  const std::string rules = platform::readTextStore(rulesFile(dir));
  EXPECT_NE(rules.find("示例"), std::string::npos);
  EXPECT_EQ(TempDir::readBytes(rulesFile(dir)).find("示例"), std::string::npos);  // not UTF-8 on disk
  for (int k = 1; k <= 12; ++k)
    for (int side : {0, 1}) {
      const std::string file = data::programPath(dir.path(), data::riskQuestionFile(k, side));
      const std::string text = platform::loadPlainText(file);
      EXPECT_EQ(text.rfind(side == 0 ? "示例题：" : "示例答案：", 0), 0u) << file << ": " << text;
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << file;
      EXPECT_EQ(TempDir::readBytes(file).find("示例"), std::string::npos) << file;
    }
}

// The risk samples come with a new question database only: a show's folder whose files were
// removed (or never written) gets none at its next start, and a file there is never replaced.
TEST(Bootstrap, RiskSamplesComeOnlyWithANewQuestionDatabase) {
  TempDir dir;
  const std::string first = data::programPath(dir.path(), data::riskQuestionFile(1, 0));
  const std::string second = data::programPath(dir.path(), data::riskQuestionFile(2, 1));
  data::bootstrapContent(dir.path());
  fs::remove(first);
  ASSERT_EQ(platform::writeTextStore(second, "第二题的答案"), platform::WriteResult::Ok);
  data::BootstrapReport again = data::bootstrapContent(dir.path());
  EXPECT_TRUE(again.problems.empty());
  EXPECT_FALSE(platform::fileExists(first));
  EXPECT_EQ(platform::loadPlainText(second), "第二题的答案\r\n");

  // A new question database beside a show's own files leaves those as they are.
  fs::remove(questionDb(dir));
  data::bootstrapContent(dir.path());
  EXPECT_EQ(platform::loadPlainText(second), "第二题的答案\r\n");
  EXPECT_TRUE(platform::fileExists(first));
}

// Every bank holds its questions 1..N in order, each a marked sample; read through a data source
// the way a round screen walks its bank.
TEST(Bootstrap, BanksHoldNumberedSampleQuestions) {
  TempDir dir;
  data::bootstrapContent(dir.path());
  platform::SqliteStoreFactory stores;
  rt::App app(servicesWith(stores), dir.path());
  rt::Screen s(app, "editor");
  std::set<std::string> banks;
  for (const char* const* b = data::questionBanks(); *b; ++b) {
    banks.insert(*b);
    rt::DataSource& d = s.addData(*b, *b);
    d.databaseName = questionDb(dir);
    ASSERT_TRUE(d.open()) << *b << ": " << d.lastError();
    const int n = std::string(*b).back() == 'g' ? 3 : std::string(*b) == "加赛题" ? 5 : 12;
    std::vector<std::string> numbers;
    std::set<std::string> questions;
    for (; !d.eof(); d.moveNext()) {
      numbers.push_back(d.fieldValue("题号"));
      questions.insert(d.fieldValue("题目"));
      EXPECT_EQ(d.fieldValue("题目").rfind("示例题：", 0), 0u) << *b;
      EXPECT_NE(d.fieldValue("答案"), "") << *b;
    }
    std::vector<std::string> expected;
    for (int k = 1; k <= n; ++k) expected.push_back(std::to_string(k));
    EXPECT_EQ(numbers, expected) << *b;
    EXPECT_EQ(questions.size(), numbers.size()) << *b << ": every question differs";
  }
  EXPECT_EQ(banks, (std::set<std::string>{"第一轮b", "第二轮b", "第三轮b", "第一轮q", "第二轮q", "第三轮q", "第一轮g",
                                          "第二轮g", "第三轮g", "风险10分", "风险20分", "小组1", "情景案例", "论述题",
                                          "加赛题"}));
}

TEST(Bootstrap, SecondRunChangesNothing) {
  TempDir dir;
  data::bootstrapContent(dir.path());
  query(contestDb(dir), "UPDATE shzh SET \"小组数\" = '8'");
  query(questionDb(dir), "UPDATE \"第一轮b\" SET \"题目\" = '改过的题'");
  ASSERT_EQ(platform::writeTextStore(rulesFile(dir), "本场规则"), platform::WriteResult::Ok);
  const std::string before[] = {TempDir::readBytes(contestDb(dir)), TempDir::readBytes(questionDb(dir)),
                                TempDir::readBytes(rulesFile(dir))};

  data::BootstrapReport r = data::bootstrapContent(dir.path());
  EXPECT_TRUE(r.created.empty()) << r.created.front();
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
  EXPECT_EQ(TempDir::readBytes(contestDb(dir)), before[0]);
  EXPECT_EQ(TempDir::readBytes(questionDb(dir)), before[1]);
  EXPECT_EQ(TempDir::readBytes(rulesFile(dir)), before[2]);
  EXPECT_EQ(field(contestDb(dir), "shzh", "小组数"), "8");
}

TEST(Bootstrap, FileThatIsNoUsableDatabaseIsLeftAndReported) {
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", std::string("Standard Jet DB\0\x01\x02\xff garbage bytes", 33)},
      {"empty file", ""},
      {"SQLite header over garbage", std::string("SQLite format 3\0", 16) + std::string(600, '\xA5')},
  };
  for (auto& [what, bytes] : cases) {
    TempDir dir;
    fs::create_directories(fs::path(contestDb(dir)).parent_path());
    TempDir::writeBytes(contestDb(dir), bytes);
    data::BootstrapReport r = data::bootstrapContent(dir.path());
    EXPECT_EQ(TempDir::readBytes(contestDb(dir)), bytes) << what;
    ASSERT_EQ(r.problems.size(), 1u) << what;
    EXPECT_NE(r.problems[0].find("cj.mdb"), std::string::npos) << what;
    // The rest of the folder is still made.
    EXPECT_EQ(scalar(questionDb(dir), "SELECT count(*) FROM \"加赛题\""), "5") << what;
    EXPECT_TRUE(platform::fileExists(rulesFile(dir))) << what;
  }
}

// On a full disk a new folder's databases cannot be made, and those a folder brings cannot be
// opened (their log's index has no room): each is named as wanting room, never as a file system
// without shared memory, and none is switched to a rollback journal.
TEST(Bootstrap, AFullDiskIsNamedAsOne) {
  using testsupport::NoSharedMemory;
  for (bool made : {false, true}) {
    SCOPED_TRACE(made ? "databases made before" : "a new folder");
    TempDir dir;
    if (made) data::bootstrapContent(dir.path());
    data::BootstrapReport r;
    {
      NoSharedMemory fullDisk(NoSharedMemory::DiskFull);
      r = data::bootstrapContent(dir.path());
    }
    EXPECT_EQ(r.diskFull, (std::vector<std::string>{contestDb(dir), questionDb(dir)}));
    EXPECT_TRUE(r.cannotStore.empty()) << r.cannotStore.front();
    EXPECT_TRUE(r.withoutWal.empty()) << r.withoutWal.front();
    for (const std::string& db : {contestDb(dir), questionDb(dir)}) {
      if (made) {
        EXPECT_EQ(scalar(db, "PRAGMA journal_mode"), "wal") << db;
      } else {
        EXPECT_FALSE(fs::exists(db)) << db;
      }
    }
  }
}

// A usable database gets what it lacks: missing tables with their record, missing fields, the
// record of an empty table, the questions of an empty bank; what it holds stays.
TEST(Bootstrap, UsableDatabaseIsCompleted) {
  TempDir dir;
  fs::create_directories(fs::path(contestDb(dir)).parent_path());
  const std::string cj = contestDb(dir), d1 = questionDb(dir);
  query(cj, "CREATE TABLE \"01\" (\"成绩\" TEXT)");
  query(cj, "INSERT INTO \"01\" VALUES ('55')");
  query(cj, "CREATE TABLE p (p TEXT, \"提醒1\" TEXT, \"版本\" TEXT, \"更新\" TEXT)");
  query(cj, "CREATE TABLE shzh (\"小组数\" TEXT)");
  query(cj, "INSERT INTO shzh VALUES ('8')");
  query(d1, "CREATE TABLE \"第一轮b\" (\"题号\" INTEGER, \"题目\" TEXT, \"答案\" TEXT)");
  query(d1, "INSERT INTO \"第一轮b\" VALUES (1, '自己的题', '自己的答案')");
  query(d1, "CREATE TABLE \"加赛题\" (\"题号\" TEXT, \"题目\" TEXT, \"答案\" TEXT)");

  data::BootstrapReport r = data::bootstrapContent(dir.path());
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();

  for (const char* t : kContestTables) EXPECT_EQ(scalar(cj, "SELECT count(*) FROM " + quoteIdent(t)), "1") << t;
  EXPECT_EQ(field(cj, "01", "成绩"), "55");
  EXPECT_EQ(field(cj, "01", "成绩7"), "100");
  EXPECT_EQ(field(cj, "shzh", "小组数"), "8");
  EXPECT_EQ(field(cj, "shzh", "风险30分时间"), "90");
  EXPECT_EQ(field(cj, "p", "提醒1"), "1");
  EXPECT_EQ(field(cj, "x1", "第三组名称"), "第三组");
  EXPECT_EQ(scalar(d1, "SELECT \"题目\" FROM \"第一轮b\""), "自己的题");
  EXPECT_EQ(scalar(d1, "SELECT group_concat(\"题号\") FROM \"加赛题\""), "1,2,3,4,5");
  EXPECT_EQ(scalar(d1, "SELECT count(*) FROM \"第二轮q\""), "12");

  EXPECT_TRUE(data::bootstrapContent(dir.path()).created.empty());
}

TEST(Paths, FixedNamesOfFilesAndFields) {
  EXPECT_EQ(data::programPath("/show/", "\\动画录像图片存放处\\题库\\cj.mdb"), "/show/动画录像图片存放处/题库/cj.mdb");
  EXPECT_EQ(data::riskQuestionFile(1, 0), "\\动画录像图片存放处\\题库\\3010.txt");
  EXPECT_EQ(data::riskQuestionFile(12, 1), "\\动画录像图片存放处\\题库\\3121.txt");
  EXPECT_EQ(data::scoreField(1), "成绩");
  EXPECT_EQ(data::scoreField(10), "成绩10");
  EXPECT_EQ(data::groupNameField(11), "第十一组名称");
  EXPECT_EQ(data::buzzerKeyField(9), "in");
  EXPECT_EQ(data::groupMarker(10), "⑩");
  EXPECT_EQ(data::groupMarker(11), "⑾");
  EXPECT_EQ(data::groupMarker(12), "⑿");
  EXPECT_EQ(data::scoreField(13), "");
  EXPECT_EQ(data::bankSize("第二轮g"), 3);
  EXPECT_EQ(data::bankSize("加赛题"), 5);
  EXPECT_EQ(data::bankSize("论述题"), 12);
}

}  // namespace
