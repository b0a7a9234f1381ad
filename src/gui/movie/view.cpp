#include "gui/movie/view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "gui/after_frame.h"
#include "gui/gui.h"
#include "gui/look.h"
#include "gui/movie/files.h"
#include "gui/movie/next_pages.h"
#include "gui/movie/notice.h"
#include "gui/movie/player.h"
#include "gui/movie/sound.h"
#include "gui/movie/start.h"
#include "gui/movie/view_page.h"
#include "gui/movie/voice.h"
#include "gui/screen_view.h"
#include "gui/set_aside.h"
#include "media/sound_out.h"

namespace gui {

namespace {

int changesDueCount = 0;  // movie::viewsWithChangesDue

// The box a movie control's place is: it holds the page that shows the movie and the pages kept
// beneath it. While a movie is on its way it paints the movie's stage colour (read from the file's
// first bytes), or nothing when that is not known (what lies behind shows), and a cover in the
// stage colour lies over the page until the movie's first frame has reached it: from the first
// frame a screen is in sight, a movie's place shows the movie's colour, never the black or the
// window colour of the frame or form it lies on.
// A control with no movie yet paints, the same way, the stage colour of the first movie its screen
// names ahead for it (the one it will be given). Only where nothing can be played (no movie and
// none named ahead, a movie that failed, no player) does it paint the quiet panel: dark, with the
// movie's name and a mark while it is meant to be playing.
class MovieBox : public QWidget, public movie::PageBox {
 public:
  explicit MovieBox(QWidget* parent) : QWidget(parent), cover(new QWidget(this)) {
    cover->setAutoFillBackground(true);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->hide();
  }
  QString caption;
  QWidget* player = nullptr;
  // While a movie is on its way (its file checked, its page taken), its stage colour is painted
  // (invalid: nothing, what lies behind shows) until its page's cover or frame lies over it.
  bool awaited = false;
  QColor stage;
  // Over the player's view until the movie's first frame has reached it (a view shows white
  // before the engine's first picture): the movie's stage colour.
  QWidget* cover;
  // What the view last told its player: to play its movie (movieViewPlays).
  bool plays = false;
  // The movie's voice (movieViewSounds).
  const movie::ViewVoice* voice = nullptr;

  void coverWith(QColor colour) override {
    QPalette pal = cover->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QColor(0x14, 0x18, 0x20));
    cover->setPalette(pal);
    cover->setGeometry(rect());
    cover->raise();
    cover->show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (player) return;
    QPainter p(this);
    if (awaited) {
      if (stage.isValid()) p.fillRect(rect(), stage);
      return;
    }
    p.fillRect(rect(), QColor(0x14, 0x18, 0x20));
    if (caption.isEmpty()) return;
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QString::fromLatin1(kCjkFamily)});
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(0x70, 0x7A, 0x8A));
    // Drawn where the display shows the box: a box may reach past its window (the splash's lies
    // beyond the display on every side) or its frame.
    QRect r = shownPart().adjusted(6, 4, -6, -4);
    // Shortened once per caption and width: the panel repaints whenever what lies over it does.
    if (elidedFor_ != std::pair(caption, r.width())) {
      elidedFor_ = {caption, r.width()};
      elided_ = QFontMetrics(f).elidedText(caption, Qt::ElideMiddle, std::max(0, r.width()));
    }
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom, elided_);
  }
  std::pair<QString, int> elidedFor_;
  QString elided_;
  // The part of the box inside every widget holding it and on its window's screen.
  QRect shownPart() const {
    QRect r = rect();
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
      r &= QRect(mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
    if (const QScreen* s = screen()) {
      const QRect onScreen = r & QRect(mapFromGlobal(s->geometry().topLeft()), s->geometry().size());
      if (!onScreen.isEmpty()) r = onScreen;
    }
    return r.isEmpty() ? rect() : r;
  }
  void resizeEvent(QResizeEvent*) override {
    if (player) player->setGeometry(rect());
    placeKept();
    cover->setGeometry(rect());
  }

 public:
  // The views of pages kept for the control's other movies, the size of the box: beneath the
  // page shown, or out of sight while none is (the quiet panel must not show them).
  std::vector<QWidget*> kept;
  void placeKept() override {
    const QRect r = player ? rect() : setAsidePlace(size());
    for (QWidget* k : kept) k->setGeometry(r);
  }

  // Where the view's page part places its pages (view_page.h).
  QWidget* widget() override { return this; }
  void showPage(QWidget* page) override {
    player = page;
    placeKept();
  }
  void keepPage(QWidget* page) override { kept.push_back(page); }
  void unkeepPage(QWidget* page) override { std::erase(kept, page); }
  void raiseCover() override { cover->raise(); }
  void hideCover() override { cover->hide(); }
};

// Tells when a window is shown, and when it is in sight: its first paint after it was shown (the
// window has been exposed and its picture is on its way to the display; a window shown is not in
// sight before, and a busy display server or GUI thread has kept the screen before it in sight for
// a second and more).
class ShowWatch : public QObject {
 public:
  ShowWatch(QWidget* window, std::function<void()> shown, std::function<void()> inSight)
      : shown_(std::move(shown)), inSight_(std::move(inSight)) {
    window->installEventFilter(this);
  }
  bool painted() const { return painted_; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) shown_();
    if (e->type() == QEvent::Hide) painted_ = false;
    if (e->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      inSight_();
    }
    return false;
  }

 private:
  std::function<void()> shown_, inSight_;
  bool painted_ = false;
};

// A movie control's view. The page it holds follows the control: a movie that plays, plays; a
// shown movie that does not play shows the frame it holds (its first frame, or where it stopped);
// a hidden movie that does not play waits armed before its first frame, so that its next start is
// only a play (a round's cues are ready before they are needed). Changes reach the page after the
// frame the runtime's change is drawn in, so a movie never delays what the hall must see first.
// A movie whose sound is all in its tags is heard through the view's own voice (voice.h) and its
// page stays silent: the voice plays, pauses and stops with the control, and a hidden control's
// page then need not run at all. The page is a part of its own, with its states and their moves:
// movie::ViewPage (view_page.h).
class MovieView : public ControlView {
 public:
  MovieView(ScreenWindow& w, rt::Control& c, QWidget* parent)
      : ControlView(w, c),
        box_(new MovieBox(parent)),
        showWatch_(
            &w, [this] { screenShown(); }, [this] { screenInSight(); }),
        page_(c, qs(w.gui().app().programDir()), *box_, pageHost()) {
    box_->voice = &voice_;
    // The page's picture follows the voice's clock: told after each of the voice's moves, and after
    // each change the view follows (a page loaded or taken starts on its own clock).
    voice_.moved = [this] { syncClock(); };
    shownBefore_ = w.isVisible();
    box_->setFocusPolicy(Qt::NoFocus);
    setWidget(box_);
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, &guard_, [this] { heard(); });
    arrival_.setSingleShot(true);
    arrival_.setInterval(movie::windowArrivalMs);
    QObject::connect(&arrival_, &QTimer::timeout, &guard_, [this] {
      arrivalOver_ = true;
      screenInSight();
    });
  }
  ~MovieView() override {
    posted_ = heldForSight_ = false;
    countDue();
    box_->voice = nullptr;
    voice_.moved = nullptr;
  }

 protected:
  // A hidden player that plays is still heard, and one that waits for its start keeps its page
  // running: its widget stays shown, out of sight.
  bool runsHidden() const override {
    const Start s = start();
    return page_.holdsPages() || (c_.playing() && !c_.movie().empty() && s != failed_ && s != heard_);
  }
  // Not shown, the box holds no page (a page runs hidden, out of sight): it is set aside rather
  // than hidden, so that a cue's next start (a hidden player shown out of sight in the event of
  // the buzz) does not make Qt ask the X server where the pointer is before the frame is drawn.
  bool setsAside() const override { return true; }
  void hidden() override { schedule(); }

  void updateContent() override {
    page_.leaveLastMovie();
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
    // A control with no movie yet whose screen names the movies it will be given (a question
    // backdrop its screen's timer gives a moment after the intro's panel hides) has the first of
    // them on its way.
    const bool coming = c_.movie().empty() && !c_.moviesAhead.empty();
    const bool awaited = coming || (!c_.movie().empty() && start() != failed_);
    // Read once the movie is to be seen: a hidden cue's place is not painted.
    const QColor stage = awaited && c_.visible ? stageColour(coming ? c_.moviesAhead.front() : c_.movie()) : QColor();
    if (caption != box_->caption || awaited != box_->awaited || stage != box_->stage) {
      box_->caption = caption;
      box_->awaited = awaited;
      box_->stage = stage;
      box_->update();
    }
  }

 private:
  using Start = movie::Start;
  struct State {
    Start start;
    bool playing = false, visible = false, heard = false;
    bool operator==(const State&) const = default;
  };

  Start start() const { return {c_.movie(), c_.heardStarts()}; }

  // The page follows from the event loop, once per change of the control.
  void schedule() {
    if (c_.playing() && startSeen_ != start()) {
      startSeen_ = start();
      startSeenAt_.start();
    }
    const State now{start(), c_.playing(), c_.visible, c_.heard()};
    if (now == applied_ || posted_) return;
    post();
  }
  void post() {
    posted_ = true;
    countDue();
    postAfterFrame(&guard_, [this] { apply(); });
  }
  // Counted while the view has changes to follow: posted, or held until its window is in sight.
  void countDue() {
    const bool due = posted_ || heldForSight_;
    if (due == counted_) return;
    changesDueCount += due ? 1 : -1;
    counted_ = due;
    if (!due) movie::viewChangesFollowed().tell();
  }

  void apply() {
    posted_ = false;
    countDue();
    // The window is shown and not in sight yet: the movie starts with its screen, not before it
    // (an intro heard while the screen before stayed in sight).
    if (window_.isVisible() && !showWatch_.painted() && !arrivalOver_) {
      holdForSight(true);
      if (!arrival_.isActive()) arrival_.start();
      return;
    }
    applied_ = {start(), c_.playing(), c_.visible, c_.heard()};
    const Start s = start();
    // A hidden screen's players go on in step with it, unheard; shown again, heard from where
    // they are.
    voice_.hear(c_.heard());
    page_.hear(pageHeard());
    box_->plays = c_.playing() && !c_.movie().empty();
    if (voice_.movie() != s.movie && s != failed_) voice_.switchTo(s.movie, c_.loop);
    if (s != failed_) takePreparedCheck(s);
    if (s != failed_) takeFoundSound(s);
    // Its page was asked back while its screen is hidden: the page follows once the screen shows.
    if (page_.givenBack() && !window_.isVisible()) {
      if (const std::optional<int> heardAfter =
              voice_.follow({s, c_.playing(), c_.visible, heard_, failed_, pictureDue(), pictureWaitMs(s)}))
        quiet_.start(*heardAfter);
      return;
    }
    page_.taken();
    // The sound first: taking a page may hold the GUI thread a while (a fresh page, the engine's
    // first), and a start's sound does not wait for its picture longer than the voice's own wait.
    const std::optional<int> heardAfter =
        voice_.follow({s, c_.playing(), c_.visible, heard_, failed_, pictureDue(), pictureWaitMs(s)});
    if (c_.movie().empty() || s == failed_) {
      check_.cancel();
      checking_ = {};
      page_.release();
      if (c_.moviesAhead.empty()) page_.drop();  // pages kept for the movies ahead stay
    } else if (c_.playing() && !(s == heard_ && !c_.visible)) {
      // Hidden, a movie the voice makes all of the sound of has nothing to show: its page waits
      // armed (unless it is already playing this start, hidden while it played).
      if (!c_.visible && ownSound(s) && !page_.startedWith(s))
        page_.arm(s, heard_);
      else
        page_.play(s);
    } else if (c_.visible) {
      page_.hold(s);
    } else {
      page_.arm(s, heard_);
    }
    if (s == failed_) {
      voice_.drop();  // no player at all
    } else {
      // The page taken shows the movie already (a kept one), or the wait ran out meanwhile.
      if (!pictureDue() || pictureWaitMs(s) == 0) voice_.pictureShown();
      if (heardAfter) quiet_.start(*heardAfter);
    }
    update();  // the widget shows while a page is held, also for a hidden control
    syncClock();
    page_.loadAhead();
  }

  void syncClock() {
    page_.clock(voice_.start(), voice_.clock());
    page_.hear(pageHeard());
  }
  // The page's own sound reaches the hall while its screen is shown, but not while the program's
  // voice makes the movie's sound: a voice that took over a movie its page began with the player's
  // sound, once a server came, would be heard beside the engine's sound, which may reach that server
  // too, from the start of the player's sound rather than where the movie is.
  bool pageHeard() const { return c_.heard() && !voice_.ownSound(start()); }

  // What the page part asks of the view, and tells it.
  movie::ViewPage::Host pageHost() {
    movie::ViewPage::Host h;
    h.checked = [this](const Start& s) { return checkedFile(s); };
    h.ownSound = [this](const Start& s) { return ownSound(s); };
    h.voiceAhead = [this](const std::string& movie, const MovieFileCheck& m) { voice_.keepAhead(movie, m, c_.loop); };
    h.failed = [this](const Start& s, const QString& why) { fail(s, why); };
    h.noPlayer = [this](const Start& s) {
      failed_ = s;
      updateContent();
    };
    h.drawn = [this] { voice_.pictureShown(movie::pictureLeadMs()); };
    h.started = [this] { heard_ = {}; };
    h.heardAfter = [this](int ms) { quiet_.start(ms); };
    h.uncounted = [this] { quiet_.stop(); };
    h.changed = [this] { update(); };
    return h;
  }

  // A movie's stage colour: its check's when that is back, else what the file's first bytes set
  // (invalid when neither tells).
  QColor stageColour(const std::string& movie) {
    if (stageFor_ != movie) {
      stageFor_ = movie;
      stage_ = checked_ && checkedFor_.movie == movie
                   ? checked_->stageColour
                   : movieStageColour(qs(window_.gui().app().programDir()), qs(movie));
    }
    return stage_.value_or(QColor());
  }

  // The movie is in sight and its page has not shown its first frame yet (a new start of the movie
  // it shows is loaded again first): its voice waits for it, for what is left of the wait since the
  // control changed (the click that started it).
  bool pictureDue() const { return c_.visible && window_.isVisible() && !page_.drawn(start()); }
  // A page that holds the movie already (or one prepared with it, ready to be taken) shows its
  // frame within a frame or two; a movie loaded afresh takes hundreds of milliseconds, and its
  // sound waits longer for it, bounded all the same (view.h).
  int pictureWaitMs(const Start& s) const {
    const bool ready = page_.showsAtOnce(s) || movie::preparedReady(qs(s.movie), c_.loop, ownSound(s));
    // A screen's intro, its page ready, is heard with its picture, which comes once the page has
    // taken the intro panel's place: a little longer than a cue's frame on a busy machine.
    int wait = s == intro_ ? (ready ? movie::introPictureWaitMs : movie::freshIntroPictureWaitMs)
                           : (ready ? movie::ViewVoice::kPictureWaitMs : movie::freshPictureWaitMs);
    if (c_.soundWaitsForPictureMs > 0) wait = c_.soundWaitsForPictureMs;
    return s == startSeen_ ? std::max(0, wait - int(startSeenAt_.elapsed())) : wait;
  }
  // The window has come into sight (or did not within movie::windowArrivalMs: a window covered
  // whole is never painted): the changes held meanwhile follow, so that nothing of the screen is
  // heard before the hall sees it.
  void holdForSight(bool held) {
    heldForSight_ = held;
    countDue();
  }
  void screenInSight() {
    // A movie that started with its screen (before the screen came into sight) is its intro.
    if (c_.playing() && startSeen_ == start()) {
      intro_ = start();
      // The screen's own intro (not its backdrop) tells the intro panel's size.
      const std::optional<rt::App::Intro> named = window_.gui().app().introOf(c_.screen().name());
      if (c_.visible && named && named->onIntroPanel && named->movie == intro_.movie)
        movie::introShownAt(qs(intro_.movie), box_->size());
    }
    if (!heldForSight_) return;
    holdForSight(false);
    arrival_.stop();
    if (!posted_) post();
  }
  void screenShown() {
    arrivalOver_ = false;
    // Back from hidden: what the page showed may be gone.
    if (std::exchange(shownBefore_, true)) page_.shownAgain();
    if (page_.givenBack()) {
      applied_ = {};
      schedule();
    }
    page_.screenShown();
  }

  // The movie's sound is the voice's (a track, or no sound at all), not the player's.
  bool ownSound(const Start& s) const { return voice_.ownSound(s); }

  // A movie checked while no sound server had been found keeps the player's sound; once one is
  // found its sound is the program's: a voice of its track, and its page loaded again muted (not
  // while the page plays this start).
  void takeFoundSound(const Start& s) {
    if (ownSound(s) || !checked_ || checkedFor_.movie != s.movie || !checked_->problem.isEmpty() ||
        checked_->soundKind == media::SoundKind::Player || page_.startedWith(s) || !movie::movieSoundOut())
      return;
    voice_.take(s.movie, *checked_, c_.loop);
    if (page_.holdsWithSound(s.movie)) page_.release();
  }

  // A movie prepared before its screen showed (an intro, next_pages.h) has its file's check
  // already: taken at once, with its voice, instead of checking the file again.
  void takePreparedCheck(const Start& s) {
    if (s.movie.empty() || (checked_ && checkedFor_ == s)) return;
    const MovieFileCheck* m = movie::preparedCheck(qs(s.movie), c_.loop);
    if (!m) return;
    check_.cancel();
    checking_ = {};
    checked_ = *m;
    checkedFor_ = s;
    voice_.take(s.movie, *m, c_.loop);
  }

  // The check of the start's file for the page's load, once it is known and has found no problem;
  // null while it is under way or when the start failed.
  const MovieFileCheck* checkedFile(const Start& s) {
    const QString dir = qs(window_.gui().app().programDir());
    const QString file = qs(s.movie);
    const QString relative = QDir(dir).relativeFilePath(file);
    if (!movieFileBelow(dir, relative)) {
      fail(s, QStringLiteral("no such movie below the program directory"));
      return nullptr;
    }
    // The file is read and checked on the thread pool once per start (it may be large or
    // damaged); the page follows the control once that is known.
    if (!checked_ || checkedFor_ != s) {
      if (check_.busy() && checking_ == s) return nullptr;
      checking_ = s;
      check_.start(file, !c_.loop, [this, s](const MovieFileCheck& m) {
        checked_ = m;
        checkedFor_ = s;
        checking_ = {};
        voice_.take(s.movie, m, c_.loop);
        apply();
      });
      return nullptr;
    }
    if (!checked_->problem.isEmpty()) {
      fail(s, checked_->problem);
      return nullptr;
    }
    return &*checked_;
  }

  void heard() {
    if (c_.visible) return;
    if (page_.started())
      heard_ = page_.loaded();
    else if (voice_.state() == movie::ViewVoice::State::Playing)
      heard_ = voice_.start();
    else
      return;
    apply();
  }

  // The quiet panel stays; the same start is not tried again.
  void fail(const Start& s, const QString& why) {
    std::fprintf(stderr, "quizhost: movie %s: %s\n", s.movie.c_str(), why.toLocal8Bit().constData());
    failed_ = s;
    page_.release();  // pages kept with the control's other movies stay
    voice_.drop();
    box_->update();
    update();
  }

  MovieBox* box_;
  std::string stageFor_;
  std::optional<QColor> stage_;                             // the stage colour of the movie stageFor_
  std::pair<std::string, bool> captionFor_{"\x01", false};  // the movie and play state captioned
  QString caption_;
  Start failed_, heard_;  // the start that failed (not tried again), the start heard out hidden
  State applied_;
  // The last start seen in the control, and since when.
  Start startSeen_;
  QElapsedTimer startSeenAt_;
  Start intro_;  // the start playing when the window came into sight
  // The file's check: the one under way (for checking_) and the last one done (for checkedFor_).
  MovieFileChecker check_;
  Start checking_, checkedFor_;
  std::optional<MovieFileCheck> checked_;
  QTimer quiet_;
  QTimer arrival_;
  bool heldForSight_ = false, arrivalOver_ = false, counted_ = false;
  bool shownBefore_ = false;  // its window has been shown (a show after that is a return)
  // The movie's sound, when the program plays it itself.
  movie::ViewVoice voice_;
  ShowWatch showWatch_;
  QObject guard_;  // posted work ends with the view
  bool posted_ = false;
  // The page shown, kept pages and movies ahead (view_page.h). The last member: it gives its pages
  // back first, while the box and the quiet timer its reports reach still stand.
  movie::ViewPage page_;
};

}  // namespace

int movie::viewsWithChangesDue() { return changesDueCount; }

int movie::windowArrivalMs = movie::kWindowArrivalMs;
int movie::introPictureWaitMs = movie::kIntroPictureWaitMs;
int movie::freshPictureWaitMs = movie::kFreshPictureWaitMs;
int movie::freshIntroPictureWaitMs = movie::kFreshIntroPictureWaitMs;

movie::Notice& movie::viewChangesFollowed() {
  static Notice* notice = new Notice;  // as long as the program
  return *notice;
}

bool movieViewPlays(const QWidget* w) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  return box && box->plays;
}

bool movieViewSounds(const QWidget* w) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  return box && box->voice && box->voice->sounds();
}

bool movieViewHasVoice(const QWidget* w, const std::string& movie) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  return box && box->voice && box->voice->hasVoice(movie);
}

std::optional<double> movieViewSoundAt(const QWidget* w) {
  const auto* box = dynamic_cast<const MovieBox*>(w);
  const std::optional<MovieClock> c = box && box->voice ? box->voice->clock() : std::nullopt;
  if (!c) return std::nullopt;
  if (!c->running) return c->ms;
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count() - c->ms;
}

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<MovieView>(window, c, parent);
}

}  // namespace gui
