#include "startup.h"

#include "data/paths.h"
#include "data/schema.h"
#include "platform/textfile.h"
#include "screens.h"

namespace startup {

namespace {
std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
}  // namespace

std::vector<std::string> journalledDatabases(const rt::App& app) {
  return {app.path(data::kContestDb), app.path(data::kQuestionDb)};
}

Program::Program(const std::string& programDir, rt::Services services, bool bootstrap) {
  if (bootstrap) problems_ = data::bootstrapContent(programDir).problems;
  services.stores = &stores_;
  if (!services.fileExists) services.fileExists = [](const std::string& p) { return platform::fileExists(p); };
  app_ = std::make_unique<rt::App>(std::move(services), programDir);
  journal_ = std::make_shared<platform::UnsavedJournal>(journalledDatabases(*app_));
  app_->services().keepUnsaved = [journal = journal_](const std::vector<rt::UnsavedChange>& changes) {
    return journal->keep(changes);
  };
  registerAllScreens(*app_);
}

Program::~Program() = default;

bool Program::start() {
  rt::App& app = *app_;
  // What the last run could not store joins this run's unsaved changes: stored now if the
  // databases allow, else retried once a second, shown by every screen on its record, and given
  // up for a field a screen stores since (the newer value wins).
  platform::JournalContent kept = journal_->adopt();
  for (const rt::UnsavedChange& c : kept.changes) app.unsavedChanges().keep(c);
  app.retryUnsaved();

  std::string text;
  if (app.unsavedCount() > 0) {
    text += "上次未能存入数据库的更改，现在仍未能存入：\n";
    for (const rt::UnsavedChange& c : app.unsavedChanges().all()) {
      const std::string why = app.unsavedChanges().problem(c);
      for (const auto& [field, value] : c.fields) {
        std::string line = fileName(c.database) + " 表 " + c.table + " " + field + "：" + value;
        if (!why.empty()) line += "（" + why + "）";
        text += line + "\n";
        problems_.push_back(line);
      }
    }
    text += "程序每秒重试一次；在存入之前，各画面显示这些数值。\n";
  }
  if (!kept.problems.empty()) {
    text += "以下记录无法读出，没有存入：\n";
    for (const std::string& p : kept.problems) text += p + "\n";
    problems_.insert(problems_.end(), kept.problems.begin(), kept.problems.end());
  }
  if (!text.empty()) app.messageBox("数据未能保存", text, rt::MessageIcon::Warning);

  std::string first;
  for (const char* name : {"zzz", "zhujm"})
    if (app.knows(name)) {
      first = name;
      break;
    }
  if (first.empty()) return false;
  // The journal follows at the end of this event: removed once everything it held is stored.
  app.dispatch([&] { app.show(first); });
  return true;
}

}  // namespace startup
