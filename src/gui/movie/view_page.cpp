#include "gui/movie/view_page.h"

#include <QDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "gui/caches.h"
#include "gui/look.h"
#include "gui/movie/moves.h"
#include "gui/movie/next_pages.h"
#include "gui/movie/sound.h"
#include "runtime/control.h"

namespace gui {

namespace {
int aheadToLoad = 0;  // views whose movies named ahead are still to load
}  // namespace

int movie::moviesAheadToLoad() { return aheadToLoad; }

namespace movie {

ViewPage::ViewPage(const rt::Control& c, QString dir, PageBox& box, Host host)
    : c_(c), dir_(std::move(dir)), box_(box), host_(std::move(host)) {}

ViewPage::~ViewPage() {
  aheadLoading(false);
  drop();
}

// The page's reports reach the view: a failure of the movie loaded, and its first frame drawn.
void ViewPage::listenTo(MoviePlayer* p) {
  p->onFailed = [this](const QString& why) {
    host_.failed(loaded_, QStringLiteral("the player cannot run it: ") + why);
  };
  p->onDrawn = [this] {
    box_.hideCover();
    if (held_ == Held::Started) startQuiet();
    host_.drawn();
  };
}

// The budget of kept pages (page_pool.h): the pages the view holds say what they are to it, and
// are given back when the pool asks. The page shown (or a hidden player's) is taken again, and
// the movies ahead loaded again, once the screen shows.
void ViewPage::holdShown(MoviePlayer* p) {
  p->use = [this] { return c_.visible ? PageUse::InSight : PageUse::HiddenPlayer; };
  p->onAskedBack = [this] {
    release();
    givenBack_ = true;
  };
}
void ViewPage::holdKept(MoviePlayer* p) {
  p->use = [] { return PageUse::Kept; };
  p->onAskedBack = [this, p] {
    dropKept(p);
    keptGivenBack_ = true;
  };
}
void ViewPage::screenShown() {
  if (keptGivenBack_ && !c_.moviesAhead.empty()) {
    aheadTried_.clear();
    QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
  }
  keptGivenBack_ = false;
}

void ViewPage::shownAgain() {
  if (!player_ || !c_.visible || !player_->drawn()) return;
  box_.coverWith(stage_);
  player_->shownAgain();
}

void ViewPage::loadAhead() {
  if (c_.moviesAhead.empty() || aheadPosted_) return;
  // After the screen's own movies have had their start.
  aheadPosted_ = true;
  aheadLoading(true);
  QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
}

// The next of the movies the screen gives this control later, loaded into a page kept beneath
// (on its first frame), one at a time.
void ViewPage::prepareAhead() {
  if (ahead_.busy()) return;
  for (const std::string& movie : c_.moviesAhead) {
    if (movie == heldMovie_ ||
        std::any_of(keptPages_.begin(), keptPages_.end(), [&movie](const KeptPage& k) { return k.movie == movie; }))
      continue;
    if (std::find(aheadTried_.begin(), aheadTried_.end(), movie) != aheadTried_.end()) continue;
    aheadTried_.push_back(movie);
    const QString relative = QDir(dir_).relativeFilePath(qs(movie));
    if (!movieFileBelow(dir_, relative)) continue;
    ahead_.start(qs(movie), !c_.loop, [this, movie, relative](const MovieFileCheck& m) {
      // Its voice waits armed, so that its first start is heard as soon as the later ones; a cue
      // that is only heard needs nothing more, no page.
      const bool ownSound = m.soundKind != media::SoundKind::Player && movieSoundOut();
      if (ownSound) host_.voiceAhead(movie, m);
      const bool pageToo = !(c_.heardOnly && ownSound);
      if (pageToo && m.problem.isEmpty() && keptPages_.size() < caches::kKeptPagesPerControl) {
        if (MoviePlayer* p = takeMoviePlayer(dir_)) {
          QWidget* v = p->widget();
          v->setParent(box_.widget());
          v->lower();
          v->show();
          box_.keepPage(v);
          box_.placeKept();
          p->onFailed = [this, p](const QString&) { dropKept(p); };
          holdKept(p);
          const QColor stage = m.stageColour.value_or(QColor());
          const LoadedAs as{relative, c_.loop, !c_.loop && !m.stopsAtEnd, stage, ownSound, m.served};
          keptPages_.push_back(KeptPage{movie, p, as, true});
          p->load(as.path, as.loop, MovieMode::Still, as.byClock, as.stage, as.muted, as.served);
          host_.changed();  // a hidden control's widget now runs out of sight
        }
      }
      QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
    });
    return;
  }
  aheadLoading(false);
}
void ViewPage::aheadLoading(bool loading) {
  if (loading != aheadLoading_) aheadToLoad += loading ? 1 : -1;
  aheadLoading_ = loading;
}

bool ViewPage::moves(Held from, Held to) {
  switch (to) {
    case Held::None:
      return from != Held::None;  // parked, given back
    case Held::Armed:
      return true;  // loaded armed: from none, again (stopped hidden, another movie hidden)
    case Held::Still:
      return from == Held::None || from == Held::Armed;  // loaded still or taken on its first frame; held
    case Held::Started:
      return true;  // loaded to play, a play of the first frame, a new start loaded again
  }
  return false;
}

const char* ViewPage::name(Held h) {
  static const char* const names[] = {"None", "Armed", "Still", "Started"};
  return names[int(h)];
}

// The one place where what the page shown holds moves (the table in view_page.h), checked against
// the table. A started movie plays (hold pauses it in place); a movie on its first frame, armed or
// in none does not. The start given is the one loaded (a load, or a page taken with it); with None
// the page holds no movie.
void ViewPage::to(Held held, const Start* loaded) {
  if ((held != held_ || loaded) && !moves(held_, held)) strayMove("a view's page", name(held_), name(held));
  held_ = held;
  playing_ = held == Held::Started;
  if (held == Held::None) {
    heldMovie_.clear();
    loaded_ = {};
  } else if (loaded) {
    heldMovie_ = loaded->movie;
    loaded_ = *loaded;
  }
  sendClock();
}

void ViewPage::clock(const Start& s, std::optional<MovieClock> c) {
  clockFor_ = s;
  clock_ = c;
  sendClock();
}

void ViewPage::sendClock() {
  if (player_ && held_ == Held::Started) player_->setClock(loaded_ == clockFor_ ? clock_ : std::nullopt);
}

void ViewPage::play(const Start& s) {
  const bool holds = player_ && heldMovie_ == s.movie;
  if (holds && (held_ == Held::Armed || held_ == Held::Still)) {
    // Ready on its first frame: the start is a play.
    if (!player_->drawn()) box_.coverWith(stage_);
    to(Held::Started, &s);
    host_.started();
    if (player_->drawn()) startQuiet();
    player_->setPlaying(true);
  } else if (holds && held_ == Held::Started && loaded_ == s) {
    if (!playing_) player_->setPlaying(playing_ = true);
  } else {
    load(s, MovieMode::Play);
  }
}

void ViewPage::hold(const Start& s) {
  if (!player_ || heldMovie_ != s.movie || held_ == Held::None) return load(s, MovieMode::Still);
  if (held_ == Held::Armed) {
    to(Held::Still);  // shows its first frame
    box_.coverWith(stage_);
    player_->setPlaying(false);
  } else if (playing_) {
    playing_ = false;  // stops where it is
    player_->setPlaying(false);
  }
}

void ViewPage::arm(const Start& s, const Start& heard) {
  if (player_ && heldMovie_ == s.movie) {
    if (held_ == Held::Armed || held_ == Held::Still) return;
    // Paused where it was shown: shown again, it goes on from there.
    if (held_ == Held::Started && !playing_ && s != heard) return;
  }
  // A hidden movie that played (stopped, heard out) waits again from its first frame.
  load(s, MovieMode::Arm);
}

void ViewPage::load(const Start& s, MovieMode mode) {
  const MovieFileCheck* checked = host_.checked(s);
  if (!checked) return;
  const MovieFileCheck& m = *checked;
  const QString relative = QDir(dir_).relativeFilePath(qs(s.movie));
  // A cue that is only heard, while the program makes its sound: the voice is all of it, and no
  // page is taken for it (one it holds already stays).
  if (mode == MovieMode::Arm && !player_ && c_.heardOnly && host_.ownSound(s)) return;
  // Another movie than the page holds: the page is kept with its movie for the control's next
  // switch back (the feedback overlay's correct, wrong and time-up), and a page kept with this
  // movie, on its first frame, comes back into place: its start is then only a play.
  if (player_ && mode != MovieMode::Arm && !heldMovie_.empty() && heldMovie_ != s.movie) park();
  // A hidden cue takes its kept page too: on its first frame, out of sight and silent, it is as
  // ready as an armed one.
  // So does a page prepared with this movie before its screen showed (an intro), armed.
  if (!player_ && (takeKept(s, m) || takePrepared(s, m, relative))) {
    if (mode == MovieMode::Play) return play(s);
    if (mode == MovieMode::Still) hold(s);
    return;
  }
  // A page that has hosted many movies goes back for a fresh one.
  if (player_ && player_->worn()) release();
  if (!player_ && !(player_ = takeMoviePlayer(dir_))) {
    host_.noPlayer(s);  // no player at all: said once, not for every movie
    return;
  }
  attach();
  holdShown(player_);
  listenTo(player_);
  to(mode == MovieMode::Play ? Held::Started : mode == MovieMode::Still ? Held::Still : Held::Armed, &s);
  host_.started();
  host_.uncounted();
  soundingMs_ = c_.loop ? std::nullopt : m.soundingMs;
  stage_ = m.stageColour.value_or(QColor());
  if (mode == MovieMode::Arm)
    box_.hideCover();
  else
    box_.coverWith(stage_);
  // A movie that plays once and cannot be served stopping on its last frame is paused by the clock.
  loadedAs_ = {relative, c_.loop, !c_.loop && !m.stopsAtEnd, stage_, host_.ownSound(s), m.served};
  player_->load(relative, c_.loop, mode, loadedAs_.byClock, stage_, loadedAs_.muted, m.served);
}

// A shown control given another movie shows nothing of the one its page holds, not even in the
// frame the change is drawn in (the page follows only after that frame, and the new movie's file
// is checked first): the page goes beneath at once, as it would for the new movie's load, and
// the place shows what lies behind, or the stage colour of a page kept with the new movie, until
// the new movie's first frame.
void ViewPage::leaveLastMovie() {
  if (!player_ || !c_.visible || heldMovie_.empty() || c_.movie().empty() || c_.movie() == heldMovie_) return;
  park();
  const auto k =
      std::find_if(keptPages_.begin(), keptPages_.end(), [this](const KeptPage& k) { return k.movie == c_.movie(); });
  if (k != keptPages_.end() && k->as.stage.isValid()) box_.coverWith(k->as.stage);
}

// The page shown goes beneath, silent, and waits there with its movie's first frame for the
// control's next switch back (loaded again once the new movie has had its start). Its cover goes
// with it: one in its movie's stage colour, up while its first frame was on its way, would show
// that movie's colour until the next movie's first frame. The oldest kept page goes back when
// there are more than caches::kKeptPagesPerControl.
void ViewPage::park() {
  MoviePlayer* p = player_;
  p->setPlaying(false);
  p->onDrawn = nullptr;
  box_.hideCover();
  p->onFailed = [this, p](const QString&) { dropKept(p); };
  holdKept(p);
  for (const KeptPage& k : std::vector<KeptPage>(keptPages_))
    if (k.movie == heldMovie_) dropKept(k.player);
  keptPages_.insert(keptPages_.begin(), KeptPage{heldMovie_, p, loadedAs_, false});
  box_.keepPage(p->widget());
  p->widget()->lower();
  player_ = nullptr;
  box_.showPage(nullptr);
  to(Held::None);
  host_.uncounted();
  while (keptPages_.size() > caches::kKeptPagesPerControl) dropKept(keptPages_.back().player);
  QTimer::singleShot(kRearmAfterMs, &guard_, [this, p] { rearm(p); });
}

// A kept page loads its movie again, still on its first frame, unless the page is worn.
void ViewPage::rearm(MoviePlayer* p) {
  const auto k = std::find_if(keptPages_.begin(), keptPages_.end(), [p](const KeptPage& k) { return k.player == p; });
  if (k == keptPages_.end() || k->rearmed) return;
  if (p->worn()) return dropKept(p);
  k->rearmed = true;
  p->load(k->as.path, k->as.loop, MovieMode::Still, k->as.byClock, k->as.stage, k->as.muted, k->as.served);
}

// The page kept with the start's movie, back in place holding it on its first frame.
bool ViewPage::takeKept(const Start& s, const MovieFileCheck& m) {
  auto k = std::find_if(keptPages_.begin(), keptPages_.end(), [&](const KeptPage& k) { return k.movie == s.movie; });
  if (k == keptPages_.end()) return false;
  if (k->as.loop != c_.loop || k->as.muted != host_.ownSound(s) || k->player->worn()) {
    dropKept(k->player);
    return false;
  }
  if (!k->rearmed) rearm(k->player);  // switched back before it was loaded again: now
  MoviePlayer* p = k->player;
  const LoadedAs as = k->as;
  box_.unkeepPage(p->widget());
  keptPages_.erase(k);
  takeUp(p, as, Held::Still, s, m);
  return true;
}

// The page prepared with the start's movie (next_pages.h), armed, in place.
bool ViewPage::takePrepared(const Start& s, const MovieFileCheck& m, const QString& relative) {
  const bool muted = host_.ownSound(s);
  bool still = false;
  MoviePlayer* p = movie::takePrepared(qs(s.movie), c_.loop, muted, box_.widget()->size(), &still);
  if (!p) return false;
  const QColor stage = m.stageColour.value_or(QColor());
  takeUp(p, LoadedAs{relative, c_.loop, !c_.loop && !m.stopsAtEnd, stage, muted, m.served},
         still ? Held::Still : Held::Armed, s, m);
  return true;
}

// A page that holds the start's movie already becomes the page shown.
void ViewPage::takeUp(MoviePlayer* p, const LoadedAs& as, Held held, const Start& s, const MovieFileCheck& m) {
  player_ = p;
  loadedAs_ = as;
  attach();
  player_->widget()->raise();
  box_.raiseCover();
  if (c_.visible) player_->reveal();  // a hidden control's frame is never looked for
  holdShown(player_);
  listenTo(player_);
  to(held, &s);
  host_.started();
  soundingMs_ = c_.loop ? std::nullopt : m.soundingMs;
  stage_ = m.stageColour.value_or(QColor());
  if (!player_->drawn() && held != Held::Armed)
    box_.coverWith(stage_);
  else
    box_.hideCover();  // its first frame is in sight, or nothing is to be shown yet
}

void ViewPage::dropKept(MoviePlayer* p) {
  const auto k = std::find_if(keptPages_.begin(), keptPages_.end(), [p](const KeptPage& k) { return k.player == p; });
  if (k == keptPages_.end()) return;
  keptPages_.erase(k);
  box_.unkeepPage(p->widget());
  p->onFailed = nullptr;
  p->onDrawn = nullptr;
  releaseMoviePlayer(p);
}

// A hidden movie that does not loop has nothing more to give once it has been heard, counted
// from its start: it waits armed for its next start.
void ViewPage::startQuiet() {
  if (soundingMs_) host_.heardAfter(*soundingMs_ + 250);
}

void ViewPage::hear(bool heard) {
  heard_ = heard;
  if (player_) player_->setHeard(heard);
}

void ViewPage::attach() {
  player_->setHeard(heard_);
  QWidget* v = player_->widget();
  if (v->parentWidget() != box_.widget()) v->setParent(box_.widget());
  v->setGeometry(box_.widget()->rect());
  v->show();
  box_.showPage(v);
}

// The page shown and the kept ones go back.
void ViewPage::drop() {
  while (!keptPages_.empty()) dropKept(keptPages_.front().player);
  release();
}
void ViewPage::release() {
  host_.uncounted();
  box_.hideCover();
  to(Held::None);
  if (!player_) return;
  box_.showPage(nullptr);
  player_->onFailed = nullptr;
  player_->onDrawn = nullptr;
  releaseMoviePlayer(player_);
  player_ = nullptr;
  box_.widget()->update();
}

}  // namespace movie

}  // namespace gui
