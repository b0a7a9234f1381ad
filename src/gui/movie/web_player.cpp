#include "gui/movie/web_player.h"

#include <QDateTime>
#include <QImage>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "gui/movie/engine.h"
#include "gui/movie/scheme.h"
#include "gui/movie/warn.h"

namespace gui::movie {

namespace {

// Movies a page hosts before it is given back for a fresh one: a page keeps part of every movie's
// memory until it is closed.
constexpr int kMoviesPerPage = 24;
// A page that has not loaded the player by then is late, and said so once on stderr; it is waited
// for all the same (on two busy cores a page has taken longer: lateness is no movie that cannot
// run). QUIZHOST_PLAYER_READY_MS sets another limit (the tests: every page late).
constexpr int kReadyWithinMs = 20000;
// A page whose load ended without the player running in it (stopped, failed, or its code did not
// run) is loaded afresh that long after, at most kLoadsAtMost loads in all: then it has failed.
constexpr int kAfreshAfterMs = 500;
constexpr int kLoadsAtMost = 3;
int readyWithinMs() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("QUIZHOST_PLAYER_READY_MS", &ok);
  return ok && ms > 0 ? ms : kReadyWithinMs;
}
// A drawn movie whose frame has not reached the view by then is shown as it is.
constexpr int kFrameWithinMs = 15000;

// The pages that hold the first frame's turn (WebPlayer::firstFrameAwaited), and its limit.
std::vector<WebPlayer*> awaited;
QTimer* awaitLimit = nullptr;

std::size_t moviesLoaded = 0;  // WebPlayer::loadsInAll
std::size_t looks = 0;         // WebPlayer::picturesLookedAt

// The page starting the player with its first movie (WebPlayer::kWarmAloneMs), and the limit.
WebPlayer* warming = nullptr;
QTimer* warmLimit = nullptr;

// Reports held for a test (WebPlayer::holdReports).
struct HeldReport {
  WebPlayer* player;
  QString what;
  int token;
  QString detail;
};
std::vector<HeldReport> held;

// "WxH LEAD", as the drawn and redrawn reports give the page's size and how far its picture stands
// ahead of its sound on the display (ms).
QSize sizeIn(const QString& s) {
  const QString size = s.section(QLatin1Char(' '), 0, 0);
  return QSize(size.section(QLatin1Char('x'), 0, 0).toInt(), size.section(QLatin1Char('x'), 1, 1).toInt());
}
int leadIn(const QString& s) {
  bool ok = false;
  const int ms = s.section(QLatin1Char(' '), 1, 1).toInt(&ok);
  return ok ? std::clamp(ms, 0, movie::kMostPictureLeadMs) : movie::kPictureLeadMs;
}
int lastLead = movie::kPictureLeadMs;  // pictureLeadMs

// QUIZHOST_PLAYER_LOG=1: every line the player logs, and every move, report and call of the
// pages, with the time and the page's process (what a page that never drew was doing).
bool tracing() {
  static const bool on = !qEnvironmentVariableIsEmpty("QUIZHOST_PLAYER_LOG");
  return on;
}
// Callers ask tracing() first: the line is not made when nobody reads it.
void trace(const void* page, const QString& line) {
  std::fprintf(stderr, "player %.3f %p: %s\n", double(QDateTime::currentMSecsSinceEpoch()) / 1000, page,
               line.toLocal8Bit().constData());
}

QString jsString(QString s) {
  s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}

}  // namespace

// The web page: its console lines "quizhost:<what> <token> ..." are its reports; it navigates
// nowhere but the program's own scheme and opens no windows.
class Page : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  std::function<void(const QString&, int, const QString&)> onReport;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override {
    if (tracing()) trace(this, QStringLiteral("says %1 (process %2)").arg(message).arg(renderProcessPid()));
    if (!message.startsWith(QLatin1String("quizhost:")) || !onReport) return;
    const QString rest = message.mid(9);
    const QString what = rest.section(QLatin1Char(' '), 0, 0);
    const int token = rest.section(QLatin1Char(' '), 1, 1).toInt();
    onReport(what, token, rest.section(QLatin1Char(' '), 2));
  }
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return isMainFrame && url.scheme() == QLatin1String(kScheme);
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

WebPlayer::WebPlayer() {
  view_ = new QWebEngineView(Engine::get().parking());
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setFocusPolicy(Qt::NoFocus);
  // Clicks and keys belong to the screen, as on any other control: the movie only shows.
  view_->setAttribute(Qt::WA_TransparentForMouseEvents);
  view_->setAttribute(Qt::WA_DeleteOnClose, false);
  page_ = new Page(Engine::get().profile(), view_);
  QWebEngineSettings* s = page_->settings();
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  page_->setBackgroundColor(Qt::black);
  page_->onReport = [this](const QString& what, int token, const QString& detail) { report(what, token, detail); };
  QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                   [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                     // Reported by every page at once, from inside the engine: handled afterwards.
                     QTimer::singleShot(0, Engine::get().parking(),
                                        [status, code] { Engine::get().rendererEnded(status, code); });
                   });
  view_->setPage(page_);
  check_.setInterval(30);
  QObject::connect(&check_, &QTimer::timeout, view_, [this] { checkFrame(); });
  readyBy_.setSingleShot(true);
  readyBy_.setInterval(readyWithinMs());
  QObject::connect(&readyBy_, &QTimer::timeout, view_, [this] {
    if (!ready_ && !retired_)
      warn(QStringLiteral("a player page has not loaded after %1 ms; it is waited for").arg(readyBy_.interval()));
  });
  readyBy_.start();
  QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool) { loadEnded(); });
  view_->load(QUrl(QString::fromLatin1(kPageUrl)));
}

// A page going may end its load: not loaded afresh.
WebPlayer::~WebPlayer() {
  std::erase_if(held, [this](const HeldReport& r) { return r.player == this; });
  warmOver();
  move(Event::Reset);
  if (page_) QObject::disconnect(page_, &QWebEnginePage::loadFinished, view_, nullptr);
  delete view_;
}

void WebPlayer::end() {
  if (warming == this) warming = nullptr;
  move(Event::Reset);
  if (page_) QObject::disconnect(page_, &QWebEnginePage::loadFinished, view_, nullptr);
  view_->setPage(nullptr);
  delete page_;
  page_ = nullptr;
}

QWidget* WebPlayer::widget() const { return view_; }

QWebEnginePage* WebPlayer::page() const { return page_; }

void WebPlayer::load(const QString& path, bool loop, MovieMode mode, bool byClock, QColor stage, bool muted,
                     const QByteArray& served) {
  ++token_;
  ++movies_;
  ++moviesLoaded;
  drawnAt_ = {};
  clock_.reset();
  // Until its first frame is drawn, the page shows the movie's stage colour off by one step in
  // blue: the same to the eye, yet told apart from the movie's own frame in the window's picture.
  stage_ = stage.isValid() ? stage : QColor(Qt::black);
  stage_.setBlue(stage_.blue() ^ 1);
  page_->setBackgroundColor(stage_);
  QUrl url;
  url.setScheme(QString::fromLatin1(kScheme));
  url.setHost(QStringLiteral("movie"));
  url.setPath(QLatin1Char('/') + path);
  if (!loop) url.setQuery(QStringLiteral("once"));
  if (!served.isEmpty())
    Engine::get().handler().offer(QLatin1Char('/') + path + QLatin1Char('?') + url.query(), served);
  move(mode == MovieMode::Arm ? Event::LoadArmed : Event::Load);
  loadPending_ = true;
  const char* modes[] = {"play", "still", "arm"};
  pending_ = QStringLiteral("quizhost.load(%1, %2, '%3', %4, '%5', %6, %7)")
                 .arg(token_)
                 .arg(jsString(url.toString(QUrl::FullyEncoded)))
                 .arg(QLatin1String(modes[int(mode)]))
                 .arg(byClock ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(stage_.name())
                 .arg(muted ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(stage.isValid() ? QLatin1Char('\'') + stage.name() + QLatin1Char('\'') : QStringLiteral("null"));
  flush();
}

void WebPlayer::setClock(std::optional<MovieClock> clock) {
  if (clock == clock_ || state_ == State::Empty) return;
  clock_ = clock;
  run(!clock ? QStringLiteral("quizhost.clock(%1, null, 0)").arg(token_)
             : QStringLiteral("quizhost.clock(%1, %2, %3)")
                   .arg(token_)
                   .arg(clock->running ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(clock->ms, 0, 'f', 1));
}

void WebPlayer::setHeard(bool heard) {
  if (!page_ || page_->isAudioMuted() == !heard) return;  // no page once the program ends
  page_->setAudioMuted(!heard);
}

// Not drawn yet: started, it draws as it plays; held, it shows its first frame.
void WebPlayer::setPlaying(bool play) {
  move(play ? Event::Play : Event::Hold);
  run(play ? QStringLiteral("quizhost.play()") : QStringLiteral("quizhost.hold()"));
}

// Its frame drawn out of sight is to reach the view now.
void WebPlayer::reveal() {
  if (!retired_) move(Event::Revealed);
}

// Its window was hidden and is shown again: the engine may have dropped the picture of the hidden
// page (a view shown again has stayed black for over a second on busy cores), so the frame in the
// view counts only once the page has painted again since (its redrawn report) and shows in the view.
void WebPlayer::shownAgain() {
  if (retired_ || !drawn()) return;
  drawnAt_ = {};
  move(Event::ShownAgain);
  run(QStringLiteral("quizhost.redraw(%1)").arg(token_));
}

bool WebPlayer::worn() const { return movies_ >= kMoviesPerPage || retired_; }

void WebPlayer::reset() {
  onFailed = nullptr;
  onDrawn = nullptr;
  use = nullptr;
  onAskedBack = nullptr;
  onArmed = nullptr;
  token_ = std::max(token_, 1) + 1;  // reports of the old movie are stale
  clock_.reset();
  move(Event::Reset);
  setHeard(true);
  pending_ = QStringLiteral("quizhost.unload()");
  flush();
}

void WebPlayer::run(const QString& js) {
  pending_ += (pending_.isEmpty() ? QString() : QStringLiteral(";")) + js;
  flush();
}

void WebPlayer::warm() {
  loadPending_ = true;
  pending_ = QStringLiteral("quizhost.load(-1, '%1', 'play', false, '#000000', true, '#000000')")
                 .arg(QLatin1String(kBlankMovieUrl));
  flush();
}

// Retired after the move: a movie waited for is told over (waiting() is false for a retired page).
void WebPlayer::pageEnded(const QString& why) {
  if (tracing()) trace(page_, QStringLiteral("page ended: %1").arg(why));
  warmOver();
  fail(why);
  retired_ = true;
}

// The page's load is over: without the player's ready report (it comes while the page loads) the
// page is loaded afresh, from the event loop (not inside the engine's callback) and a moment later
// (a renderer that ended under it is handled first, and the report may still be on its way).
void WebPlayer::loadEnded() {
  if (ready_ || retired_ || !page_) return;
  QTimer::singleShot(kAfreshAfterMs, view_, [this] {
    if (ready_ || retired_ || !page_) return;
    if (loads_ >= kLoadsAtMost) return pageEnded(QStringLiteral("the player's page did not load"));
    ++loads_;
    view_->load(QUrl(QString::fromLatin1(kPageUrl)));
  });
}

void WebPlayer::flush() {
  if (!ready_ || pending_.isEmpty() || retired_ || !page_) return;
  if (loadPending_ && firstFrameAwaited()) return;
  if (loadPending_ && !warm_) {
    if (warming && warming != this) return;
    if (!warming) {
      warming = this;
      if (!warmLimit) {
        warmLimit = new QTimer(Engine::get().parking());
        warmLimit->setSingleShot(true);
        QObject::connect(warmLimit, &QTimer::timeout, Engine::get().parking(), [] {
          if (warming) warming->warmOver();
        });
      }
      warmLimit->start(kWarmAloneMs);
    }
  }
  if (tracing()) trace(page_, QStringLiteral("runs %1").arg(pending_.left(80)));
  page_->runJavaScript(pending_);
  pending_.clear();
  loadPending_ = false;
}

bool WebPlayer::firstFrameAwaited() { return !awaited.empty(); }

Notice& WebPlayer::waitOver() {
  static Notice* notice = new Notice;  // as long as the program, as the pool
  return *notice;
}

Notice& WebPlayer::playerRunning() {
  static Notice* notice = new Notice;
  return *notice;
}

Notice& WebPlayer::playerStartOver() {
  static Notice* notice = new Notice;
  return *notice;
}

Notice& WebPlayer::turnOver() {
  static Notice* notice = new Notice;
  return *notice;
}

std::size_t WebPlayer::loadsInAll() { return moviesLoaded; }

std::size_t WebPlayer::picturesLookedAt() { return looks; }

// The page warming the player has done (or will not, or is no longer waited for): the next page's
// first movie goes out, from the event loop (this may run inside the page's report).
void WebPlayer::warmOver() {
  if (warming != this) return;
  warming = nullptr;
  warmLimit->stop();
  playerStartOver().tell();
}

namespace {

using State = WebPlayer::State;
using Event = WebPlayer::Event;

// The table of moves at the top of web_player.h, a row each: the states a row moves from, as bits.
constexpr unsigned of(std::initializer_list<State> states) {
  unsigned bits = 0;
  for (State s : states) bits |= 1u << unsigned(s);
  return bits;
}
constexpr unsigned kAnyState = (1u << (unsigned(State::Failed) + 1)) - 1;
struct Row {
  unsigned from;
  Event event;
  State to;
};
constexpr Row kMoves[] = {
    {kAnyState, Event::Load, State::Drawing},
    {kAnyState, Event::LoadArmed, State::Arming},
    {kAnyState, Event::Reset, State::Empty},
    {of({State::Arming}), Event::ArmedSaid, State::Armed},
    {of({State::Arming, State::Armed}), Event::Hold, State::Drawing},
    {of({State::Arming}), Event::Play, State::Drawing},
    {of({State::Armed}), Event::Play, State::DrawingFirst},
    {of({State::Arming, State::Armed, State::Drawing}), Event::DrawnInWindow, State::Looking},
    {of({State::DrawingFirst}), Event::DrawnInWindow, State::LookingFirst},
    {of({State::Arming, State::Armed, State::Drawing, State::DrawingFirst}), Event::DrawnOutOfSight, State::Unseen},
    {of({State::Looking, State::LookingFirst}), Event::FrameInView, State::Shown},
    {of({State::Unseen}), Event::Revealed, State::LookingFirst},
    {of({State::Shown, State::Unseen}), Event::ShownAgain, State::LookingFirst},
    {of({State::DrawingFirst}), Event::TurnOver, State::Drawing},
    {of({State::LookingFirst}), Event::TurnOver, State::Looking},
    {kAnyState & ~of({State::Empty, State::Failed}), Event::Failure, State::Failed},
};
constexpr bool movesFrom(const Row& r, State s) { return (r.from >> unsigned(s)) & 1u; }

}  // namespace

WebPlayer::State WebPlayer::after(State s, Event e) {
  for (const Row& r : kMoves)
    if (r.event == e && movesFrom(r, s)) return r.to;
  return s;
}

const char* WebPlayer::name(State s) {
  static const char* const names[] = {"Empty",   "Arming",       "Armed", "Drawing", "DrawingFirst",
                                      "Looking", "LookingFirst", "Shown", "Unseen",  "Failed"};
  return names[int(s)];
}

const char* WebPlayer::name(Event e) {
  static const char* const names[] = {"Load",       "LoadArmed",     "Reset",           "ArmedSaid",   "Play",
                                      "Hold",       "DrawnInWindow", "DrawnOutOfSight", "FrameInView", "Revealed",
                                      "ShownAgain", "TurnOver",      "Failure"};
  return names[int(e)];
}

bool WebPlayer::waits(State s) {
  return s == State::Drawing || s == State::DrawingFirst || s == State::Looking || s == State::LookingFirst;
}

// The holder hears of a move from the event loop, never inside the page's own callback (it may
// give the page back and so delete it), and only while the movie is the one it is about.
template <class F>
void WebPlayer::tell(F f) {
  QTimer::singleShot(0, view_, [this, token = token_, f] {
    if (token == token_) f();
  });
}

// Every move of the movie's life is made here: what a state starts as it is entered (the look for
// the frame, the first frame's turn, the holder told) and ends as it is left.
void WebPlayer::move(Event e) {
  const State from = state_, to = after(from, e);
  if (to == from) return;
  if (tracing())
    trace(page_,
          QStringLiteral("%1 -> %2 (movie %3)").arg(QLatin1String(name(from)), QLatin1String(name(to))).arg(token_));
  const bool waited = waiting();
  state_ = to;
  const auto looks = [](State s) { return s == State::Looking || s == State::LookingFirst; };
  if (looks(to) && !looks(from)) {
    lookingSince_.start();
    check_.start();
  } else if (!looks(to)) {
    check_.stop();
  }
  if (hasTurn(to) && !hasTurn(from)) {
    awaited.push_back(this);
    if (!awaitLimit) {
      awaitLimit = new QTimer(Engine::get().parking());
      awaitLimit->setSingleShot(true);
      QObject::connect(awaitLimit, &QTimer::timeout, Engine::get().parking(), [] {
        for (WebPlayer* p : std::vector<WebPlayer*>(awaited)) p->move(Event::TurnOver);
      });
    }
    awaitLimit->start(kFirstFrameFirstMs);
  } else if (hasTurn(from) && !hasTurn(to)) {
    // Once no other page has the turn, the loads held go out and the spare pages held start (from
    // the event loop: this may run inside a page's report).
    std::erase(awaited, this);
    if (awaited.empty()) {
      awaitLimit->stop();
      turnOver().tell();
    }
  }
  if (waited && !waiting()) waitOver().tell();
  switch (to) {
    case State::Armed:
      tell([this] {
        if (auto f = onArmed) f();
      });
      break;
    case State::Shown:
    case State::Unseen:
      tell([this] {
        if (auto f = onDrawn) f();  // a copy: the holder may reset this player while it is told
      });
      break;
    case State::Failed:
      retired_ = true;
      warmOver();
      tell([this, why = why_] {
        if (auto f = onFailed) f(why);
      });
      break;
    default:
      break;
  }
}

std::function<bool(const QString&)> WebPlayer::holdReports;

std::size_t WebPlayer::reportsHeld(const WebPlayer* from) {
  if (!from) return held.size();
  return std::size_t(std::count_if(held.begin(), held.end(), [from](const HeldReport& r) { return r.player == from; }));
}

void WebPlayer::releaseReports() {
  std::vector<HeldReport> reports;
  reports.swap(held);
  for (const HeldReport& r : reports) r.player->report(r.what, r.token, r.detail);
}

void WebPlayer::report(const QString& what, int token, const QString& detail) {
  if (holdReports && holdReports(what)) return held.push_back(HeldReport{this, what, token, detail});
  if (what == QLatin1String("ready")) {
    ready_ = true;
    readyBy_.stop();
    flush();
    return;
  }
  if (what == QLatin1String("warm")) {
    // The next spare page may start now: it finds the player's code compiled.
    warm_ = true;
    warmOver();
    playerRunning().tell();
    return;
  }
  if (token != token_ || token <= 0) {
    if (tracing())
      trace(page_,
            QStringLiteral("%1 about movie %2 dropped: the page holds movie %3").arg(what).arg(token).arg(token_));
    return;
  }
  if (what == QLatin1String("armed")) {
    move(Event::ArmedSaid);
  } else if (what == QLatin1String("redrawn")) {
    drawnAt_ = sizeIn(detail);
    lastLead = leadIn(detail);
  } else if (what == QLatin1String("drawn")) {
    // The page has painted; a view on screen has it once the frame has reached the window.
    const Event e = withinWindow() ? Event::DrawnInWindow : Event::DrawnOutOfSight;
    if (after(state_, e) == state_) return;
    drawnAt_ = sizeIn(detail);
    lastLead = leadIn(detail);
    move(e);
  } else if (what == QLatin1String("failed")) {
    fail(detail);
  }
}

void WebPlayer::fail(const QString& why) {
  if (state_ == State::Failed) return;
  why_ = why;
  move(Event::Failure);
}

QString WebPlayer::describe() const {
  return QStringLiteral("%1%2%3%4%5%6%7")
      .arg(QLatin1String(name(state_)))
      .arg(ready_ ? QString() : QStringLiteral(", page not loaded (load %1)").arg(loads_))
      .arg(pending_.isEmpty() ? QString()
           : loadPending_     ? QStringLiteral(", movie held")
                              : QStringLiteral(", call held"))
      .arg(warming == this ? QStringLiteral(", starting the player")
           : warming       ? QStringLiteral(", another page starting the player")
                           : QString())
      .arg(firstFrameAwaited() ? QStringLiteral(", first frame awaited (%1 pages)").arg(awaited.size()) : QString())
      .arg(withinWindow() ? QStringLiteral(", in sight") : QString())
      .arg(retired_ ? QStringLiteral(", retired") : QString());
}

int pictureLeadMs() { return lastLead; }

bool WebPlayer::awaitedInSight() const { return waiting() && withinWindow(); }

// Whether the view lies (partly) within its window's area: a page drawn out of sight is checked
// again once revealed.
bool WebPlayer::withinWindow() const {
  const QWidget* top = view_->window();
  return view_->isVisible() && QRect(view_->mapTo(top, QPoint(0, 0)), view_->size()).intersects(top->rect());
}

// The view shows the page's frame once it is no longer blank: neither white (a view before the
// engine's first picture) nor the page's own background (the engine's frames reach the view a
// little after the page has painted them, seconds on a loaded machine).
void WebPlayer::checkFrame() {
  ++looks;
  bool blank = lookingSince_.elapsed() < kFrameWithinMs;
  // Not drawn at the view's size yet (the page resized as it came into place): what the view shows
  // is from before, or the page's background where the canvas was cleared.
  if (blank && drawnAt_ != view_->size()) return;
  if (blank) {
    const QImage shot = view_->grab().toImage();  // as the view draws it (it may be covered)
    const QRgb before = stage_.rgb(), white = 0xffffffff;
    const bool whiteStage = (before | 0x1) == white;
    for (int y = 0; blank && y < shot.height(); y += 7)
      for (int x = 0; blank && x < shot.width(); x += 7) {
        const QRgb seen = shot.pixel(x, y);
        blank = seen == before || (seen == white && !whiteStage);
      }
  }
  if (!blank) move(Event::FrameInView);
}

}  // namespace gui::movie
