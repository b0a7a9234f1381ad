#include "gui/movie/view.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "gui/after_frame.h"
#include "gui/gui.h"
#include "gui/look.h"
#include "gui/movie/files.h"
#include "gui/movie/player.h"
#include "gui/movie/start.h"
#include "gui/movie/view_page.h"
#include "gui/movie/voice.h"
#include "gui/movie_sound.h"
#include "gui/screen_view.h"
#include "gui/set_aside.h"
#include "media/sound_out.h"

namespace gui {

namespace {

int aheadToLoad = 0;  // views whose movies named ahead are still to load

// The box a movie control's place is: it holds the page that shows the movie and the pages kept
// beneath it. While a movie is on its way it paints nothing (what lies behind shows), and a cover
// in the movie's stage colour lies over the page until the movie's first frame has reached it.
// Only where nothing can be played (no movie, a movie that failed, no player) does it paint the
// quiet panel: dark, with the movie's name and a mark while it is meant to be playing.
class MovieBox : public QWidget {
 public:
  explicit MovieBox(QWidget* parent) : QWidget(parent), cover(new QWidget(this)) {
    cover->setAutoFillBackground(true);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->hide();
  }
  QString caption;
  QWidget* player = nullptr;
  // While a movie is on its way (its file checked, its page taken), nothing is painted: what lies
  // behind shows until the movie's stage colour or its frame does.
  bool awaited = false;
  // Over the player's view until the movie's first frame has reached it (a view shows white
  // before the engine's first picture): the movie's stage colour.
  QWidget* cover;
  // What the view last told its player: to play its movie (movieViewPlays).
  bool plays = false;
  // The movie's voice (movieViewSounds).
  const movie::ViewVoice* voice = nullptr;

  void coverWith(QColor colour) {
    QPalette pal = cover->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QColor(0x14, 0x18, 0x20));
    cover->setPalette(pal);
    cover->setGeometry(rect());
    cover->raise();
    cover->show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (player || awaited) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0x14, 0x18, 0x20));
    if (caption.isEmpty()) return;
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QString::fromLatin1(kCjkFamily)});
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(0x70, 0x7A, 0x8A));
    QRect r = rect().adjusted(6, 4, -6, -4);
    // Shortened once per caption and width: the panel repaints whenever what lies over it does.
    if (elidedFor_ != std::pair(caption, r.width())) {
      elidedFor_ = {caption, r.width()};
      elided_ = QFontMetrics(f).elidedText(caption, Qt::ElideMiddle, std::max(0, r.width()));
    }
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom, elided_);
  }
  std::pair<QString, int> elidedFor_;
  QString elided_;
  void resizeEvent(QResizeEvent*) override {
    if (player) player->setGeometry(rect());
    placeKept();
    cover->setGeometry(rect());
  }

 public:
  // The views of pages kept for the control's other movies, the size of the box: beneath the
  // page shown, or out of sight while none is (the quiet panel must not show them).
  std::vector<QWidget*> kept;
  void placeKept() {
    const QRect r = player ? rect() : setAsidePlace(size());
    for (QWidget* k : kept) k->setGeometry(r);
  }
};

// Tells when a window is shown.
class ShowWatch : public QObject {
 public:
  ShowWatch(QWidget* window, std::function<void()> shown) : shown_(std::move(shown)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};

// A movie control's view. The page it holds follows the control: a movie that plays, plays; a
// shown movie that does not play shows the frame it holds (its first frame, or where it stopped);
// a hidden movie that does not play waits armed before its first frame, so that its next start is
// only a play (a round's cues are ready before they are needed). Changes reach the page after the
// frame the runtime's change is drawn in, so a movie never delays what the hall must see first.
// A movie whose sound is all in its tags is heard through the view's own voice (voice.h) and its
// page stays silent: the voice plays, pauses and stops with the control, and a hidden control's
// page then need not run at all. The page's states and their moves: view_page.h.
class MovieView : public ControlView {
 public:
  MovieView(ScreenWindow& w, rt::Control& c, QWidget* parent)
      : ControlView(w, c), showWatch_(&w, [this] { screenShown(); }) {
    box_ = new MovieBox(parent);
    box_->voice = &voice_;
    box_->setFocusPolicy(Qt::NoFocus);
    setWidget(box_);
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, &guard_, [this] { heard(); });
  }
  ~MovieView() override {
    box_->voice = nullptr;
    aheadLoading(false);
    drop();
  }

 protected:
  // A hidden player that plays is still heard, and one that waits for its start keeps its page
  // running: its widget stays shown, out of sight.
  bool runsHidden() const override {
    const Start s = start();
    return player_ || !keptPages_.empty() || (c_.playing() && !c_.movie().empty() && s != failed_ && s != heard_);
  }
  // Not shown, the box holds no page (a page runs hidden, out of sight): it is set aside rather
  // than hidden, so that a cue's next start (a hidden player shown out of sight in the event of
  // the buzz) does not make Qt ask the X server where the pointer is before the frame is drawn.
  bool setsAside() const override { return true; }
  void hidden() override { schedule(); }

  void updateContent() override {
    leaveLastMovie();
    schedule();
    if (captionFor_ != std::pair(c_.movie(), c_.playing())) {
      captionFor_ = {c_.movie(), c_.playing()};
      caption_.clear();
      if (!c_.movie().empty()) {
        caption_ = QFileInfo(qs(c_.movie())).fileName();
        if (c_.playing()) caption_ = QStringLiteral("\u25B6 ") + caption_;
      }
    }
    const QString& caption = caption_;
    const bool awaited = !c_.movie().empty() && start() != failed_;
    if (caption != box_->caption || awaited != box_->awaited) {
      box_->caption = caption;
      box_->awaited = awaited;
      box_->update();
    }
  }

 private:
  using Start = movie::Start;
  using Held = movie::Held;
  struct State {
    Start start;
    bool playing = false, visible = false;
    bool operator==(const State&) const = default;
  };

  Start start() const { return {c_.movie(), c_.playCount()}; }

  // The page follows from the event loop, once per change of the control.
  void schedule() {
    const State now{start(), c_.playing(), c_.visible};
    if (now == applied_ || posted_) return;
    posted_ = true;
    postAfterFrame(&guard_, [this] { apply(); });
  }

  void apply() {
    posted_ = false;
    applied_ = {start(), c_.playing(), c_.visible};
    const Start s = start();
    box_->plays = c_.playing() && !c_.movie().empty();
    if (voice_.movie() != s.movie && s != failed_) voice_.switchTo(s.movie, c_.loop);
    if (s != failed_) takeFoundSound(s);
    // Its page was asked back while its screen is hidden: the page follows once the screen shows.
    if (givenBack_ && !window_.isVisible()) {
      if (const std::optional<int> heardAfter =
              voice_.follow({s, c_.playing(), c_.visible, heard_, failed_, pictureDue()}))
        quiet_.start(*heardAfter);
      return;
    }
    givenBack_ = false;
    if (c_.movie().empty() || s == failed_) {
      check_.cancel();
      checking_ = {};
      release();
      if (c_.moviesAhead.empty()) drop();  // pages kept for the movies ahead stay
    } else if (c_.playing() && !(s == heard_ && !c_.visible)) {
      // Hidden, a movie the voice makes all of the sound of has nothing to show: its page waits
      // armed (unless it is already playing this start, hidden while it played).
      if (!c_.visible && ownSound(s) && !(player_ && held_ == Held::Started && loaded_ == s))
        arm(s);
      else
        play(s);
    } else if (c_.visible) {
      hold(s);
    } else {
      arm(s);
    }
    if (const std::optional<int> heardAfter =
            voice_.follow({s, c_.playing(), c_.visible, heard_, failed_, pictureDue()}))
      quiet_.start(*heardAfter);
    update();  // the widget shows while a page is held, also for a hidden control
    if (!c_.moviesAhead.empty() && !aheadPosted_) {
      // After the screen's own movies have had their start.
      aheadPosted_ = true;
      aheadLoading(true);
      QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
    }
  }

  // The page's reports reach the view: a failure of the movie loaded, and its first frame drawn.
  void listenTo(MoviePlayer* p) {
    p->onFailed = [this](const QString& why) { fail(loaded_, QStringLiteral("the player cannot run it: ") + why); };
    p->onDrawn = [this] {
      box_->cover->hide();
      if (held_ == Held::Started) startQuiet();
      voice_.pictureShown();
    };
  }
  // The movie is in sight and its page has not shown its first frame yet: its voice waits for it.
  bool pictureDue() const { return c_.visible && window_.isVisible() && !(player_ && player_->drawn()); }
  // The budget of kept pages (page_pool.h): the pages the view holds say what they are to it, and
  // are given back when the pool asks. The page shown (or a hidden player's) is taken again, and
  // the movies ahead loaded again, once the screen shows.
  void holdShown(MoviePlayer* p) {
    p->use = [this] { return c_.visible ? PageUse::InSight : PageUse::HiddenPlayer; };
    p->onAskedBack = [this] {
      release();
      givenBack_ = true;
    };
  }
  void holdKept(MoviePlayer* p) {
    p->use = [] { return PageUse::Kept; };
    p->onAskedBack = [this, p] {
      dropKept(p);
      keptGivenBack_ = true;
    };
  }
  void screenShown() {
    if (givenBack_) {
      applied_ = {};
      schedule();
    }
    if (keptGivenBack_ && !c_.moviesAhead.empty()) {
      aheadTried_.clear();
      QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
    }
    keptGivenBack_ = false;
  }

  // The next of the movies the screen gives this control later, loaded into a page kept beneath
  // (on its first frame), one at a time.
  void prepareAhead() {
    if (ahead_.busy()) return;
    const QString dir = qs(window_.gui().app().programDir());
    for (const std::string& movie : c_.moviesAhead) {
      if (movie == heldMovie_ ||
          std::any_of(keptPages_.begin(), keptPages_.end(), [&movie](const KeptPage& k) { return k.movie == movie; }))
        continue;
      if (std::find(aheadTried_.begin(), aheadTried_.end(), movie) != aheadTried_.end()) continue;
      aheadTried_.push_back(movie);
      const QString relative = QDir(dir).relativeFilePath(qs(movie));
      if (!movieFileBelow(dir, relative)) continue;
      ahead_.start(qs(movie), !c_.loop, [this, movie, relative, dir](const MovieFileCheck& m) {
        // A cue that is only heard needs its voice ready, not a page.
        if (c_.heardOnly && m.soundKind != media::SoundKind::Player && movieSoundOut())
          voice_.keepAhead(movie, m, c_.loop);
        else if (m.problem.isEmpty() && keptPages_.size() < kKeptPages) {
          if (MoviePlayer* p = takeMoviePlayer(dir)) {
            QWidget* v = p->widget();
            v->setParent(box_);
            v->lower();
            v->show();
            box_->kept.push_back(v);
            box_->placeKept();
            p->onFailed = [this, p](const QString&) { dropKept(p); };
            holdKept(p);
            const QColor stage = m.stageColour.value_or(QColor());
            const LoadedAs as{relative,
                              c_.loop,
                              !c_.loop && !m.stopsAtEnd,
                              stage,
                              m.soundKind != media::SoundKind::Player && movieSoundOut(),
                              m.served};
            keptPages_.push_back(KeptPage{movie, p, as, true});
            p->load(as.path, as.loop, MovieMode::Still, as.byClock, as.stage, as.muted, as.served);
            update();  // a hidden control's widget now runs out of sight
          }
        }
        QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
      });
      return;
    }
    aheadLoading(false);
  }
  void aheadLoading(bool loading) {
    if (loading != aheadLoading_) aheadToLoad += loading ? 1 : -1;
    aheadLoading_ = loading;
  }

  // The movie's sound is the voice's (a track, or no sound at all), not the player's.
  bool ownSound(const Start& s) const { return voice_.ownSound(s); }

  // A movie checked while no sound server had been found keeps the player's sound; once one is
  // found its sound is the program's: a voice of its track, and its page loaded again muted (not
  // while the page plays this start).
  void takeFoundSound(const Start& s) {
    if (ownSound(s) || !checked_ || checkedFor_.movie != s.movie || !checked_->problem.isEmpty() ||
        checked_->soundKind == media::SoundKind::Player || (player_ && held_ == Held::Started && loaded_ == s) ||
        !movieSoundOut())
      return;
    voice_.take(s.movie, *checked_, c_.loop);
    if (player_ && heldMovie_ == s.movie && !loadedAs_.muted) release();
  }

  void play(const Start& s) {
    const bool holds = player_ && heldMovie_ == s.movie;
    if (holds && (held_ == Held::Armed || held_ == Held::Still)) {
      // Ready on its first frame: the start is a play.
      if (!player_->drawn()) box_->coverWith(stage_);
      held_ = Held::Started;
      loaded_ = s;
      playing_ = true;
      heard_ = {};
      if (player_->drawn()) startQuiet();
      player_->setPlaying(true);
    } else if (holds && held_ == Held::Started && loaded_ == s) {
      if (!playing_) player_->setPlaying(playing_ = true);
    } else {
      load(s, MovieMode::Play);
    }
  }

  void hold(const Start& s) {
    if (!player_ || heldMovie_ != s.movie || held_ == Held::None) return load(s, MovieMode::Still);
    if (held_ == Held::Armed) {
      held_ = Held::Still;  // shows its first frame
      box_->coverWith(stage_);
      player_->setPlaying(false);
    } else if (playing_) {
      playing_ = false;  // stops where it is
      player_->setPlaying(false);
    }
  }

  void arm(const Start& s) {
    if (player_ && heldMovie_ == s.movie) {
      if (held_ == Held::Armed || held_ == Held::Still) return;
      // Paused where it was shown: shown again, it goes on from there.
      if (held_ == Held::Started && !playing_ && s != heard_) return;
    }
    // A hidden movie that played (stopped, heard out) waits again from its first frame.
    load(s, MovieMode::Arm);
  }

  void load(const Start& s, MovieMode mode) {
    const QString dir = qs(window_.gui().app().programDir());
    const QString file = qs(s.movie);
    const QString relative = QDir(dir).relativeFilePath(file);
    if (!movieFileBelow(dir, relative)) return fail(s, QStringLiteral("no such movie below the program directory"));
    // The file is read and checked on the thread pool once per start (it may be large or
    // damaged); the page follows the control once that is known.
    if (!checked_ || checkedFor_ != s) {
      if (check_.busy() && checking_ == s) return;
      checking_ = s;
      check_.start(file, !c_.loop, [this, s](const MovieFileCheck& m) {
        checked_ = m;
        checkedFor_ = s;
        checking_ = {};
        voice_.take(s.movie, m, c_.loop);
        apply();
      });
      return;
    }
    const MovieFileCheck& m = *checked_;
    if (!m.problem.isEmpty()) return fail(s, m.problem);
    // A cue that is only heard, while the program makes its sound: the voice is all of it, and no
    // page is taken for it (one it holds already stays).
    if (mode == MovieMode::Arm && !player_ && c_.heardOnly && ownSound(s)) return;
    // Another movie than the page holds: the page is kept with its movie for the control's next
    // switch back (the feedback overlay's correct, wrong and time-up), and a page kept with this
    // movie, on its first frame, comes back into place: its start is then only a play.
    if (player_ && mode != MovieMode::Arm && !heldMovie_.empty() && heldMovie_ != s.movie) park();
    // A hidden cue takes its kept page too: on its first frame, out of sight and silent, it is as
    // ready as an armed one.
    if (!player_ && takeKept(s, m)) {
      if (mode == MovieMode::Play) return play(s);
      if (mode == MovieMode::Still) hold(s);
      return;
    }
    // A page that has hosted many movies goes back for a fresh one.
    if (player_ && player_->worn()) release();
    if (!player_ && !(player_ = takeMoviePlayer(dir))) {
      failed_ = s;  // no player at all: said once, not for every movie
      updateContent();
      return;
    }
    attach();
    holdShown(player_);
    listenTo(player_);
    loaded_ = s;
    heldMovie_ = s.movie;
    held_ = mode == MovieMode::Play ? Held::Started : mode == MovieMode::Still ? Held::Still : Held::Armed;
    playing_ = mode == MovieMode::Play;
    heard_ = {};
    quiet_.stop();
    soundingMs_ = c_.loop ? std::nullopt : m.soundingMs;
    stage_ = m.stageColour.value_or(QColor());
    if (mode == MovieMode::Arm)
      box_->cover->hide();
    else
      box_->coverWith(stage_);
    // A movie that plays once and cannot be served stopping on its last frame is paused by the clock.
    loadedAs_ = {relative, c_.loop, !c_.loop && !m.stopsAtEnd, stage_, ownSound(s), m.served};
    player_->load(relative, c_.loop, mode, loadedAs_.byClock, stage_, loadedAs_.muted, m.served);
  }

  // How the page's movie was loaded, to load it again on its first frame when it is kept.
  struct LoadedAs {
    QString path;
    bool loop = false, byClock = false;
    QColor stage;
    bool muted = false;
    QByteArray served;
  };

  // A shown control given another movie shows nothing of the one its page holds, not even in the
  // frame the change is drawn in (the page follows only after that frame, and the new movie's file
  // is checked first): the page goes beneath at once, as it would for the new movie's load, and
  // the place shows what lies behind, or the stage colour of a page kept with the new movie, until
  // the new movie's first frame.
  void leaveLastMovie() {
    if (!player_ || !c_.visible || heldMovie_.empty() || c_.movie().empty() || c_.movie() == heldMovie_) return;
    park();
    const auto k =
        std::find_if(keptPages_.begin(), keptPages_.end(), [this](const KeptPage& k) { return k.movie == c_.movie(); });
    if (k != keptPages_.end() && k->as.stage.isValid()) box_->coverWith(k->as.stage);
  }

  // The page shown goes beneath, silent, and waits there with its movie's first frame for the
  // control's next switch back (loaded again once the new movie has had its start). The oldest
  // kept page goes back when there are more than kKeptPages.
  void park() {
    MoviePlayer* p = player_;
    p->setPlaying(false);
    p->onDrawn = nullptr;
    p->onFailed = [this, p](const QString&) { dropKept(p); };
    holdKept(p);
    for (const KeptPage& k : std::vector<KeptPage>(keptPages_))
      if (k.movie == heldMovie_) dropKept(k.player);
    keptPages_.insert(keptPages_.begin(), KeptPage{heldMovie_, p, loadedAs_, false});
    box_->kept.push_back(p->widget());
    p->widget()->lower();
    player_ = nullptr;
    box_->player = nullptr;
    box_->placeKept();
    held_ = Held::None;
    heldMovie_.clear();
    loaded_ = {};
    playing_ = false;
    quiet_.stop();
    while (keptPages_.size() > kKeptPages) dropKept(keptPages_.back().player);
    QTimer::singleShot(kRearmAfterMs, &guard_, [this, p] { rearm(p); });
  }

  // A kept page loads its movie again, still on its first frame, unless the page is worn.
  void rearm(MoviePlayer* p) {
    const auto k = std::find_if(keptPages_.begin(), keptPages_.end(), [p](const KeptPage& k) { return k.player == p; });
    if (k == keptPages_.end() || k->rearmed) return;
    if (p->worn()) return dropKept(p);
    k->rearmed = true;
    p->load(k->as.path, k->as.loop, MovieMode::Still, k->as.byClock, k->as.stage, k->as.muted, k->as.served);
  }

  // The page kept with the start's movie, back in place holding it on its first frame.
  bool takeKept(const Start& s, const MovieFileCheck& m) {
    auto k = std::find_if(keptPages_.begin(), keptPages_.end(), [&](const KeptPage& k) { return k.movie == s.movie; });
    if (k == keptPages_.end()) return false;
    if (k->as.loop != c_.loop || k->as.muted != ownSound(s) || k->player->worn()) {
      dropKept(k->player);
      return false;
    }
    if (!k->rearmed) rearm(k->player);  // switched back before it was loaded again: now
    player_ = k->player;
    loadedAs_ = k->as;
    std::erase(box_->kept, player_->widget());
    keptPages_.erase(k);
    attach();
    player_->widget()->raise();
    box_->cover->raise();
    if (c_.visible) player_->reveal();  // a hidden control's frame is never looked for
    holdShown(player_);
    listenTo(player_);
    heldMovie_ = s.movie;
    held_ = Held::Still;
    loaded_ = s;
    playing_ = false;
    heard_ = {};
    soundingMs_ = c_.loop ? std::nullopt : m.soundingMs;
    stage_ = m.stageColour.value_or(QColor());
    if (!player_->drawn())
      box_->coverWith(stage_);
    else
      box_->cover->hide();  // its first frame is in sight
    return true;
  }

  void dropKept(MoviePlayer* p) {
    const auto k = std::find_if(keptPages_.begin(), keptPages_.end(), [p](const KeptPage& k) { return k.player == p; });
    if (k == keptPages_.end()) return;
    keptPages_.erase(k);
    std::erase(box_->kept, p->widget());
    p->onFailed = nullptr;
    p->onDrawn = nullptr;
    releaseMoviePlayer(p);
  }

  // A hidden movie that does not loop has nothing more to give once it has been heard, counted
  // from its start: it waits armed for its next start.
  void startQuiet() {
    if (soundingMs_) quiet_.start(*soundingMs_ + 250);
  }
  void heard() {
    if (c_.visible) return;
    if (player_ && held_ == Held::Started)
      heard_ = loaded_;
    else if (voice_.state() == movie::ViewVoice::State::Playing)
      heard_ = voice_.start();
    else
      return;
    apply();
  }

  void attach() {
    QWidget* v = player_->widget();
    if (v->parentWidget() != box_) v->setParent(box_);
    v->setGeometry(box_->rect());
    v->show();
    box_->player = v;
    box_->placeKept();
  }

  // The quiet panel stays; the same start is not tried again.
  void fail(const Start& s, const QString& why) {
    std::fprintf(stderr, "quizhost: movie %s: %s\n", s.movie.c_str(), why.toLocal8Bit().constData());
    failed_ = s;
    release();  // pages kept with the control's other movies stay
    voice_.drop();
    box_->update();
    update();
  }

  // The page shown and the kept ones go back.
  void drop() {
    while (!keptPages_.empty()) dropKept(keptPages_.front().player);
    release();
  }
  void release() {
    quiet_.stop();
    box_->cover->hide();
    held_ = Held::None;
    heldMovie_.clear();
    loaded_ = {};
    if (!player_) return;
    box_->player = nullptr;
    box_->placeKept();
    player_->onFailed = nullptr;
    player_->onDrawn = nullptr;
    releaseMoviePlayer(player_);
    player_ = nullptr;
    box_->update();
  }

  MovieBox* box_;
  std::pair<std::string, bool> captionFor_{"\x01", false};  // the movie and play state captioned
  QString caption_;
  MoviePlayer* player_ = nullptr;
  LoadedAs loadedAs_;
  // Pages kept with the control's other movies, newest first.
  struct KeptPage {
    std::string movie;
    MoviePlayer* player;
    LoadedAs as;
    bool rearmed;
  };
  static constexpr std::size_t kKeptPages = 3;
  static constexpr int kAheadAfterMs = 2000;
  MovieFileChecker ahead_;
  std::vector<std::string> aheadTried_;
  bool aheadPosted_ = false, aheadLoading_ = false;
  static constexpr int kRearmAfterMs = 1500;
  std::vector<KeptPage> keptPages_;
  Held held_ = Held::None;
  std::string heldMovie_;
  Start loaded_, failed_, heard_;
  State applied_;
  std::optional<int> soundingMs_;
  QColor stage_;
  // The file's check: the one under way (for checking_) and the last one done (for checkedFor_).
  MovieFileChecker check_;
  Start checking_, checkedFor_;
  std::optional<MovieFileCheck> checked_;
  QTimer quiet_;
  // The movie's sound, when the program plays it itself.
  movie::ViewVoice voice_;
  ShowWatch showWatch_;
  // Pages asked back for the budget while the screen was hidden: the page shown (or a hidden
  // player's), kept pages.
  bool givenBack_ = false, keptGivenBack_ = false;
  QObject guard_;  // posted work ends with the view
  bool playing_ = false, posted_ = false;
};

}  // namespace

bool movieViewPlays(const QWidget* w) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  return box && box->plays;
}

bool movieViewSounds(const QWidget* w) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  return box && box->voice && box->voice->sounds();
}

int movie::moviesAheadToLoad() { return aheadToLoad; }

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<MovieView>(window, c, parent);
}

}  // namespace gui
