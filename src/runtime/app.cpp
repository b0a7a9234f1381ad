#include "runtime/app.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace rt {

namespace {
// Counts the nesting of events and loads, also when a handler throws.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

App::App(Services services, std::string programDir)
    : services_(std::move(services)), programDir_(std::move(programDir)) {
  // Every path below the program directory is made from it, and a movie is served only from below
  // it: a directory named relative to where the program was started (quizhost myshow) is made
  // absolute, or no file below it would be found as lying below it.
  std::error_code failed;
  if (!programDir_.empty())
    if (auto absolute = std::filesystem::absolute(programDir_, failed); !failed)
      programDir_ = absolute.lexically_normal().string();
  while (programDir_.size() > 1 && programDir_.back() == '/') programDir_.pop_back();
}

App::~App() {
  zorder_.clear();
  graveyard_.clear();
  // Screens go before the clock their timers live on.
  while (!loaded_.empty()) loaded_.pop_back();
}

void App::registerScreen(const std::string& name, Factory f) { factories_[name] = std::move(f); }

bool App::knows(std::string_view name) const { return factories_.find(name) != factories_.end(); }

void App::nameIntro(const std::string& screen, std::string_view fixedPath, bool loop, bool onIntroPanel) {
  if (fixedPath.empty())
    intros_.erase(screen);
  else
    intros_[screen] = Intro{path(fixedPath), loop, onIntroPanel};
}

std::optional<App::Intro> App::introOf(std::string_view screen) const {
  auto it = intros_.find(screen);
  if (it == intros_.end()) return std::nullopt;
  return it->second;
}

Screen* App::find(std::string_view name) const {
  for (auto& s : loaded_)
    if (s->name() == name) return s.get();
  return nullptr;
}

bool App::isLoaded(std::string_view name) const { return find(name) != nullptr; }

bool App::isShown(std::string_view name) const {
  Screen* s = find(name);
  return s && s->shown_;
}

Screen& App::load(const std::string& name) {
  if (Screen* s = find(name)) return *s;
  auto it = factories_.find(name);
  if (it == factories_.end()) throw std::out_of_range("no screen " + name);
  DepthGuard guard(depth_);
  loaded_.push_back(it->second(*this));
  Screen& s = *loaded_.back();
  s.load();
  // The data sources read their records once the load step is over.
  for (auto& d : s.data_) {
    if (d->databaseName.empty()) continue;
    if (!d->open() && s.problem.empty()) s.reportProblem(d->lastError());
  }
  return s;
}

Screen& App::show(const std::string& name, const std::string& owner) {
  const bool again = isLoaded(name);
  for (Screen* other : loaded())
    if (other->name() != name) other->anotherScreenShowing();
  Screen& s = load(name);
  if (again) s.showingAgain();
  if (!owner.empty()) s.owner = owner;
  s.shown_ = true;
  everShown_ = true;
  bringToFront(s);
  ++generation_;
  return s;
}

void App::bringToFront(Screen& s) {
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), &s), zorder_.end());
  if (s.shown_) zorder_.insert(zorder_.begin(), &s);
}

void App::hide(const std::string& name) {
  Screen* s = find(name);
  if (!s) return;
  s->shown_ = false;
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), s), zorder_.end());
  ++generation_;
}

void App::warningStarting(Screen& s) {
  // A hidden screen's warning is not heard: the one the hall hears goes on.
  if (!s.shown()) return;
  for (Screen* other : loaded())
    if (other != &s) other->anotherWarningStarting();
}

void App::unload(const std::string& name) {
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& p) { return p->name() == name; });
  if (it == loaded_.end()) return;
  Screen& s = **it;
  s.unloading();
  // A write that fails keeps its changes (not the screen) until they are stored.
  for (auto& d : s.data_)
    if (!d->close()) unsaved_.keep(d->pendingChanges(), d->failure());
  // A screen still loaded on the same record (the next screen of the show, loaded just before)
  // shows them at once.
  for (auto& other : loaded_)
    if (other.get() != &s)
      for (auto& d : other->data_) d->showUnsaved();
  for (auto& t : s.timers_) t->setEnabled(false);
  s.shown_ = false;
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), &s), zorder_.end());
  graveyard_.push_back(std::move(*it));
  loaded_.erase(it);
  ++generation_;
  checkLastScreen();
}

void App::checkLastScreen() {
  if (ended_) return;
  // A screen that is loaded but not shown does not keep the program alive.
  if (zorder_.empty() && everShown_ && depth_ == 0) endProgram();
}

std::vector<Screen*> App::loaded() const {
  std::vector<Screen*> v;
  for (auto& s : loaded_) v.push_back(s.get());
  return v;
}

std::vector<Screen*> App::shownFrontToBack() const { return zorder_; }

Screen* App::active() const { return zorder_.empty() ? nullptr : zorder_.front(); }

void App::retryUnsaved() {
  // Not again from inside itself (a box shown while a store opened runs the clock): the retry
  // under way holds the changes it goes through.
  if (!services_.stores || retrying_) return;
  retrying_ = true;
  unsaved_.retry(*services_.stores);
  retrying_ = false;
  showLater();
}

void App::endProgram(Ending by) {
  if (ended_) return;
  silent_ = by == Ending::System;
  // Ending the program loses nothing typed: every pending change of every loaded screen is
  // stored first (the screens' own unload code does not run).
  for (auto& s : loaded_)
    for (auto& d : s->data_)
      if (d && !d->flush()) unsaved_.keep(d->pendingChanges(), d->failure());
  retryUnsaved();
  const bool kept = syncJournal(true);
  ended_ = true;
  valuesLost_ = unsaved_.size() > 0 && !kept;
  for (auto& s : loaded_)
    for (auto& t : s->timers_) t->setEnabled(false);
  ++generation_;
  if (unsaved_.size() > 0) reportUnsaved(kept);
  if (!silent_ && services_.endingNotes)
    if (const auto [title, text] = services_.endingNotes(); !text.empty())
      messageBox(title, "演出中" + text, MessageIcon::Warning);
  endToTell_ = true;
  tellEnded();
}

void App::tellEnded() {
  if (!endToTell_ || depth_ > 0 || retrying_) return;
  showLater();
  endToTell_ = false;
  if (onEnded) onEnded();
}

std::vector<UnsavedChange> App::unstored() const {
  std::vector<UnsavedChange> all = unsaved_.all();
  // A change a loaded screen tried to store and could not (a judged score, the database locked
  // or gone) waits in its data source until the next save second: it is kept too, so that a
  // crash meanwhile loses none of it. It is newer than what an unloaded screen left for its record.
  for (const auto& s : loaded_)
    for (const auto& d : s->data_) {
      if (!d || !d->failed() || !d->hasPending() || d->databaseName.empty()) continue;
      UnsavedChange mine = d->pendingChanges();
      auto same = std::find_if(all.begin(), all.end(), [&](const UnsavedChange& c) {
        return c.database == mine.database && c.table == mine.table && c.row == mine.row;
      });
      if (same == all.end())
        all.push_back(std::move(mine));
      else
        for (auto& [field, value] : mine.fields) same->fields[field] = value;
    }
  return all;
}

StoreError App::whyUnstored(const UnsavedChange& record) const {
  for (const auto& s : loaded_)
    for (const auto& d : s->data_)
      if (d && d->failed() && d->hasPending() && d->databaseName == record.database && d->table() == record.table &&
          d->position() == record.row)
        return d->failure();
  return {unsaved_.fault(record), unsaved_.problem(record)};
}

bool App::syncJournal(bool force) {
  if (!services_.keepUnsaved) return false;
  std::vector<UnsavedChange> now = unstored();
  if (now == journalled_) {
    if (journalKept_) return true;
    // A journal that could not be written is tried again once a second, not at every event.
    if (!force && clock_.now() - lastJournalTry_ < 1000) return false;
  }
  lastJournalTry_ = clock_.now();
  journalKept_ = services_.keepUnsaved(now);
  journalled_ = std::move(now);
  return journalKept_;
}

void App::reportUnsaved(bool kept) {
  std::string text = "以下更改未能存入数据库：\n";
  if (services_.unsavedLines) {
    for (const std::string& line : services_.unsavedLines(unsaved_.all())) text += line + "\n";
  } else {
    for (const UnsavedChange& c : unsaved_.all()) {
      std::string file = c.database.substr(c.database.find_last_of('/') + 1);
      for (const auto& [field, value] : c.fields)
        text += file + " 表 " + c.table + " " + field + "：" + shownValue(value) + "\n";
    }
  }
  text += kept ? "这些数值已记下，下次启动时存入。" : "这些数值也未能记下：请记下它们，下次启动后重新输入。";
  messageBox("数据未能保存", text, MessageIcon::Warning);
}

std::string shownValue(const std::string& value) {
  constexpr std::size_t kShown = 200;
  if (value.size() <= kShown) return value;
  return std::string(wholeCharsStart(value, kShown)) + "…（共 " + std::to_string(value.size()) + " 字节）";
}

std::string App::path(std::string_view fixedPath) const {
  std::string p(fixedPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (!p.empty() && p[0] != '/') p.insert(p.begin(), '/');
  return programDir_ + p;
}

bool App::fileExists(const std::string& path) const {
  return services_.fileExists ? services_.fileExists(path) : false;
}

void App::loadPicture(Control& c, const std::string& path) const {
  c.picture = fileExists(path) ? path : std::string();
  ++c.pictureLoads;
}

void App::drawNow(Screen& s, const std::vector<const Control*>& controls) {
  if (onDrawNow && s.shown()) onDrawNow(s, controls);
}

void App::messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
  later_.push_back({title, text, icon});
  showLater();
}

void App::afterBoxes(std::function<void()> f) {
  showLater();
  if (services_.afterBoxes)
    services_.afterBoxes(std::move(f));
  else if (f)
    f();
}

void App::showLater() {
  if (depth_ > 0 || retrying_) return;
  while (!later_.empty()) {
    const Box b = later_.front();
    later_.erase(later_.begin());
    // Ended by the system meanwhile: no one is there to answer.
    if (silent_) {
      if (onSilenced) onSilenced(b.title, b.text);
    } else if (services_.messageBox) {
      services_.messageBox(b.title, b.text, b.icon);
    }
  }
}

void App::afterEvent() {
  ++generation_;
  if (depth_ == 0) {
    showLater();
    graveyard_.clear();
    // What is still unstored reaches the journal at once, so that a crash loses none of it.
    if (!ended_) syncJournal();
    checkLastScreen();
    tellEnded();
  }
}

void App::dispatch(const std::function<void()>& f) {
  if (ended_) return;
  try {
    DepthGuard guard(depth_);
    f();
  } catch (const std::exception& e) {
    if (!onHandlerError) throw;
    onHandlerError(e.what());
  }
  afterEvent();
}

bool App::click(Control& c) {
  if (ended_ || !c.reallyVisible() || !c.reallyEnabled()) return false;
  Screen& s = c.screen();
  dispatch([&] {
    if (s.shown_) bringToFront(s);
    if (takesFocus(c.kind())) s.setFocus(c);
    if (c.kind() == Kind::Option) c.setChecked(true);
    if (c.kind() == Kind::Check) c.setChecked(!c.checked());
    if (c.onClick) {
      auto handler = c.onClick;
      handler();
    }
  });
  return true;
}

bool App::click(const std::string& screen, const std::string& control) {
  Screen* s = find(screen);
  if (!s) return false;
  Control* c = s->find(control);
  return c ? click(*c) : false;
}

bool App::dblClick(Control& c) {
  if (ended_ || !c.reallyVisible() || !c.reallyEnabled()) return false;
  dispatch([&] {
    if (c.onDblClick) {
      auto handler = c.onDblClick;
      handler();
    }
  });
  return true;
}

void App::typeChar(char32_t ch, const std::string& screen) {
  Screen* s = screen.empty() ? active() : find(screen);
  if (!s) return;
  dispatch([&] { s->typeChar(ch); });
}

void App::typeText(std::string_view utf8, const std::string& screen) {
  for (char32_t cp : codePointsOf(utf8)) typeChar(cp, screen);
}

bool App::chooseMenu(MenuItem& item) {
  if (ended_) return false;
  for (MenuItem* m = &item; m; m = m->parent)
    if (!m->visible || !m->enabled) return false;
  dispatch([&] {
    if (item.onClick) {
      auto handler = item.onClick;
      handler();
    }
  });
  return true;
}

bool App::chooseMenu(const std::string& screen, std::string_view path) {
  Screen* s = find(screen);
  if (!s) return false;
  MenuItem* m = s->menuByPath(path);
  if (!m) return false;
  // Dropping down each parent menu runs its own handler first, as a menu bar does.
  std::vector<MenuItem*> chain;
  for (MenuItem* p = m->parent; p; p = p->parent) chain.insert(chain.begin(), p);
  for (MenuItem* p : chain)
    if (!p->visible || !p->enabled) return false;
  for (MenuItem* p : chain)
    if (p->onClick) dispatch(p->onClick);
  if (!isLoaded(screen)) return false;
  return chooseMenu(*m);
}

void App::advance(int64_t ms) { runUntil(clock_.now() + ms); }

void App::runUntil(int64_t t) {
  if (ended_) return;
  // Each tick is its own event: a screen unloaded by a tick is dropped before the next one.
  while (!ended_) {
    int64_t due = clock_.nextDue();
    if (due < 0 || due > t) break;
    dispatch([&] { clock_.runUntil(due); });
  }
  if (!ended_) clock_.runUntil(t);
  // A retry may wait for another program's lock: once a second is enough.
  if (unsaved_.size() > 0 && clock_.now() - lastRetry_ >= 1000) {
    lastRetry_ = clock_.now();
    retryUnsaved();
  }
  if (clock_.now() - lastStandingTry_ >= 1000) {
    lastStandingTry_ = clock_.now();
    for (auto& s : loaded_)
      for (auto& d : s->data_)
        if (d) d->retryStanding();
  }
  syncJournal();
}

void App::closeWindow(const std::string& screen) {
  Screen* s = find(screen);
  if (!s) return;
  dispatch([&] {
    if (s->closeRequested()) unload(screen);
  });
}

}  // namespace rt
