/*
 * Runs a startup::Program over a temporary folder of its own and drives its screens through the
 * rt::App inside that program. app_ is a bare pointer into program_, so makeApp() sets the two
 * together and app_ is good only while that program lives. Construction builds the program without
 * starting it; restart() does both. Database helpers open a separate SQLite connection per call,
 * so they see what the program has stored, not what its screens hold.
 */
#include "support/harness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "data/paths.h"
#include "platform/sqlite_store.h"

namespace testsupport {

Harness::Harness(bool bootstrap) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quizhost-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = buf.data();
  makeApp(bootstrap);
}

void Harness::makeApp(bool bootstrap) {
  rt::Services s;
  // The services refer to this harness's own members, so recorded messages and queued random
  // fractions carry over a restart().
  s.messageBox = [this](const std::string& t, const std::string& x, rt::MessageIcon i) {
    messages.push_back({t, x, i});
  };
  s.random = &random;
  program_ = std::make_unique<startup::Program>(dir_, s, bootstrap);
  app_ = &program_->app();
}

void Harness::restart() {
  // The old program must be gone before the new one opens the same folder; assigning in makeApp()
  // alone would build the second while the first still lived.
  program_.reset();
  makeApp(true);
  start();
}

void Harness::endProcess() {
  program_.reset();
  app_ = nullptr;
}

Harness::~Harness() {
  program_.reset();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void Harness::start() {
  if (!program_->start()) throw std::runtime_error("no start screen");
}

rt::Screen& Harness::open(const std::string& name) {
  rt::Screen* s = nullptr;
  // Relies on dispatch() running the callback before it returns, since s is dereferenced straight
  // after.
  app_->dispatch([&] { s = &app_->show(name); });
  return *s;
}

rt::Screen& Harness::screen(const std::string& name) {
  rt::Screen* s = app_->find(name);
  if (!s) throw std::runtime_error("screen not loaded: " + name);
  return *s;
}

rt::Control& Harness::ctl(const std::string& s, const std::string& c) { return screen(s).ctl(c); }

std::vector<std::string> Harness::shownScreens() const {
  std::vector<std::string> v;
  for (auto* s : app_->shownFrontToBack()) v.push_back(s->name());
  return v;
}

bool Harness::click(const std::string& s, const std::string& c) {
  if (!app_->isLoaded(s)) return false;
  rt::Screen& sc = screen(s);
  rt::Control* target = sc.find(c);
  if (!target) return false;
  // As a mouse would: the control must be in front at some point of its area (a frame or a
  // control designed earlier may cover it).
  if (target->width > 0 && target->height > 0) {
    double l = target->screenLeft(), t = target->screenTop(), w = target->width, hh = target->height;
    // The centre and four points one unit inside the corners: with left 200 and width 100, x is
    // 250, 201 or 299. One uncovered point is enough; a control without area skips this test.
    const double pts[][2] = {
        {l + w / 2, t + hh / 2}, {l + 1, t + 1}, {l + w - 1, t + 1}, {l + 1, t + hh - 1}, {l + w - 1, t + hh - 1}};
    bool reachable = false;
    for (auto& p : pts)
      if (sc.controlAt(p[0], p[1]) == target) reachable = true;
    if (!reachable) return false;
  }
  return app_->click(*target);
}

bool Harness::clickAt(const std::string& s, double x, double y) {
  if (!app_->isLoaded(s)) return false;
  rt::Control* target = screen(s).controlAt(x, y);
  return target && app_->click(*target);
}

void Harness::type(std::string_view text, const std::string& s) { app_->typeText(text, s); }
void Harness::key(char32_t c, const std::string& s) { app_->typeChar(c, s); }
bool Harness::tabTo(const std::string& s, const std::string& control, bool backwards) {
  rt::Screen& sc = screen(s);
  auto there = [&] { return sc.focus() && sc.focus()->name() == control; };
  // Focus is checked before each press, so a control already focused gets no key. The control
  // count bounds the presses, which ends the loop when Tab never reaches the name.
  for (std::size_t i = 0; i < sc.controls().size() && !there(); ++i)
    key(backwards ? rt::key::BackTab : rt::key::Tab, s);
  return there();
}

bool Harness::menu(const std::string& s, std::string_view path) { return app_->chooseMenu(s, path); }
void Harness::advance(int64_t ms) { app_->advance(ms); }

std::string Harness::dbPath(Db db) const {
  return app_->path(db == Db::Contest ? data::kContestDb : data::kQuestionDb);
}

namespace {
sqlite3* openDb(const std::string& path) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. A failed open
  // can still leave a handle, which has to be closed.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path);
  }
  // Waits up to a second for a lock held by another connection, such as the program's.
  sqlite3_busy_timeout(db, 1000);
  return db;
}
}  // namespace

// Reads the row with the lowest rowid. NULL comes back as an empty string, while a table without
// rows throws.
std::string Harness::field(Db which, const std::string& table, const std::string& f) const {
  sqlite3* db = openDb(dbPath(which));
  std::string sql =
      "SELECT " + platform::quoteIdent(f) + " FROM " + platform::quoteIdent(table) + " ORDER BY rowid LIMIT 1";
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  } else {
    // Copied first, because finalizing and closing may invalidate SQLite's message.
    std::string e = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    throw std::runtime_error("cannot read " + table + "." + f + ": " + e);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

void Harness::setField(Db which, const std::string& table, const std::string& f, const std::string& value) {
  sqlite3* db = openDb(dbPath(which));
  std::string sql = "UPDATE " + platform::quoteIdent(table) + " SET " + platform::quoteIdent(f) +
                    " = ? WHERE rowid = (SELECT min(rowid) FROM " + platform::quoteIdent(table) + ")";
  sqlite3_stmt* st = nullptr;
  // A failed prepare leaves st null; the step then returns an error code, so the one check of rc
  // at the end covers it. An empty table matches no row and still ends in SQLITE_DONE, storing
  // nothing.
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_text(st, 1, value.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (rc != SQLITE_DONE) throw std::runtime_error("cannot write " + table + "." + f);
}

void Harness::exec(Db which, const std::string& sql) {
  sqlite3* db = openDb(dbPath(which));
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string e = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("sql failed: " + e);
}

}  // namespace testsupport
