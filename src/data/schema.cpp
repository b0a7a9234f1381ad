#include "data/schema.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "data/paths.h"
#include "platform/atomic_file.h"
#include "platform/path_guard.h"
#include "platform/sqlite_store.h"
#include "platform/system_reason.h"
#include "platform/textfile.h"

namespace data {

namespace fs = std::filesystem;
using platform::quoteIdent;

namespace {

const char* const kRandomOn = "随  机";  // two blanks: the stored form of "random on"

std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::vector<TableDefaults> makeContestTables() {
  std::vector<TableDefaults> t;

  // Settings: a twelve-group show on programme 1, answer times as the automatic set-up writes
  // them, twelve tiles, the first tile pictures and backgrounds, random question order.
  TableDefaults shzh{"shzh", {}};
  auto set = [&](const char* f, std::string v) { shzh.fields.emplace_back(f, std::move(v)); };
  set("小组数", "12");
  set("程序选择", "1");
  for (const char* f : {"必答题随机", "小组题随机", "抢答题随机", "风险题随机"}) set(f, kRandomOn);
  set("个人必答题时间", "60");
  set("抢答题时间", "30");
  set("小组题时间", "60");
  set("情景题时间", "120");
  set("论述题时间", "120");
  set("速答题时间", "120");
  set("风险10分时间", "30");
  set("风险20分时间", "60");
  set("风险30分时间", "90");
  for (const char* f : {"必答题按钮", "抢答题按钮", "小组题按钮", "情景题按钮", "论述题按钮", "风险题按钮"})
    set(f, "12");
  for (const char* f : {"必答按钮选择", "个人必答小背景", "抢答按钮选择", "抢答小背景", "小组必答按钮选择",
                        "小组必答小背景", "情景案例按钮选择", "情景案例小背景", "论述按钮选择", "论述题小背景",
                        "风险按钮选择", "风险题小背景", "加赛按钮选择", "加赛小背景", "观众按钮选择", "观众题小背景"})
    set(f, "1");
  set("比赛名称", "知识竞赛");
  set("ZB", "");
  set("ZB小组", "");
  for (const char* f : {"1", "2", "3", "4"}) set(f, "0");
  t.push_back(std::move(shzh));

  TableDefaults scores{"01", {}};
  for (int g = 1; g <= 12; ++g) scores.fields.emplace_back(scoreField(g), "100");
  t.push_back(std::move(scores));

  TableDefaults names{"x1", {}};
  for (int g = 1; g <= 12; ++g) {
    std::string field = groupNameField(g);
    names.fields.emplace_back(field, field.substr(0, field.size() - std::string("名称").size()));
  }
  t.push_back(std::move(names));

  // Two judges are presented; all six carry sample texts so that raising the count shows
  // something the operator recognises as a placeholder.
  static const std::array<const char*, 6> kNum = {"一", "二", "三", "四", "五", "六"};
  TableDefaults judges{"pwzl", {{"评委人数", "2"}}};
  for (int n = 1; n <= 6; ++n) {
    std::string j = "评委" + std::to_string(n);
    judges.fields.emplace_back(j + "姓名", "评委" + std::string(kNum[n - 1]));
    judges.fields.emplace_back(j + "职务", "（示例）职务");
    judges.fields.emplace_back(j + "简历", "（示例）评委简历，请在“内容设置”中修改。");
  }
  t.push_back(std::move(judges));

  // Buzzer keys: the top row of the keyboard for groups 1 to 12, "h" for the host.
  static const std::array<const char*, 12> kKeys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="};
  TableDefaults keys{"anniu1", {}};
  for (int g = 1; g <= 12; ++g) keys.fields.emplace_back(buzzerKeyField(g), kKeys[g - 1]);
  keys.fields.emplace_back("qqn", "h");
  t.push_back(std::move(keys));

  t.push_back(TableDefaults{"p", {{"p", ""}, {"提醒1", "1"}, {"版本", "1.0"}, {"更新", today()}}});
  return t;
}

// ---- SQLite helpers ---------------------------------------------------------------------------

class Db {
 public:
  ~Db() { close(); }
  void close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  bool open(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    return true;
  }
  sqlite3* get() const { return db_; }
  std::string error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
  // Whether the last failure says the file's pages are damaged (or it is no database at all),
  // not that it is busy, locked or on a disk that failed.
  bool damaged() const {
    const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_NOMEM;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
  }
  // The first column of the first row as text ("" when none).
  std::string text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
  }
  bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // Runs one statement with text parameters; false on any error.
  bool run(const std::string& sql, const std::vector<std::string>& params = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    for (std::size_t i = 0; i < params.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                        SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }
  // Column names of a table; no value when the table is missing or the query fails.
  std::optional<std::vector<std::string>> columns(const std::string& table, bool& failed) {
    failed = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr) != SQLITE_OK)
      return std::nullopt;
    sqlite3_bind_text(st, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    std::vector<std::string> cols;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return std::nullopt;
    failed = false;
    if (cols.empty()) return std::nullopt;
    return cols;
  }
  // Reads every field of every row of a table, as the screens read them: false when a page of it
  // cannot be read.
  bool readsWhole(const std::string& table) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, ("SELECT * FROM " + quoteIdent(table)).c_str(), -1, &st, nullptr) != SQLITE_OK)
      return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(st); ++i) sqlite3_column_blob(st, i);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }
  // Whether the table holds any row; no value on error.
  std::optional<bool> hasRows(const std::string& table) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, ("SELECT 1 FROM " + quoteIdent(table) + " LIMIT 1").c_str(), -1, &st, nullptr) !=
        SQLITE_OK)
      return std::nullopt;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return std::nullopt;
  }

 private:
  sqlite3* db_ = nullptr;
};

// What a database must hold: its tables, each with its columns (name, declared type) and the rows
// a new or empty table receives.
struct TableSpec {
  std::string name;
  std::vector<std::pair<std::string, std::string>> columns;
  std::vector<std::vector<std::string>> rows;  // values in column order
};

std::vector<TableSpec> contestSpec() {
  std::vector<TableSpec> out;
  for (const TableDefaults& t : contestTables()) {
    TableSpec s{t.table, {}, {{}}};
    for (auto& [field, value] : t.fields) {
      s.columns.emplace_back(field, "TEXT");
      s.rows[0].push_back(value);
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<TableSpec> questionSpec() {
  std::vector<TableSpec> out;
  for (const char* const* b = questionBanks(); *b; ++b) {
    // 题号 is a whole number; readers compare it by value.
    TableSpec s{*b, {{"题号", "INTEGER"}, {"题目", "TEXT"}, {"答案", "TEXT"}}, {}};
    for (int k = 1; k <= bankSize(*b); ++k) {
      auto [q, a] = sampleQuestion(*b, k);
      s.rows.push_back({std::to_string(k), q, a});
    }
    out.push_back(std::move(s));
  }
  return out;
}

bool insertRows(Db& db, const TableSpec& t) {
  std::string cols, marks;
  for (auto& [name, type] : t.columns) {
    (void)type;
    cols += (cols.empty() ? "" : ", ") + quoteIdent(name);
    marks += marks.empty() ? "?" : ", ?";
  }
  const std::string sql = "INSERT INTO " + quoteIdent(t.name) + " (" + cols + ") VALUES (" + marks + ")";
  for (auto& row : t.rows)
    if (!db.run(sql, row)) return false;
  return true;
}

bool createTable(Db& db, const TableSpec& t) {
  std::string sql = "CREATE TABLE " + quoteIdent(t.name) + " (";
  bool first = true;
  for (auto& [name, type] : t.columns) {
    sql += (first ? "" : ", ") + quoteIdent(name) + " " + type;
    first = false;
  }
  return db.run(sql + ")") && insertRows(db, t);
}

bool startsWithSqliteHeader(const std::string& path) {
  static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::ifstream f(path, std::ios::binary);
  char buf[16];
  return f.read(buf, sizeof buf) && std::equal(buf, buf + sizeof buf, kHeader);
}

// Makes a new database at `path` without ever replacing a file: it is built under a temporary
// name and then linked into place, which fails if something appeared at the path meanwhile. A
// crash while building leaves at most the temporary file, never half a database at the path.
//
// Journal mode: WAL. With synchronous=FULL a WAL commit is one append and one sync of the log,
// while the rollback journal (DELETE) writes, syncs and deletes a journal file and syncs the
// database on every commit; measured here WAL commits about twice as fast, and it lets the
// screens' readers go on while a commit is under way. The mode is stored in the file, so every
// later connection uses it. Where the folder gives WAL no shared memory (FAT through FUSE, network
// shares) the database is made with a rollback journal, which works there.
void createDatabase(const std::string& path, const std::vector<TableSpec>& tables, BootstrapReport& r) {
  const std::string tmp = path + ".new-" + std::to_string(::getpid());
  std::error_code ec;
  auto removeTmp = [&] {
    for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(tmp + side, ec);
  };
  bool ok = false;
  for (const char* mode : {"WAL", "DELETE"}) {
    removeTmp();
    Db db;
    // A file system without shared memory at all keeps the rollback journal (the pragma says so).
    std::string set;
    ok = db.open(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) &&
         !(set = db.text(std::string("PRAGMA journal_mode = ") + mode)).empty() &&
         db.exec("PRAGMA synchronous = FULL") && db.exec("BEGIN");
    for (const TableSpec& t : tables) ok = ok && createTable(db, t);
    ok = ok && db.exec("COMMIT");
    if (ok) {
      if (set != "wal") r.withoutWal.push_back(path);
      break;
    }
    if (!platform::walRefused(db.get())) {
      r.problems.push_back(path + ": cannot create the database: " + db.error());
      if (platform::diskFull(db.get())) r.diskFull.push_back(path);
      break;
    }
  }
  if (ok) {
    // Side files left at the path by a database removed before its last connection closed (a
    // write-ahead log, its index, a rollback journal) belong to no file now: SQLite would read
    // them as the new database's pages.
    for (const char* side : {"-wal", "-shm", "-journal"})
      if (!fs::exists(fs::symlink_status(path, ec)) && fs::exists(fs::symlink_status(path + side, ec))) {
        fs::remove(path + side, ec);
        r.problems.push_back(path + side + ": left by a removed database; removed");
      }
    switch (platform::placeNew(tmp, path)) {
      case platform::Placed::Done:
        r.created.push_back(path);
        break;
      case platform::Placed::AlreadyThere:
        r.problems.push_back(path + ": appeared while it was being created; left as it is");
        break;
      case platform::Placed::Failed:
        r.problems.push_back(path + ": cannot create the database");
        break;
    }
  }
  removeTmp();
}

// What completing one table of a database takes: the table made, columns added, or its rows put
// into an empty table.
struct Fix {
  const TableSpec* table = nullptr;
  bool create = false;
  std::vector<std::size_t> addColumns;
  bool fill = false;
};

// Whether the running user may read the file: one they may not is no database to the program, for
// the system's reason.
bool readableFile(const std::string& path, BootstrapReport& r) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  const int err = errno;
  r.problems.push_back(path + ": cannot read the file (" + std::strerror(err) + "); left as it is");
  r.unreadable.push_back({path, platform::systemReason(err)});
  return false;
}

// Opens an existing database for writing: false when it is no usable database (left as it is).
// Only files that carry the SQLite header are opened: an empty file or a file of another engine
// (an Access .mdb copied over) is never turned into a database.
bool openExisting(Db& db, const std::string& path, BootstrapReport& r) {
  if (!startsWithSqliteHeader(path)) {
    r.problems.push_back(path + ": not a SQLite database; left as it is");
    std::error_code ec;
    r.damaged.push_back({path, fs::file_size(path, ec) == 0 ? "文件是空的（0 字节）" : "它不是数据库文件", {}});
    return false;
  }
  // Opening the database applies the log at its path: one a killed run left for the file that lay
  // here before is set aside first.
  if (std::string told = platform::setAsideForeignLog(path); !told.empty()) {
    r.told.push_back(told);
    r.problems.push_back(told);
  }
  bool usable = db.open(path, SQLITE_OPEN_READWRITE) && db.run("SELECT count(*) FROM sqlite_master");
  if (!usable && platform::walRefused(db.get())) {
    // In WAL mode where its log cannot work: switched to a rollback journal, it opens here.
    db.close();
    rt::StoreError err;
    bool writable = false;
    if (platform::switchToRollbackJournal(path, err, writable)) {
      (writable ? r.withoutWal : r.cannotStore).push_back(path);
      usable = db.open(path, SQLITE_OPEN_READWRITE) && db.run("SELECT count(*) FROM sqlite_master");
    } else {
      r.cannotStore.push_back(path);
      r.problems.push_back(path + ": " + err.message);
    }
  }
  if (!usable) {
    r.problems.push_back(path + ": not a usable database (" + db.error() + "); left as it is");
    if (platform::diskFull(db.get())) r.diskFull.push_back(path);
    if (db.damaged()) r.damaged.push_back({path, "文件已损坏，连其中有哪些表都读不出", {}});
  }
  return usable;
}

// What the database lacks, found before anything is written, so an intact database is not written
// at all. False when a table cannot be read: every table is tried while what fails is damage, those
// whose pages are damaged are named, and nothing is made in a damaged database (a copy put back is
// what mends it). Any other failure (another program's lock, a disk error) ends the look at once:
// each table would wait as long for the same cause.
bool findFixes(Db& db, const std::string& path, const std::vector<TableSpec>& tables, std::vector<Fix>& fixes,
               BootstrapReport& r) {
  bool read = true;
  std::vector<std::string> damaged;
  // Whether to look at the next table.
  auto cannotRead = [&](const TableSpec& t) {
    r.problems.push_back(path + ": cannot read the table " + t.name + " (" + db.error() + ")");
    read = false;
    if (!db.damaged()) return false;
    damaged.push_back(t.name);
    return true;
  };
  for (const TableSpec& t : tables) {
    bool failed = false;
    auto cols = db.columns(t.name, failed);
    if (failed) {
      if (cannotRead(t)) continue;
      break;
    }
    Fix f;
    f.table = &t;
    if (!cols) {
      f.create = true;
    } else {
      for (std::size_t i = 0; i < t.columns.size(); ++i) {
        bool have = false;
        for (auto& c : *cols) have = have || sqlite3_stricmp(c.c_str(), t.columns[i].first.c_str()) == 0;
        if (!have) f.addColumns.push_back(i);
      }
      auto rows = db.readsWhole(t.name) ? db.hasRows(t.name) : std::nullopt;
      if (!rows) {
        if (cannotRead(t)) continue;
        break;
      }
      f.fill = !*rows;
    }
    if (f.create || f.fill || !f.addColumns.empty()) fixes.push_back(std::move(f));
  }
  if (!damaged.empty()) r.damaged.push_back({path, {}, std::move(damaged)});
  return read;
}

// Makes what the database lacks, in one transaction: the whole of it or nothing.
void applyFixes(Db& db, const std::string& path, const std::vector<Fix>& fixes, BootstrapReport& r) {
  bool ok = db.exec("PRAGMA synchronous = FULL") && db.exec("BEGIN IMMEDIATE");
  std::vector<std::string> made;
  BootstrapReport::MadeAfresh told{path, {}};
  for (const Fix& f : fixes) {
    const TableSpec& t = *f.table;
    const std::string caption = tableCaption(t.name);
    if (f.create) {
      ok = ok && createTable(db, t);
      made.push_back(path + " [table " + t.name + "]");
      told.parts.push_back(caption + "（整个表）");
      continue;
    }
    std::string fields;
    for (std::size_t i : f.addColumns) {
      const auto& [name, type] = t.columns[i];
      ok = ok && db.run("ALTER TABLE " + quoteIdent(t.name) + " ADD COLUMN " + quoteIdent(name) + " " + type);
      // Rows already there take the field's value of a new record.
      if (!f.fill && !t.rows.empty())
        ok = ok && db.run("UPDATE " + quoteIdent(t.name) + " SET " + quoteIdent(name) + " = ?", {t.rows[0][i]});
      made.push_back(path + " [field " + t.name + "." + name + "]");
      fields += (fields.empty() ? "" : "、") + ("“" + name + "”");
    }
    if (!fields.empty()) told.parts.push_back(caption + "中的" + fields);
    if (f.fill) {
      ok = ok && insertRows(db, t);
      made.push_back(path + " [records of " + t.name + "]");
      told.parts.push_back(caption + "（表中没有记录）");
    }
  }
  if (ok && db.exec("COMMIT")) {
    r.created.insert(r.created.end(), made.begin(), made.end());
    r.madeAfresh.push_back(std::move(told));
  } else {
    r.problems.push_back(path + ": cannot complete the database (" + db.error() + ")");
    if (platform::diskFull(db.get())) r.diskFull.push_back(path);
    db.exec("ROLLBACK");
  }
}

// Completes an existing database: missing tables with their rows, missing columns, and the rows
// of an empty table. A file that is not a usable SQLite database is left untouched.
void completeDatabase(const std::string& path, const std::vector<TableSpec>& tables, BootstrapReport& r) {
  if (!readableFile(path, r)) return;
  Db db;
  if (!openExisting(db, path, r)) return;
  std::vector<Fix> fixes;
  if (findFixes(db, path, tables, fixes, r) && !fixes.empty()) applyFixes(db, path, fixes, r);
}

void ensureDatabase(const std::string& path, const std::vector<TableSpec>& tables, BootstrapReport& r) {
  std::error_code ec;
  auto st = fs::symlink_status(path, ec);
  if (!fs::exists(st)) {
    createDatabase(path, tables, r);
  } else if (!fs::is_regular_file(fs::status(path, ec))) {
    r.problems.push_back(path + ": not a file; left as it is");
  } else {
    completeDatabase(path, tables, r);
  }
}

std::string sampleRules() {
  return "（示例）竞赛规则，请在“内容设置”中修改。\r\n"
         "一、必答题：各组依次答题，答对加10分，答错不扣分。\r\n"
         "二、抢答题：主持人读完题目后抢答，答对加10分，答错扣10分。\r\n"
         "三、风险题：各组选择10分、20分或30分的题目，答对加分，答错扣分。\r\n"
         "四、比赛结束时得分最高的小组获胜，得分相同时进行加赛。";
}

}  // namespace

std::string tableCaption(const std::string& table) {
  static const std::pair<const char*, const char*> kContest[] = {
      {"shzh", "比赛设置"}, {"01", "各组成绩"},   {"x1", "各组名称"},
      {"pwzl", "评委介绍"}, {"anniu1", "抢答键"}, {"p", "口令和版本"},
  };
  for (const auto& [name, caption] : kContest)
    if (table == name) return caption;
  if (const std::string bank = bankCaption(table); !bank.empty()) return "题库“" + bank + "”";
  return table;
}

const std::vector<TableDefaults>& contestTables() {
  static const std::vector<TableDefaults> tables = makeContestTables();
  return tables;
}

const std::vector<std::string>& settingsFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> v;
    for (auto& [field, value] : contestTables().front().fields) {
      (void)value;
      v.push_back(field);
    }
    return v;
  }();
  return fields;
}

std::pair<std::string, std::string> sampleQuestion(const std::string& bank, int k) {
  static const std::array<std::pair<const char*, const char*>, 12> kPool = {{
      {"中国的首都是哪座城市？", "北京"},
      {"一年有多少个月？", "12个月"},
      {"在标准大气压下，水的沸点是多少摄氏度？", "100摄氏度"},
      {"太阳系中最大的行星是哪一颗？", "木星"},
      {"《西游记》的作者是谁？", "吴承恩"},
      {"三角形的内角和是多少度？", "180度"},
      {"中国最长的河流是哪一条？", "长江"},
      {"地球绕太阳公转一周大约需要多少天？", "约365天"},
      {"人体最大的器官是什么？", "皮肤"},
      {"“三人行，必有我师焉”出自哪部著作？", "《论语》"},
      {"光在真空中每秒大约传播多少千米？", "约30万千米"},
      {"世界上面积最大的大洋是哪一个？", "太平洋"},
  }};
  // Each bank starts at a different place in the pool, so neighbouring rounds differ.
  int offset = 0;
  for (const char* const* b = questionBanks(); *b && bank != *b; ++b) offset += 5;
  const auto& [q, a] = kPool[static_cast<std::size_t>((offset + k - 1) % 12 + 12) % 12];
  return {std::string("示例题：") + q, std::string("示例答案：") + a};
}

BootstrapReport bootstrapContent(const std::string& programDir) {
  BootstrapReport r;
  static const char* const kFolders[] = {
      "\\动画录像图片存放处",
      "\\动画录像图片存放处\\题库",
      "\\动画录像图片存放处\\片头背景动画",
      "\\动画录像图片存放处\\片头背景动画\\使用背景",
      "\\动画录像图片存放处\\片头背景动画\\按钮1",
      "\\动画录像图片存放处\\片头背景动画\\按钮2",
      "\\动画录像图片存放处\\片头背景动画\\按钮3",
      "\\动画录像图片存放处\\片头背景动画\\按钮4",
      "\\动画录像图片存放处\\片头背景动画\\答案按钮",
      "\\动画录像图片存放处\\图片",
      "\\动画录像图片存放处\\图片\\评委",
      "\\动画录像图片存放处\\必答题",
      "\\动画录像图片存放处\\抢答题",
      "\\动画录像图片存放处\\风险题",
      "\\动画录像图片存放处\\小组题",
      "\\动画录像图片存放处\\加赛题",
      "\\动画录像图片存放处\\情景案例题",
      "\\动画录像图片存放处\\论述题",
  };
  std::error_code ec;
  for (const char* f : kFolders) {
    const std::string dir = programPath(programDir, f);
    if (fs::is_directory(dir, ec)) continue;
    if (fs::create_directories(dir, ec))
      r.created.push_back(dir);
    else if (!fs::is_directory(dir, ec))
      r.problems.push_back(dir + ": cannot create the folder");
  }

  const std::string contest = programPath(programDir, kContestDb), questions = programPath(programDir, kQuestionDb);
  ensureDatabase(contest, contestSpec(), r);
  ensureDatabase(questions, questionSpec(), r);
  // A database made beside the other one, which was there: the show's own data is in that one, and
  // what the new one holds (defaults, sample questions) takes the place of the show's. A new folder
  // gets both, and nothing is told.
  const auto made = [&r](const std::string& db) {
    return std::find(r.created.begin(), r.created.end(), db) != r.created.end();
  };
  for (const std::string& db : {contest, questions})
    if (made(db) && !made(db == contest ? questions : contest) && fs::exists(db == contest ? questions : contest, ec))
      r.madeAfresh.push_back({db, {}});
  // The 30-point risk questions are text files, not a bank: a new question database comes with
  // samples of them too, so that every round of a new folder can be played. Made with the
  // database only: a folder's own show, whose files were removed on purpose, gets none back.
  if (std::find(r.created.begin(), r.created.end(), questions) != r.created.end())
    for (int k = 1; k <= 12; ++k) {
      const auto [q, a] = sampleQuestion(kRiskTextSamples, k);
      for (int side : {0, 1}) {
        const std::string file = programPath(programDir, riskQuestionFile(k, side));
        if (fs::exists(fs::symlink_status(file, ec))) continue;
        if (platform::writeTextStore(file, side == 0 ? q : a) == platform::WriteResult::Ok)
          r.created.push_back(file);
        else
          r.problems.push_back(file + ": cannot write the file");
      }
    }

  const std::string rules = programPath(programDir, kRulesFile);
  if (!fs::exists(fs::symlink_status(rules, ec)) && fs::is_directory(fs::path(rules).parent_path(), ec)) {
    if (platform::writeTextStore(rules, sampleRules()) == platform::WriteResult::Ok)
      r.created.push_back(rules);
    else
      r.problems.push_back(rules + ": cannot write the file");
  }
  return r;
}

}  // namespace data
