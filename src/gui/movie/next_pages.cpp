#include "gui/movie/next_pages.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>

#include "gui/caches.h"
#include "gui/look.h"
#include "gui/movie/engine.h"
#include "gui/movie/files.h"
#include "gui/movie/page_pool.h"
#include "gui/movie/player.h"
#include "gui/movie/sound.h"
#include "gui/movie/web_player.h"
#include "gui/set_aside.h"

namespace gui {

namespace movie {

namespace {

// After the screen shows, at the least; then once none of its movies waits for its first frame (a
// page loading beside it would hold its picture back on the renderer's one thread).
constexpr int kPrepareAfterMs = 300;
// How long a page prepared for the screen now shown waits for its view before it goes back.
constexpr int kGiveBackAfterMs = 3000;

struct Prepared {
  NextMovie next;
  bool wanted = true, checking = true;
  std::optional<MovieFileCheck> check;
  MoviePlayer* player = nullptr;
  bool muted = false;
  // Loaded still (on its first frame, drawn) when its sound is the program's; else armed, before
  // its first frame, so that the first frame's sound is heard as it plays.
  bool still = false;
};

class NextPages {
 public:
  static NextPages& get() {
    static NextPages* pages = new NextPages;  // as long as the program, as the pool
    return *pages;
  }

  void prepare(const QString& dir, const std::vector<NextMovie>& movies, QWidget* host) {
    dir_ = dir;
    setHost(host);
    wanted_.clear();
    for (const NextMovie& m : movies)
      if (wanted_.size() < caches::kPreparedPages && std::find(wanted_.begin(), wanted_.end(), m) == wanted_.end())
        wanted_.push_back(m);
    bool unwanted = false;
    for (auto& p : items_) {
      p->wanted = std::find(wanted_.begin(), wanted_.end(), p->next) != wanted_.end();
      unwanted = unwanted || !p->wanted;
    }
    if (unwanted) QTimer::singleShot(kGiveBackAfterMs, Engine::get().parking(), [this] { giveBackUnwanted(); });
    ++round_;
    nextSoon();
  }

  Prepared* find(const QString& file, bool loop) {
    const std::string movie = file.toStdString();
    for (auto& p : items_)
      if (p->next.movie == movie && p->next.loop == loop) return p.get();
    return nullptr;
  }

  MoviePlayer* take(const QString& file, bool loop, bool muted, QSize place, bool* still) {
    // The size the movie is shown at: pages prepared with it (or, for an intro, with another
    // intro, whose panel is most likely the same) are loaded at that size from now on, so that
    // taking them resizes nothing (a page resized clears its picture, and draws again only a while
    // later).
    Prepared* p = find(file, loop);
    if (!p) return nullptr;
    if (p->next.onIntroPanel)
      shownAt(file, place, p);
    else
      places_[file.toStdString()] = place;
    // One still loading is left: it would start no sooner than a spare page loading afresh.
    if (!ready(p, muted)) return nullptr;
    auto* web = static_cast<WebPlayer*>(p->player);
    MoviePlayer* player = p->player;
    player->use = nullptr;
    player->onAskedBack = nullptr;
    player->onFailed = nullptr;
    player->onDrawn = nullptr;
    web->onArmed = nullptr;
    *still = p->still;
    p->player = nullptr;
    const NextMovie taken = p->next;
    erase(p);
    // Taken by the screen shown for a start of its own (a backdrop it shares with the screens it
    // leads to): prepared again for them, once the page taken has drawn.
    if (std::find(wanted_.begin(), wanted_.end(), taken) != wanted_.end()) nextSoon();
    return player;
  }

  // An intro is shown at place (taken from a prepared page or not): pages prepared later take
  // that size from the start, and those prepared already (but except) take it now, out of sight,
  // long before their screen shows.
  void shownAt(const QString& file, QSize place, const Prepared* except = nullptr) {
    places_[file.toStdString()] = place;
    if (place == lastPlace_) return;
    lastPlace_ = place;
    for (auto& item : items_)
      if (item.get() != except && item->player) this->place(item.get());
  }

  bool ready(const Prepared* p, bool muted) const {
    if (!p || !p->player || p->muted != muted) return false;
    const auto* web = static_cast<const WebPlayer*>(p->player);
    return p->still ? web->drawn() : web->armed();
  }

  // The window the prepared pages lie in goes: they wait out of it, hidden, until the next host.
  void windowGoes(QWidget* window) {
    if (host_ && (host_ == window || window->isAncestorOf(host_))) setHost(nullptr);
  }

  std::size_t size() const { return items_.size(); }

 private:
  // The next movie wanted is prepared kPrepareAfterMs on, unless the screens shown have changed
  // by then.
  void nextSoon() {
    const int round = round_;
    QTimer::singleShot(kPrepareAfterMs, Engine::get().parking(), [this, round] {
      if (round == round_) next();
    });
  }
  // The next movie wanted that has no page yet, once the screen's own movies have drawn.
  void next() {
    if (checker_.busy()) return;  // its end goes on
    auto todo =
        std::find_if(wanted_.begin(), wanted_.end(), [this](const NextMovie& m) { return !find(qs(m.movie), m.loop); });
    if (todo == wanted_.end()) return;
    const std::vector<WebPlayer*>& lent = PagePool::get().lent();
    if (std::any_of(lent.begin(), lent.end(), [](const WebPlayer* p) { return p->waiting(); })) {
      // Again once a page stops waiting (WebPlayer::waitOver), for this round of the screens.
      if (!listening_) {
        listening_ = true;
        WebPlayer::waitOver().listen(Engine::get().parking(), [this] {
          if (waitingRound_ != round_) return;
          waitingRound_ = 0;
          next();
        });
      }
      waitingRound_ = round_;
      return;
    }
    items_.push_back(std::make_unique<Prepared>());
    Prepared* item = items_.back().get();
    item->next = *todo;
    const QString relative = QDir(dir_).relativeFilePath(qs(todo->movie));
    if (!movieFileBelow(dir_, relative)) {
      item->checking = false;  // nothing to prepare: not tried again
      return next();
    }
    checker_.start(qs(todo->movie), !todo->loop, [this, item, relative](const MovieFileCheck& m) {
      item->checking = false;
      if (!item->wanted) {
        erase(item);
        return next();
      }
      item->check = m;
      if (m.problem.isEmpty()) load(item, relative, m);
      next();
    });
  }

  // Loaded out of sight (set aside in the window in front), counted among the kept pages.
  void load(Prepared* item, const QString& relative, const MovieFileCheck& m) {
    MoviePlayer* p = takeMoviePlayer(dir_);
    if (!p) return;
    item->player = p;
    item->muted = m.soundKind != media::SoundKind::Player && movieSoundOut();
    item->still = item->muted;
    p->use = [] { return PageUse::Prepared; };
    p->onAskedBack = [this, p] { giveBack(p); };
    p->onFailed = [this, p](const QString&) { giveBack(p); };
    // The spare page this one was lent from is replaced as soon as it is ready, while the screen
    // shown waits for the operator, rather than as the lend's top-up would, later, perhaps as the
    // next screen shows (a page starting holds the renderer for hundreds of milliseconds).
    p->onDrawn = [] { PagePool::get().topUp(); };
    static_cast<WebPlayer*>(p)->onArmed = [] { PagePool::get().topUp(); };
    place(item);
    const bool loop = item->next.loop;
    p->load(relative, loop, item->still ? MovieMode::Still : MovieMode::Arm, !loop && !m.stopsAtEnd,
            m.stageColour.value_or(QColor()), item->muted, m.served);
  }

  // Prepared pages lie set aside in the window in front (set_aside.h): shown there, out of sight,
  // they draw (a hidden page does not), so that a still one holds its first frame ready.
  void setHost(QWidget* host) {
    if (host == host_) return;
    host_ = host;
    for (auto& item : items_)
      if (item->player) place(item.get());
  }
  // The size a movie was last shown at, else for an intro the size the last intro taken was shown
  // at, else the stage's (an intro covering its screen).
  QSize sizeFor(const NextMovie& m) const {
    const auto it = places_.find(m.movie);
    if (it != places_.end()) return it->second;
    return m.onIntroPanel && lastPlace_.isValid() ? lastPlace_ : host_->size();
  }
  void place(Prepared* item) {
    QWidget* v = item->player->widget();
    if (host_) {
      v->setParent(host_);
      v->setGeometry(setAsidePlace(sizeFor(item->next)));
      v->show();
    } else {
      v->hide();
      v->setParent(Engine::get().parking());
    }
  }

  void giveBack(MoviePlayer* p) {
    for (auto& item : items_)
      if (item->player == p) return erase(item.get());
  }

  void giveBackUnwanted() {
    std::vector<Prepared*> gone;
    for (auto& item : items_)
      if (!item->wanted && !item->checking) gone.push_back(item.get());
    for (Prepared* item : gone) erase(item);
  }

  void erase(Prepared* item) {
    MoviePlayer* p = item->player;
    std::erase_if(items_, [item](const std::unique_ptr<Prepared>& i) { return i.get() == item; });
    if (p) {
      p->use = nullptr;
      p->onAskedBack = nullptr;
      p->onFailed = nullptr;
      releaseMoviePlayer(p);
    }
  }

  QString dir_;
  QPointer<QWidget> host_;
  std::vector<NextMovie> wanted_;
  std::vector<std::unique_ptr<Prepared>> items_;
  MovieFileChecker checker_;
  int round_ = 0;
  int waitingRound_ = 0;  // the round whose next movie waits for pages' first frames (0: none)
  bool listening_ = false;
  std::map<std::string, QSize> places_;
  QSize lastPlace_;
};

}  // namespace

void introShownAt(const QString& file, QSize place) { NextPages::get().shownAt(file, place); }

bool preparedReady(const QString& file, bool loop, bool muted) {
  NextPages& pages = NextPages::get();
  return pages.ready(pages.find(file, loop), muted);
}

const MovieFileCheck* preparedCheck(const QString& file, bool loop) {
  Prepared* p = NextPages::get().find(file, loop);
  return p && p->check ? &*p->check : nullptr;
}

MoviePlayer* takePrepared(const QString& file, bool loop, bool muted, QSize place, bool* still) {
  return NextPages::get().take(file, loop, muted, place, still);
}

void preparedHostGoes(QWidget* window) { NextPages::get().windowGoes(window); }

std::size_t preparedPages() { return NextPages::get().size(); }

}  // namespace movie

void prepareNextMovies(const QString& dir, const std::vector<NextMovie>& movies, QWidget* host) {
  if (movie::playerDir().isEmpty() || (movies.empty() && movie::preparedPages() == 0)) return;
  movie::NextPages::get().prepare(dir, movies, host);
}

}  // namespace gui
