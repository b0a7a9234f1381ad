#include "gui/movie_view.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "gui/gui.h"
#include "gui/look.h"
#include "gui/movie_files.h"
#include "gui/movie_player.h"
#include "gui/screen_view.h"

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
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom,
               QFontMetrics(f).elidedText(caption, Qt::ElideMiddle, std::max(0, r.width())));
  }
  void resizeEvent(QResizeEvent*) override {
    if (player) player->setGeometry(rect());
    cover->setGeometry(rect());
  }
};

// A movie control's view. The page it holds follows the control: a movie that plays, plays; a
// shown movie that does not play shows the frame it holds (its first frame, or where it stopped);
// a hidden movie that does not play waits armed before its first frame, so that its next start is
// only a play (a round's cues are ready before they are needed). Changes reach the page after the
// frame the runtime's change is drawn in, so a movie never delays what the hall must see first.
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
    return player_ || (c_.playing() && !c_.movie().empty() && s != failed_ && s != heard_);
  }
  void hidden() override { schedule(); }

  void updateContent() override {
    schedule();
    QString caption;
    if (!c_.movie().empty()) {
      caption = QFileInfo(qs(c_.movie())).fileName();
      if (c_.playing()) caption = QStringLiteral("\u25B6 ") + caption;
    }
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
    QTimer::singleShot(0, &guard_, [this] { apply(); });
  }

  void apply() {
    posted_ = false;
    applied_ = {start(), c_.playing(), c_.visible};
    const Start s = start();
    if (c_.movie().empty() || s == failed_) {
      check_.cancel();
      checking_ = {};
      drop();
    } else if (c_.playing() && !(s == heard_ && !c_.visible)) {
      play(s);
    } else if (c_.visible) {
      hold(s);
    } else {
      arm(s);
    }
    update();  // the widget shows while a page is held, also for a hidden control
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
      check_.start(file, [this, s](const MovieFileCheck& m) {
        checked_ = m;
        checkedFor_ = s;
        checking_ = {};
        apply();
      });
      return;
    }
    const MovieFileCheck& m = *checked_;
    if (!m.problem.isEmpty()) return fail(s, m.problem);
    // A page that has hosted many movies goes back for a fresh one.
    if (player_ && player_->worn()) drop();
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
    player_->load(relative, c_.loop, mode, !c_.loop && !m.stopsAtEnd, stage_);
  }

  // A hidden movie that does not loop has nothing more to give once it has been heard, counted
  // from its start: it waits armed for its next start.
  void startQuiet() {
    if (soundingMs_) quiet_.start(*soundingMs_ + 250);
  }
  void heard() {
    if (c_.visible || !player_ || held_ != Held::Started) return;
    heard_ = loaded_;
    apply();
  }

  void attach() {
    QWidget* v = player_->widget();
    if (v->parentWidget() != box_) v->setParent(box_);
    v->setGeometry(box_->rect());
    v->show();
    box_->player = v;
  }

  // The quiet panel stays; the same start is not tried again.
  void fail(const Start& s, const QString& why) {
    std::fprintf(stderr, "quizhost: movie %s: %s\n", s.movie.c_str(), why.toLocal8Bit().constData());
    failed_ = s;
    drop();
    box_->update();
    update();
  }

  void drop() {
    quiet_.stop();
    box_->cover->hide();
    held_ = Held::None;
    heldMovie_.clear();
    loaded_ = {};
    if (!player_) return;
    box_->player = nullptr;
    player_->onFailed = nullptr;
    player_->onDrawn = nullptr;
    releaseMoviePlayer(player_);
    player_ = nullptr;
    box_->update();
  }

  MovieBox* box_;
  MoviePlayer* player_ = nullptr;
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
  QObject guard_;  // posted work ends with the view
  bool playing_ = false, posted_ = false;
};

}  // namespace

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<MovieView>(window, c, parent);
}

}  // namespace gui
