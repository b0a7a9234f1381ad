#include "startup.h"

#include <algorithm>
#include <functional>
#include <set>

#include "data/paths.h"
#include "data/problem_line.h"
#include "data/schema.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "platform/unsaved_journal.h"
#include "screens.h"

namespace startup {

std::vector<std::string> journalledDatabases(const rt::App& app) {
  return {app.path(data::kContestDb), app.path(data::kQuestionDb)};
}

namespace {

// What waits, as a box lists it (data::waitingLines), then why ("原因：数据库正被另一个程序锁定").
std::vector<std::string> waitingWithReason(const rt::App& app, const std::vector<rt::UnsavedChange>& waiting,
                                           const std::string& contestDb) {
  std::vector<std::string> lines = data::waitingLines(waiting, contestDb);
  if (const std::string why = data::waitingReason(app, waiting); !why.empty()) lines.push_back("原因：" + why);
  return lines;
}

// Each value a journal could not keep is told once: the journal is tried again every second.
class ToldOnce {
 public:
  bool first(const rt::UnsavedChange& c, const std::string& field, const std::string& value) {
    return told_
        .insert(c.database + '\n' + c.table + '\n' + std::to_string(c.row) + '\n' + field + '\n' +
                std::to_string(std::hash<std::string>{}(value)))
        .second;
  }

 private:
  std::set<std::string> told_;
};

// The changes not stored yet, kept in the journal until they are. A value too long for the
// journal is told at once, once: it would be lost in a crash, and is listed again at the exit.
bool keepInJournal(platform::UnsavedJournal& journal, rt::App& app, const std::string& contestDb, ToldOnce& told,
                   const std::vector<rt::UnsavedChange>& changes) {
  const bool kept = journal.keep(changes);
  std::string text;
  for (const rt::UnsavedChange& c : journal.refused())
    for (const auto& [field, value] : c.fields)
      if (told.first(c, field, value))
        text += data::waitingValue(c, field, contestDb).name + "（" + std::to_string(value.size()) + " 字节）\n";
  if (!text.empty())
    app.messageBox("数据未能保存",
                   "以下数值未能存入数据库，又太长（超过 " + std::to_string(platform::kMaxJournalLine >> 20) +
                       " MB），无法记下留待下次启动：\n" + text + "程序仍每秒重试存入；请缩短这些数值后重新输入。",
                   rt::MessageIcon::Warning);
  // A value whose journal cannot be written would be lost in a crash: told at once, and listed
  // again at the exit.
  text.clear();
  const std::vector<std::string>& unkept = journal.unkept();
  for (const rt::UnsavedChange& c : changes) {
    if (std::find(unkept.begin(), unkept.end(), c.database) == unkept.end()) continue;
    for (const auto& [field, value] : c.fields)
      if (told.first(c, field, value)) text += data::waitingValue(c, field, contestDb).text() + "\n";
  }
  if (!text.empty())
    app.messageBox("数据未能保存",
                   "以下数值未能存入数据库，也无法记下留待下次启动（" + platform::journalPath(unkept.front()) +
                       " 无法写入：" + journal.unkeptWhy() + "）：\n" + text +
                       "程序仍每秒重试存入；在存入之前，请另行记下这些数值。",
                   rt::MessageIcon::Warning);
  return kept;
}

// What a database file that left its path (moved away, replaced, written over) had stored is not
// in the file now there: it joins the unsaved changes, stored once a real database is there
// again, journalled meanwhile and listed at the exit. A newer value kept for a field wins.
void keepLostWrites(rt::App& app, platform::UnsavedJournal& journal, const std::string& contestDb,
                    const std::vector<rt::UnsavedChange>& lost, const rt::StoreError& why) {
  for (rt::UnsavedChange c : lost) {
    if (const rt::Record* kept = app.unsavedChanges().find(c.database, c.table, c.row))
      for (const auto& [field, value] : *kept) c.fields.erase(field);
    if (!c.fields.empty()) app.unsavedChanges().keep(c, why);
  }
  // The operator is told at the exit, or at the next start when the program does not get there.
  std::string text = why.message +
                     "。此前存入它的以下数值不在现在的文件中，程序把它们当作尚未存入的数值，"
                     "重新存入现在的文件（仍未存入的另行列出）：";
  for (const std::string& line : data::waitingLines(lost, contestDb)) text += "\n" + line;
  journal.note(lost.front().database, text);
  // On disk before the guard goes on (its next steps may move or empty the only other place
  // that holds them): a kill from here on loses none of them. No box from here (deep inside a
  // store): the App's own journalling after the event tells what could not be kept.
  journal.keep(app.unstored());
}

// What the contest database holds as the show starts: a screen that cannot read a record of it
// later (the file moved away, its folder renamed) shows it, not empty boxes (rt::KnownRecords).
void rememberContestDb(rt::App& app) {
  const std::string db = app.path(data::kContestDb);
  for (const data::TableDefaults& t : data::contestTables()) {
    rt::StoreError err;
    std::unique_ptr<rt::TableStore> store = app.services().stores->open(db, t.table, err);
    rt::Record record;
    if (store && store->refresh(err) && store->rowCount() > 0 && store->read(0, record, err))
      app.knownRecords().read(db, t.table, 0, store->rowCount(), record);
  }
}

// The operator's words for one of the two databases: its name, what it holds, and what a new one
// made in its place would hold.
struct DatabaseWords {
  std::string name, holds, fresh;
};
DatabaseWords wordsFor(const rt::App& app, const std::string& db) {
  if (db == app.path(data::kQuestionDb))
    return {"题库数据库", "各轮的题目和答案", "其中只有示例题目，比赛的题目要在“内容设置”中重新输入"};
  return {"比赛数据库", "成绩、比赛设置、各组名称、评委介绍、抢答键和口令",
          "成绩都是 100，比赛设置、各组名称、评委介绍和抢答键都是默认的，口令为空，要在“程序设置”和“内容设置”中"
          "重新设置"};
}

std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What the show lacks while a table cannot be read, in the operator's words.
std::string whatFollows(const std::string& table) {
  static const std::pair<const char*, const char*> kFollows[] = {
      {"01", "各画面不显示成绩，成绩榜显示“未能读出”，不能评分"},
      {"x1", "成绩榜上用“第①组”这样的编号代替各组名称"},
      {"anniu1", "抢答器按键无效，抢答题只能点选小组"},
      {"shzh", "各画面用不了比赛设置（小组数、程序选择、答题时间等）"},
      {"pwzl", "开场的成绩榜上没有评委介绍"},
      {"p", "口令读不出，主界面的“开始竞赛”“程序设置”“内容设置”都进不去"},
  };
  for (const auto& [name, follows] : kFollows)
    if (table == name) return follows;
  return data::tableCaption(table) + "中的题目无法显示";
}

// A damaged database as the start tells it: what cannot be read, where, what follows, what to do.
std::string damageText(const rt::App& app, const data::BootstrapReport::Damaged& d) {
  const DatabaseWords w = wordsFor(app, d.path);
  std::string what, follows;
  for (const std::string& t : d.tables) {
    what += (what.empty() ? "" : "、") + data::tableCaption(t);
    follows += (follows.empty() ? "· " : "\n· ") + whatFollows(t);
  }
  const std::string name = fileNameOf(d.path);
  return w.name + "已损坏：" + (d.whole.empty() ? "以下内容无法读出：" + what : d.whole) + "\n" + d.path + "\n" +
         (d.whole.empty() ? "这些内容无法显示，也无法存入：\n" + follows
                          : "其中的" + w.holds + "都无法读出，也无法存入。") +
         "\n请在比赛开始前退出程序，然后任选其一：\n"
         "· 把这个文件的备份（例如比赛前复制的“题库”文件夹中的 " +
         name + "）复制到“题库”文件夹，替换它；\n· 把它移到别处或改名，程序重新启动时会新建一个 " + name + "：" +
         w.fresh + "。\n再重新启动程序。";
}

// What the set-up made afresh in a folder that had its show's data, as the start tells it.
std::string madeAfreshText(const rt::App& app, const data::BootstrapReport::MadeAfresh& m) {
  const DatabaseWords w = wordsFor(app, m.path);
  const std::string name = fileNameOf(m.path);
  if (m.parts.empty())
    return w.name + "文件 " + name + " 不在“题库”文件夹中，已新建一个：" + w.fresh + "。\n" + m.path +
           "\n如果原来的文件只是被移走了，请退出程序，把它放回原处（替换新建的这个），再重新启动程序。";
  std::string parts;
  for (const std::string& p : m.parts) parts += "· " + p + "\n";
  return w.name + "中缺少以下内容，已补上，取新数据库的默认值：\n" + parts + m.path +
         "\n如果比赛要用的不是这些默认值，请在“程序设置”和“内容设置”中重新设置，或退出程序，放回这个文件的备份后"
         "重新启动程序。";
}

}  // namespace

// The start's steps, in order: what the folder's set-up found, the App over the stores, the
// services that name, journal and tell what waits, and every screen.
Program::Program(const std::string& programDir, rt::Services services, bool bootstrap) {
  if (bootstrap) takeSetUp(data::bootstrapContent(programDir));
  makeApp(programDir, std::move(services));
  nameWhatWaits();
  journalWhatWaits();
  keepWhatFilesLost();
  tellEndingNotes();
  tellStoreNotices();
  registerAllScreens(*app_);
}

void Program::takeSetUp(data::BootstrapReport report) {
  problems_ = std::move(report.problems);
  told_ = std::move(report.told);
  withoutWal_ = std::move(report.withoutWal);
  cannotStore_ = std::move(report.cannotStore);
  diskFull_ = std::move(report.diskFull);
  unreadable_ = std::move(report.unreadable);
  damaged_ = std::move(report.damaged);
  madeAfresh_ = std::move(report.madeAfresh);
}

void Program::makeApp(const std::string& programDir, rt::Services services) {
  stores_ = std::make_unique<platform::SqliteStoreFactory>();
  services.stores = stores_.get();
  if (!services.fileExists) services.fileExists = [](const std::string& p) { return platform::fileExists(p); };
  app_ = std::make_unique<rt::App>(std::move(services), programDir);
}

// The exit's box names what waits as the screens' problem lines and the start's box do, with why.
void Program::nameWhatWaits() {
  app_->services().unsavedLines = [contestDb = app_->path(data::kContestDb),
                                   app = app_.get()](const std::vector<rt::UnsavedChange>& changes) {
    return waitingWithReason(*app, changes, contestDb);
  };
}

void Program::journalWhatWaits() {
  journal_ = std::make_shared<platform::UnsavedJournal>(journalledDatabases(*app_));
  app_->services().keepUnsaved = [journal = journal_, app = app_.get(), contestDb = app_->path(data::kContestDb),
                                  told = ToldOnce()](const std::vector<rt::UnsavedChange>& changes) mutable {
    return keepInJournal(*journal, *app, contestDb, told, changes);
  };
}

void Program::keepWhatFilesLost() {
  stores_->onLostWrites([app = app_.get(), journal = journal_, contestDb = app_->path(data::kContestDb)](
                            const std::vector<rt::UnsavedChange>& lost, const rt::StoreError& why) {
    keepLostWrites(*app, *journal, contestDb, lost, why);
  });
}

// The notes of the journals (a database file replaced under the program) are told at the
// operator's exit, then left out of the journals.
void Program::tellEndingNotes() {
  app_->services().endingNotes = [journal = journal_, app = app_.get()] {
    std::string text;
    const std::string title = data::changedFileTitle(journal->notes());
    for (const std::string& note : journal->notes()) text += note + "\n";
    if (!text.empty()) {
      journal->forgetNotes();
      journal->keep(app->unstored());
    }
    return std::pair{title, text};
  };
}

// What a store found about a database's files as it opened (a log a killed run left for another
// file set aside, a database switched to a rollback journal): told at once.
void Program::tellStoreNotices() {
  stores_->onNotice([app = app_.get()](const std::string& title, const std::string& text) {
    app->messageBox(title, text, rt::MessageIcon::Warning);
  });
}

// The screens' connections close with the App: nothing they find then reaches it.
Program::~Program() {
  stores_->onLostWrites(nullptr);
  stores_->onNotice(nullptr);
}

// The start proper, in this order: the boxes about the folder's set-up, what the contest database
// holds remembered, what the last run could not store taken in and told, and the first screen.
bool Program::start() {
  tellSetUp();
  rememberContestDb(*app_);
  tellUnreadable();
  const platform::JournalContent kept = adoptJournal();
  tellStillWaiting(kept.problems);
  tellLastRunNotes(kept.notes);
  return showFirstScreen();
}

// What the folder's set-up did and found that the operator must read: databases damaged, what it
// made afresh in them, logs set aside, databases without WAL or where nothing can be stored, a full
// disk.
void Program::tellSetUp() {
  rt::App& app = *app_;
  for (const data::BootstrapReport::Damaged& d : damaged_)
    app.messageBox("数据库已损坏", damageText(app, d), rt::MessageIcon::Warning);
  for (const data::BootstrapReport::MadeAfresh& m : madeAfresh_)
    app.messageBox("数据库缺少的内容已补上", madeAfreshText(app, m), rt::MessageIcon::Warning);
  for (const std::string& text : told_) app.messageBox("数据库日志文件已另存", text, rt::MessageIcon::Warning);
  // One box, and the screens' stores tell it no more: that scores are stored only where every
  // database could take its rollback journal.
  if (!withoutWal_.empty() || !cannotStore_.empty()) {
    auto [title, notice] = platform::noWalNotice(cannotStore_.empty());
    app.messageBox(title, notice, rt::MessageIcon::Warning);
    stores_->noWalTold();
  }
  // A full disk is named as one: room is what the operator can give, not another disk. Every store
  // refused for it is tried again once a second, and stores once there is room; only a database
  // the set-up could not make at all waits for the next start.
  if (!diskFull_.empty()) {
    std::string unmade;
    for (const std::string& db : diskFull_)
      if (!platform::fileExists(db)) unmade += "\n" + db;
    app.messageBox(
        "磁盘已满",
        "程序文件夹所在的磁盘已满：\n" + app.programDir() +
            "\n数据库暂时无法写入。比赛仍可进行：判分后尚未存入的成绩列在各画面的提示行中，"
            "程序每秒重试存入。\n请删除或移走这个磁盘上不需要的文件，腾出空间：之后的第一次重试就会存入这些成绩，"
            "不必重新启动程序。" +
            (unmade.empty() ? std::string() : "\n以下数据库未能建立，腾出空间后要重新启动程序才会建立：" + unmade),
        rt::MessageIcon::Warning);
  }
}

// A database the running user may not read: nothing of it is shown, nothing stored.
void Program::tellUnreadable() {
  for (const auto& [path, why] : unreadable_)
    app_->messageBox("数据库无法读取",
                     "数据库文件无法读取：\n" + path + "\n原因：" + why +
                         "\n这个数据库中的比赛设置、成绩或题目都无法读出，也无法存入。请退出程序，让运行程序的用户"
                         "可以读写这个文件（例如恢复它的读写权限），然后重新启动程序。",
                     rt::MessageIcon::Warning);
}

// What the last run could not store joins this run's unsaved changes: stored now if the
// databases allow, else retried once a second, shown by every screen on its record, and given
// up for a field a screen stores since (the newer value wins).
platform::JournalContent Program::adoptJournal() {
  platform::JournalContent kept = journal_->adopt();
  for (const rt::UnsavedChange& c : kept.changes) app_->unsavedChanges().keep(c);
  app_->retryUnsaved();
  return kept;
}

// What still waits after that, and the journal's lines that could not be read, in one box.
void Program::tellStillWaiting(const std::vector<std::string>& unreadLines) {
  rt::App& app = *app_;
  std::string text;
  if (app.unsavedCount() > 0) {
    // Named as the screens' problem lines name them, with why in a few words; the log has the
    // database's own words as well.
    const std::string contestDb = app.path(data::kContestDb);
    const std::vector<rt::UnsavedChange>& waiting = app.unsavedChanges().all();
    text += "上次未能存入数据库的更改，现在仍未能存入：\n";
    for (const std::string& line : waitingWithReason(app, waiting, contestDb)) text += line + "\n";
    // The log says it in the box's words, and in the database's own.
    for (const rt::UnsavedChange& c : waiting) {
      const rt::StoreError why = app.whyUnstored(c);
      const std::string reason =
          why.message.empty() ? std::string() : "（" + data::storeReason(why.fault) + "：" + why.message + "）";
      for (const auto& [field, value] : c.fields)
        problems_.push_back(data::waitingValue(c, field, contestDb).text() + reason);
    }
    text += "程序每秒重试一次；在存入之前，各画面显示这些数值。\n";
  }
  if (!unreadLines.empty()) {
    text += "以下记录无法读出，没有存入：\n";
    for (const std::string& p : unreadLines) text += p + "\n";
    problems_.insert(problems_.end(), unreadLines.begin(), unreadLines.end());
  }
  if (!text.empty()) app.messageBox("数据未能保存", text, rt::MessageIcon::Warning);
}

// What the last run was to tell at its exit and did not get to (killed first).
void Program::tellLastRunNotes(const std::vector<std::string>& notes) {
  std::string text;
  for (const std::string& note : notes) {
    text += "上次运行时" + note + "\n";
    problems_.push_back(note);
  }
  if (!text.empty()) app_->messageBox(data::changedFileTitle(notes), text, rt::MessageIcon::Warning);
}

// The splash, or the main console where there is none; false when the program has neither.
bool Program::showFirstScreen() {
  rt::App& app = *app_;
  std::string first;
  for (const char* name : {"zzz", "zhujm"})
    if (app.knows(name)) {
      first = name;
      break;
    }
  if (first.empty()) return false;
  // The first screen waits for the operator's answer to the boxes above (and any the program's
  // own start asked for before): its clock and movie do not run behind them. The journal follows
  // at the end of this event: removed once everything it held is stored.
  app.afterBoxes([&app, first] { app.dispatch([&app, &first] { app.show(first); }); });
  return true;
}

}  // namespace startup
