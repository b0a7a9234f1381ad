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
  explicit MovieBox(QWidget* parent) : QWidget(parent) {}
  QString caption;
  QWidget* player = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (player) return;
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
  }
};

class MovieView : public ControlView {
 public:
  MovieView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    box_ = new MovieBox(parent);
    box_->setFocusPolicy(Qt::NoFocus);
    setWidget(box_);
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, box_, [this] { heard(); });
  }
  ~MovieView() override { drop(); }

 protected:
  // A hidden player that plays is still heard: its widget stays shown, out of sight.
  bool runsHidden() const override {
    const Start start{c_.movie(), c_.playCount()};
    return c_.playing() && !c_.movie().empty() && start != failed_ && start != heard_;
  }
  void hidden() override { drop(); }

  void updateContent() override {
    const bool wanted = !c_.movie().empty() && (c_.visible || c_.playing());
    const Start start{c_.movie(), c_.playCount()};
    if (!wanted || start == failed_ || (start == heard_ && !c_.visible)) {
      drop();
    } else if (start != loaded_ || (!player_ && !check_.busy())) {
      load(start);
    } else if (player_ && c_.playing() != playing_) {
      playing_ = c_.playing();
      player_->setPlaying(playing_);
    }
    QString caption;
    if (!c_.movie().empty()) {
      caption = QFileInfo(qs(c_.movie())).fileName();
      if (c_.playing()) caption = QStringLiteral("\u25B6 ") + caption;
    }
    if (caption != box_->caption) {
      box_->caption = caption;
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

  void load(const Start& start) {
    loaded_ = start;
    playing_ = c_.playing();
    const QString dir = qs(window_.gui().app().programDir());
    const QString file = qs(start.movie);
    const QString relative = QDir(dir).relativeFilePath(file);
    if (!movieFileBelow(dir, relative)) return fail(QStringLiteral("no such movie below the program directory"));
    // The file is read and checked on the thread pool (it may be large or damaged); the movie
    // starts once it is known to be playable, and how it stops and how long it sounds.
    check_.start(file, [this, start, dir, relative](const MovieFileCheck& m) {
      if (start == loaded_) play(dir, relative, m);
    });
  }

  void play(const QString& dir, const QString& relative, const MovieFileCheck& m) {
    if (!m.problem.isEmpty()) return fail(m.problem);
    if (!player_ && !(player_ = takeMoviePlayer(dir))) {
      failed_ = loaded_;  // no player at all: said once, not for every movie
      return;
    }
    attach();
    player_->onFailed = [this, start = loaded_](const QString& why) {
      // The player calls from its page's report: it is given back only after that has returned.
      QTimer::singleShot(0, &quiet_, [this, start, why] {
        if (player_ && start == loaded_) fail(QStringLiteral("the player cannot run it: ") + why);
      });
    };
    playing_ = c_.playing();
    // A movie that plays once and cannot be served stopping on its last frame is paused by the clock.
    player_->load(relative, c_.loop, playing_, !c_.loop && !m.stopsAtEnd);
    // A hidden movie that does not loop has nothing more to give once it has been heard: its
    // page goes back (a round's cues would otherwise hold one each).
    heard_ = {};
    quiet_.stop();
    if (!c_.loop && m.soundingMs) quiet_.start(*m.soundingMs + 1000);
  }

  void heard() {
    if (c_.visible || !player_) return;
    heard_ = loaded_;
    drop();
  }

  void attach() {
    QWidget* v = player_->widget();
    if (v->parentWidget() != box_) v->setParent(box_);
    v->setGeometry(box_->rect());
    v->show();
    box_->player = v;
  }

  // The quiet panel stays; the same start is not tried again.
  void fail(const QString& why) {
    std::fprintf(stderr, "quizhost: movie %s: %s\n", loaded_.movie.c_str(), why.toLocal8Bit().constData());
    failed_ = loaded_;
    drop();
    box_->update();
  }

  void drop() {
    check_.cancel();
    if (!player_) {
      loaded_ = {};
      return;
    }
    box_->player = nullptr;
    releaseMoviePlayer(player_);
    player_ = nullptr;
    loaded_ = {};
    box_->update();
  }

  MovieBox* box_;
  MoviePlayer* player_ = nullptr;
  Start loaded_, failed_, heard_;
  MovieFileChecker check_;
  QTimer quiet_;
  bool playing_ = false;
};

}  // namespace

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<MovieView>(window, c, parent);
}

}  // namespace gui
