// Data sources over the SQLite databases of a new program folder: shared records, failed writes
// that stay pending, files that are not databases, bank lookups and commits that survive a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "data/paths.h"
#include "data/schema.h"
#include "platform/sqlite_store.h"
#include "platform/unsaved_journal.h"
#include "runtime/app.h"
#include "runtime/values.h"
#include "sql_helpers.h"
#include "support/no_shm_vfs.h"
#include "support/temp_dir.h"
#include "support/write_lock.h"

namespace {

// One screen holding one data source with a text box bound to each given field.
struct Form {
  Form(rt::App& app, const std::string& db, const std::string& table, std::vector<std::string> fields)
      : screen(std::make_unique<rt::Screen>(app, "form")) {
    data = &screen->addData("D", table);
    data->databaseName = db;
    for (const std::string& f : fields) {
      rt::Control& c = screen->add(rt::Kind::TextBox, "box" + std::to_string(boxes.size()));
      data->bind(c, f);
      boxes.push_back(&c);
    }
  }
  rt::Control& box(std::size_t i = 0) { return *boxes.at(i); }
  std::unique_ptr<rt::Screen> screen;
  rt::DataSource* data;
  std::vector<rt::Control*> boxes;
};

using testsupport::WriteLock;

class Store : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(data::bootstrapContent(dir.path()).problems.empty()); }
  std::string cj() const { return data::programPath(dir.path(), data::kContestDb); }
  std::string d1() const { return data::programPath(dir.path(), data::kQuestionDb); }
  std::string score(const char* f) const { return scalar(cj(), "SELECT \"" + std::string(f) + "\" FROM \"01\""); }

  TempDir dir;
  platform::SqliteStoreFactory stores{50};  // a short wait for locks keeps the failure cases fast
  rt::App app{servicesWith(stores), dir.path()};
};

TEST_F(Store, TwoSourcesOnOneRecordKeepEachOthersFields) {
  for (bool firstCommitsFirst : {true, false}) {
    Form a(app, cj(), "01", {"成绩"});
    Form b(app, cj(), "01", {"成绩2"});
    ASSERT_TRUE(a.data->open());
    ASSERT_TRUE(b.data->open());
    const std::string va = firstCommitsFirst ? "110" : "-20", vb = firstCommitsFirst ? "" : "90";
    a.box().setText(va);
    b.box().setText(vb);
    Form& one = firstCommitsFirst ? a : b;
    Form& two = firstCommitsFirst ? b : a;
    ASSERT_TRUE(one.data->moveFirst());
    ASSERT_TRUE(two.data->moveFirst());
    EXPECT_EQ(score("成绩"), va);
    EXPECT_EQ(score("成绩2"), vb);
    EXPECT_EQ(scalar(cj(), "SELECT typeof(\"成绩2\") FROM \"01\""), "text");  // "" stays an empty text
    // The source that committed first sees the other's field at its next move.
    ASSERT_TRUE(one.data->moveFirst());
    EXPECT_EQ(a.data->fieldValue("成绩2"), vb);
    EXPECT_EQ(b.data->fieldValue("成绩"), va);
    EXPECT_EQ(score("成绩3"), "100");
  }
}

TEST_F(Store, LockedDatabaseKeepsChangePendingUntilLaterMove) {
  Form f(app, cj(), "01", {"成绩", "成绩5"});
  ASSERT_TRUE(f.data->open());
  WriteLock lock(cj());
  ASSERT_TRUE(lock.held());
  f.box(1).setText("130");
  EXPECT_FALSE(f.data->moveFirst());
  EXPECT_TRUE(f.data->hasPending());
  EXPECT_TRUE(f.data->failed());
  EXPECT_EQ(f.data->lastFault(), rt::StoreFault::Locked) << f.data->lastError();
  EXPECT_EQ(f.box(1).text(), "130");
  EXPECT_EQ(score("成绩5"), "100");

  lock.release();
  EXPECT_TRUE(f.data->moveFirst()) << f.data->lastError();
  EXPECT_FALSE(f.data->hasPending());
  EXPECT_FALSE(f.data->failed());
  EXPECT_EQ(score("成绩5"), "130");
}

// A folder whose file system gives SQLite no shared memory (FAT through FUSE, a network share; its
// map refused, or no such thing at all) holds databases made in WAL mode elsewhere, the contest
// database with a log not yet taken in: each opens in a rollback journal, with what its log held,
// and stores; the operator is told once.
TEST_F(Store, ADatabaseWhoseLogCannotWorkOpensWithARollbackJournal) {
  using testsupport::NoSharedMemory;
  for (NoSharedMemory::Kind kind : {NoSharedMemory::MapFails, NoSharedMemory::NoMethods}) {
    SCOPED_TRACE(kind == NoSharedMemory::MapFails ? "map fails" : "no methods");
    for (const std::string& db : {cj(), d1()}) ASSERT_EQ(scalar(db, "PRAGMA journal_mode = WAL"), "wal");
    {
      sqlite3* h = nullptr;
      ASSERT_EQ(sqlite3_open_v2(cj().c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
      sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_exec(h, "UPDATE \"01\" SET \"成绩5\" = '140'", nullptr, nullptr, nullptr);
      sqlite3_close_v2(h);
    }
    ASSERT_GT(std::filesystem::file_size(cj() + "-wal"), 0u);
    platform::SqliteStoreFactory stores{50};
    rt::App app{servicesWith(stores), dir.path()};
    std::vector<std::string> told;
    stores.onNotice([&](const std::string& title, const std::string& text) { told.push_back(title + "\n" + text); });
    NoSharedMemory noSharedMemory(kind);

    Form scores(app, cj(), "01", {"成绩5"});
    ASSERT_TRUE(scores.data->open()) << scores.data->lastError();
    EXPECT_EQ(scores.box().text(), "140");
    Form bank(app, d1(), "第一轮b", {"题目"});
    ASSERT_TRUE(bank.data->open()) << bank.data->lastError();
    EXPECT_FALSE(bank.box().text().empty());
    EXPECT_EQ(noSharedMemory.refused() > 0, kind == NoSharedMemory::MapFails);

    scores.box().setText("150");
    EXPECT_TRUE(scores.data->moveFirst()) << scores.data->lastError();
    EXPECT_EQ(score("成绩5"), "150");
    for (const std::string& db : {cj(), d1()}) EXPECT_EQ(scalar(db, "PRAGMA journal_mode"), "delete") << db;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("数据库已改用回滚日志"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("回滚日志方式"), std::string::npos) << told[0];
  }
}

TEST_F(Store, WriteThatCannotLandIsReportedAndKept) {
  const struct {
    const char* what;
    const char* sql;
    rt::StoreFault fault;
  } cases[] = {
      {"record deleted by another program", "DELETE FROM \"01\"", rt::StoreFault::Deleted},
      {"field renamed by another program", "ALTER TABLE \"01\" RENAME COLUMN \"成绩\" TO \"x\"",
       rt::StoreFault::NoField},
  };
  for (auto& [what, sql, fault] : cases) {
    Form f(app, cj(), "01", {"成绩"});
    ASSERT_TRUE(f.data->open()) << what;
    query(cj(), sql);
    f.box().setText("77");
    EXPECT_FALSE(f.data->moveFirst()) << what;
    EXPECT_TRUE(f.data->hasPending()) << what;
    EXPECT_NE(f.data->lastError(), "") << what;
    EXPECT_EQ(f.data->lastFault(), fault) << what << ": " << f.data->lastError();
    // Put the table back for the next case.
    query(cj(), "DROP TABLE \"01\"");
    data::bootstrapContent(dir.path());
  }
}

TEST_F(Store, FileThatIsNotADatabaseFailsToOpen) {
  const std::string bad = dir.file("bad.mdb");
  const std::string bytes = "Standard Jet DB, not SQLite at all\r\n\x01\x02";
  TempDir::writeBytes(bad, bytes);
  // Something there that is no file, or a path that cannot be followed, is never "missing".
  std::filesystem::create_directory(dir.file("folder.mdb"));
  std::filesystem::create_symlink("loop.mdb", dir.file("loop.mdb"));
  const std::pair<std::string, rt::StoreFault> cases[] = {
      {bad, rt::StoreFault::Damaged},
      {dir.file("missing.mdb"), rt::StoreFault::Missing},
      {std::string(), rt::StoreFault::Missing},
      {dir.file("folder.mdb"), rt::StoreFault::CannotOpen},
      {dir.file("loop.mdb"), rt::StoreFault::CannotOpen},
  };
  for (const auto& [path, fault] : cases) {
    Form f(app, path, "01", {"成绩"});
    EXPECT_FALSE(f.data->open()) << path;
    EXPECT_FALSE(f.data->isOpen()) << path;
    EXPECT_NE(f.data->lastError(), "") << path;
    EXPECT_EQ(f.data->lastFault(), fault) << path << ": " << f.data->lastError();
    EXPECT_EQ(f.box().text(), "");
    f.box().setText("5");
    EXPECT_FALSE(f.data->moveFirst());
    EXPECT_TRUE(f.data->hasPending());
  }
  EXPECT_EQ(TempDir::readBytes(bad), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mdb")));

  // A screen whose database is unusable still loads, with the failure on its problem line.
  struct Board : rt::Screen {
    Board(rt::App& a, std::string db) : rt::Screen(a, "board"), db_(std::move(db)) {}
    void load() override {
      rt::DataSource& d = addData("Data1", "01");
      d.databaseName = db_;
      d.bind(add(rt::Kind::TextBox, "tt1"), "成绩");
    }
    std::string db_;
  };
  app.registerScreen("board", [&](rt::App& a) { return std::make_unique<Board>(a, bad); });
  rt::Screen& s = app.load("board");
  EXPECT_NE(s.problem, "");
  EXPECT_EQ(s.ctl("tt1").text(), "");
}

// The round screens' question lookup: walk the bank from the first record to the number asked for.
TEST_F(Store, QuestionLookupFindsNumberOrShowsNothing) {
  Form f(app, d1(), "第一轮b", {"题目", "答案"});
  ASSERT_TRUE(f.data->open());
  auto lookup = [&](int n) {
    for (f.data->moveFirst(); !f.data->eof(); f.data->moveNext())
      if (rt::strictNumber(f.data->fieldValue("题号")) == n) return;
  };
  lookup(7);
  EXPECT_EQ(f.box(0).text(), data::sampleQuestion("第一轮b", 7).first);
  EXPECT_EQ(f.box(1).text(), data::sampleQuestion("第一轮b", 7).second);
  lookup(13);
  EXPECT_TRUE(f.data->eof());
  EXPECT_EQ(f.box(0).text(), "");
  EXPECT_EQ(f.box(1).text(), "");
}

// Finding a record by a field ends where walking from the first record ends: the same record,
// the same boxes, the same stored edit; and it holds no read of the database open afterwards.
TEST_F(Store, LookupByFieldEndsWhereTheWalkEnds) {
  struct Case {
    const char* what;
    const char* setup;  // SQL on the bank before the lookup
    int number;
    bool keepNumber;  // record 4's number is kept unsaved as 20 (another screen's failed write)
  };
  const Case cases[] = {
      {"a number in the bank", "", 7, false},
      {"a number not in the bank", "", 13, false},
      {"the same number twice: the first", "UPDATE \"第一轮b\" SET \"题号\" = '2' WHERE rowid = 9", 2, false},
      {"a number written as text", "UPDATE \"第一轮b\" SET \"题号\" = '5.0' WHERE rowid = 5", 5, false},
      {"a number kept unsaved", "", 20, true},
      {"a number replaced by one kept unsaved", "", 4, true},
  };
  const auto byNumber = [](int n) { return [n](const std::string& v) { return rt::strictNumber(v) == double(n); }; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query(d1(), "DROP TABLE \"第一轮b\"");
    ASSERT_TRUE(data::bootstrapContent(dir.path()).problems.empty());
    if (*c.setup) query(d1(), c.setup);
    rt::UnsavedChanges kept;
    if (c.keepNumber) kept.keep({d1(), "第一轮b", 3, {{"题号", "20"}}});
    // Each lookup starts from record 2 with its question edited, which the lookup stores first.
    auto lookup = [&](Form& f, bool walk) {
      f.data->showUnsavedFrom(&kept);
      EXPECT_TRUE(f.data->open());
      f.data->moveNext();
      f.box(0).setText("改过的题目");
      if (!walk) return f.data->moveToFirst("题号", byNumber(c.number));
      bool moved = f.data->moveFirst();
      while (moved && !f.data->eof() && !byNumber(c.number)(f.data->fieldValue("题号"))) moved = f.data->moveNext();
      return moved;
    };
    Form walked(app, d1(), "第一轮b", {"题目", "答案"});
    EXPECT_TRUE(lookup(walked, true));
    const std::string storedAfterWalk = scalar(d1(), "SELECT group_concat(\"题目\", '|') FROM \"第一轮b\"");
    query(d1(), "UPDATE \"第一轮b\" SET \"题目\" = '' WHERE rowid = 2");
    Form found(app, d1(), "第一轮b", {"题目", "答案"});
    EXPECT_TRUE(lookup(found, false)) << found.data->lastError();
    EXPECT_EQ(found.data->position(), walked.data->position());
    EXPECT_EQ(found.data->eof(), walked.data->eof());
    EXPECT_EQ(found.box(0).text(), walked.box(0).text());
    EXPECT_EQ(found.box(1).text(), walked.box(1).text());
    EXPECT_EQ(found.data->fieldValue("题号"), walked.data->fieldValue("题号"));
    EXPECT_EQ(scalar(d1(), "SELECT group_concat(\"题目\", '|') FROM \"第一轮b\""), storedAfterWalk);
    // Nothing left reading: another program can move the whole log into the database.
    EXPECT_EQ(query(d1(), "PRAGMA wal_checkpoint(TRUNCATE)").at(0).at(0), "0");
  }
  // The records on the way are still shown one by one to a box that runs code when it changes.
  query(d1(), "DROP TABLE \"第一轮b\"");
  ASSERT_TRUE(data::bootstrapContent(dir.path()).problems.empty());
  Form f(app, d1(), "第一轮b", {"题目"});
  std::vector<std::string> seen;
  f.box().onChange = [&] { seen.push_back(f.box().text()); };
  ASSERT_TRUE(f.data->open());
  seen.clear();
  ASSERT_TRUE(f.data->moveToFirst("题号", byNumber(3)));
  const std::vector<std::string> expected = {data::sampleQuestion("第一轮b", 1).first,
                                             data::sampleQuestion("第一轮b", 2).first,
                                             data::sampleQuestion("第一轮b", 3).first};
  EXPECT_EQ(seen, std::vector<std::string>(expected.begin() + 1, expected.end()));  // the first already shown
}

// The journal holds exactly what is still unstored: a line per field, escapes intact, a later
// value of a field over an earlier one, and a journal with nothing left is removed.
TEST_F(Store, JournalHoldsWhatIsStillUnstored) {
  const std::string text = "line 1\r\n\ttab \\ back";
  {
    platform::UnsavedJournal journal({cj(), d1()});
    ASSERT_TRUE(
        journal.keep({{cj(), "01", 0, {{"成绩5", "110"}, {"成绩6", "5"}}}, {d1(), "第一轮b", 3, {{"题目", text}}}}));
  }
  platform::UnsavedJournal next({cj(), d1()});
  platform::JournalContent read = next.adopt();
  EXPECT_TRUE(read.problems.empty());
  rt::UnsavedChanges kept;
  for (const rt::UnsavedChange& c : read.changes) kept.keep(c);
  ASSERT_EQ(kept.size(), 2u);
  ASSERT_NE(kept.find(d1(), "第一轮b", 3), nullptr);
  EXPECT_EQ(kept.find(d1(), "第一轮b", 3)->at("题目"), text);
  {
    WriteLock lock(cj());  // the contest database stays locked: its change stays kept
    kept.retry(stores);
  }
  EXPECT_EQ(scalar(d1(), "SELECT \"题目\" FROM \"第一轮b\" WHERE rowid = 4"), text);
  ASSERT_TRUE(next.keep(kept.all()));
  EXPECT_FALSE(std::filesystem::exists(platform::journalPath(d1())));
  EXPECT_EQ(score("成绩5"), "100");
  kept.keep({cj(), "01", 0, {{"成绩5", "120"}}});
  ASSERT_TRUE(next.keep(kept.all()));
  kept.retry(stores);
  EXPECT_EQ(score("成绩5"), "120");
  EXPECT_EQ(score("成绩6"), "5");
  ASSERT_TRUE(next.keep(kept.all()));
  EXPECT_FALSE(std::filesystem::exists(platform::journalPath(cj())));
}

TEST_F(Store, CommitSurvivesKilledProcess) {
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    platform::SqliteStoreFactory own;
    rt::App a(servicesWith(own), dir.path());
    Form f(a, cj(), "01", {"成绩8"});
    if (!f.data->open()) _exit(2);
    f.box().setText("321");
    if (!f.data->moveFirst()) _exit(3);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit " << WEXITSTATUS(status);
  EXPECT_EQ(score("成绩8"), "321");
}

}  // namespace
