#include "gui/movie_view.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "gui/after_frame.h"
#include "gui/gui.h"
#include "gui/look.h"
#include "gui/movie_files.h"
#include "gui/movie_player.h"
#include "gui/movie_sound.h"
#include "gui/screen_view.h"
#include "gui/set_aside.h"
#include "media/sound_out.h"

namespace gui {

namespace {

// The quiet panel: shown where no movie plays (no movie, a file that cannot be played, no
// player), with the movie's name and a mark while it is meant to be playing.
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

// A movie control's view. The page it holds follows the control: a movie that plays, plays; a
// shown movie that does not play shows the frame it holds (its first frame, or where it stopped);
// a hidden movie that does not play waits armed before its first frame, so that its next start is
// only a play (a round's cues are ready before they are needed). Changes reach the page after the
// frame the runtime's change is drawn in, so a movie never delays what the hall must see first.
// A movie whose sound is all in its tags is heard through the view's own voice (media/sound_out.h)
// and its page stays silent: the voice plays, pauses and stops with the control, and a hidden
// control's page then need not run at all.
class MovieView : public ControlView {
 public:
  MovieView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    box_ = new MovieBox(parent);
    box_->setFocusPolicy(Qt::NoFocus);
    setWidget(box_);
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, &guard_, [this] { heard(); });
  }
  ~MovieView() override { drop(); }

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
  // A movie and how many times it was started: a new start plays it again from its first frame.
  struct Start {
    std::string movie;
    int count = -1;
    bool operator==(const Start&) const = default;
  };
  // What the page holds: nothing, a movie armed before its first frame, a movie still on its first
  // frame, or a movie that was started (playing, or paused where it was).
  enum class Held { None, Armed, Still, Started };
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
    if (soundFor_ != s.movie && s != failed_) switchVoice(s.movie);
    if (s != failed_) takeFoundSound(s);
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
    followVoice(s);
    update();  // the widget shows while a page is held, also for a hidden control
    if (!c_.moviesAhead.empty() && !aheadPosted_) {
      // After the screen's own movies have had their start.
      aheadPosted_ = true;
      QTimer::singleShot(kAheadAfterMs, &guard_, [this] { prepareAhead(); });
    }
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
        if (m.problem.isEmpty() && keptPages_.size() < kKeptPages) {
          if (MoviePlayer* p = takeMoviePlayer(dir)) {
            QWidget* v = p->widget();
            v->setParent(box_);
            v->lower();
            v->show();
            box_->kept.push_back(v);
            box_->placeKept();
            p->onFailed = [this, p](const QString&) { dropKept(p); };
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
  }

  // The movie's sound is the voice's (a track, or no sound at all), not the player's.
  bool ownSound(const Start& s) const { return ownSound_ && soundFor_ == s.movie; }

  // Once a check of movie has told its sound: a voice of its track (kept when the track is the
  // same), none when it has no sound, and the player's sound otherwise (or without a sound server).
  void takeSound(const std::string& movie, const MovieFileCheck& m) {
    media::SoundOut* out = m.problem.isEmpty() && m.soundKind != media::SoundKind::Player ? movieSoundOut() : nullptr;
    const bool loop = c_.loop && m.track && m.track->loopFrames > 0;
    if (out && voice_ && soundFor_ == movie && voiceLoops_ == loop && m.track && voiceTrack_ &&
        m.track->samples == voiceTrack_->samples && m.track->loopFrames == voiceTrack_->loopFrames)
      return;
    dropVoice();
    soundFor_ = movie;
    ownSound_ = out != nullptr;
    if (!out || m.soundKind != media::SoundKind::Track) return;
    voiceTrack_ = m.track;
    voiceLoops_ = loop;
    voice_ = out->voice(m.track, loop);
  }

  // A movie checked while no sound server had been found keeps the player's sound; once one is
  // found its sound is the program's: a voice of its track, and its page loaded again muted (not
  // while the page plays this start).
  void takeFoundSound(const Start& s) {
    if (ownSound(s) || !checked_ || checkedFor_.movie != s.movie || !checked_->problem.isEmpty() ||
        checked_->soundKind == media::SoundKind::Player || (player_ && held_ == Held::Started && loaded_ == s) ||
        !movieSoundOut())
      return;
    takeSound(s.movie, *checked_);
    if (player_ && heldMovie_ == s.movie && !loadedAs_.muted) release();
  }

  // The voice follows the control as the page does: a start sounds from the track's start, a shown
  // movie that stops holds where it is, a hidden one that stops (or was heard out) is armed again.
  void followVoice(const Start& s) {
    if (!voice_) return;
    if (soundFor_ != s.movie || s == failed_) return dropVoice();
    const auto to = [this](Voiced state) {
      if (state == Voiced::Playing) voice_->play();
      if (state == Voiced::Paused) voice_->pause();
      if (state == Voiced::Armed) voice_->stop();
      voiceState_ = state;
    };
    if (c_.playing() && !(s == heard_ && !c_.visible)) {
      if (voiceStart_ != s && voiceState_ != Voiced::Armed) to(Voiced::Armed);  // a new start: from the top
      if (voiceState_ == Voiced::Playing) return;
      // A hidden movie played once is heard out after its track, counted from its start (with time
      // for a stream that is not up yet).
      if (voiceState_ == Voiced::Armed && !c_.visible && !voiceLoops_)
        quiet_.start(int(voiceTrack_->frames() * 1000 / media::kTrackRate) + 500);
      to(Voiced::Playing);
      voiceStart_ = s;
    } else if (c_.visible) {
      if (voiceState_ == Voiced::Playing) to(Voiced::Paused);
    } else if (voiceState_ != Voiced::Armed && !(voiceState_ == Voiced::Paused && voiceStart_ == s && s != heard_)) {
      to(Voiced::Armed);  // stopped or heard out; one paused where it was shown keeps its place
    }
  }

  // Another movie: the voice of the one before waits armed among the kept ones, and a kept voice
  // of the new movie is taken back, so that a control that changes movies (the feedback overlay's
  // correct, wrong and time-up) starts each again at once. The file's check, as it comes, replaces
  // a voice whose track has changed.
  void switchVoice(const std::string& movie) {
    if (voice_) {
      if (voiceState_ != Voiced::Armed) voice_->stop();
      std::erase_if(kept_, [this](const Kept& k) { return k.movie == soundFor_; });
      kept_.insert(kept_.begin(), Kept{soundFor_, voiceTrack_, voiceLoops_, std::move(voice_)});
      if (kept_.size() > kKeptVoices) kept_.pop_back();
    }
    dropVoice();
    const auto k = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.movie == movie; });
    if (k == kept_.end()) return;
    if (k->loops == (c_.loop && k->track->loopFrames > 0)) {
      voice_ = std::move(k->voice);
      voiceTrack_ = k->track;
      voiceLoops_ = k->loops;
      soundFor_ = movie;
      ownSound_ = true;
    }
    kept_.erase(k);
  }

  void dropVoice() {
    voice_.reset();
    voiceTrack_.reset();
    voiceState_ = Voiced::Armed;
    voiceStart_ = {};
    soundFor_.clear();
    ownSound_ = false;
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
        takeSound(s.movie, m);
        apply();
      });
      return;
    }
    const MovieFileCheck& m = *checked_;
    if (!m.problem.isEmpty()) return fail(s, m.problem);
    // Another movie than the page holds: the page is kept with its movie for the control's next
    // switch back (the feedback overlay's correct, wrong and time-up), and a page kept with this
    // movie, on its first frame, comes back into place: its start is then only a play.
    if (player_ && mode != MovieMode::Arm && !heldMovie_.empty() && heldMovie_ != s.movie) park();
    if (!player_ && mode != MovieMode::Arm && takeKept(s, m)) {
      if (mode == MovieMode::Play) return play(s);
      return hold(s);
    }
    // A page that has hosted many movies goes back for a fresh one.
    if (player_ && player_->worn()) release();
    if (!player_ && !(player_ = takeMoviePlayer(dir))) {
      failed_ = s;  // no player at all: said once, not for every movie
      updateContent();
      return;
    }
    attach();
    player_->onFailed = [this](const QString& why) {
      fail(loaded_, QStringLiteral("the player cannot run it: ") + why);
    };
    player_->onDrawn = [this] {
      box_->cover->hide();
      if (held_ == Held::Started) startQuiet();
    };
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

  // The page shown goes beneath, silent, and waits there with its movie's first frame for the
  // control's next switch back (loaded again once the new movie has had its start). The oldest
  // kept page goes back when there are more than kKeptPages.
  void park() {
    MoviePlayer* p = player_;
    p->setPlaying(false);
    p->onDrawn = nullptr;
    p->onFailed = [this, p](const QString&) { dropKept(p); };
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
    player_->reveal();
    player_->onFailed = [this](const QString& why) {
      fail(loaded_, QStringLiteral("the player cannot run it: ") + why);
    };
    player_->onDrawn = [this] {
      box_->cover->hide();
      if (held_ == Held::Started) startQuiet();
    };
    heldMovie_ = s.movie;
    held_ = Held::Still;
    loaded_ = s;
    playing_ = false;
    heard_ = {};
    soundingMs_ = c_.loop ? std::nullopt : m.soundingMs;
    stage_ = m.stageColour.value_or(QColor());
    if (!player_->drawn()) box_->coverWith(stage_);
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
    else if (voiceState_ == Voiced::Playing)
      heard_ = voiceStart_;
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
    dropVoice();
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
  bool aheadPosted_ = false;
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
  // The voice of the movie's track (soundFor_), while its sound is the program's (ownSound_), and
  // the start it plays or played.
  enum class Voiced { Armed, Playing, Paused };
  std::unique_ptr<media::Voice> voice_;
  std::shared_ptr<const media::SoundTrack> voiceTrack_;
  std::string soundFor_;
  bool ownSound_ = false, voiceLoops_ = false;
  Voiced voiceState_ = Voiced::Armed;
  Start voiceStart_;
  // Voices of the movies the control held before, armed, newest first.
  struct Kept {
    std::string movie;
    std::shared_ptr<const media::SoundTrack> track;
    bool loops;
    std::unique_ptr<media::Voice> voice;
  };
  static constexpr std::size_t kKeptVoices = 3;
  std::vector<Kept> kept_;
  QObject guard_;  // posted work ends with the view
  bool playing_ = false, posted_ = false;
};

}  // namespace

bool movieViewPlays(const QWidget* w) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  return box && box->plays;
}

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<MovieView>(window, c, parent);
}

}  // namespace gui
