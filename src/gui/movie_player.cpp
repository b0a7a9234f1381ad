#include "gui/movie_player.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "gui/movie_files.h"
#include "media/swf.h"

#ifndef QUIZHOST_PLAYER_DIR
#define QUIZHOST_PLAYER_DIR ""
#endif
#ifndef QUIZHOST_PLAYER_FROM_BIN
#define QUIZHOST_PLAYER_FROM_BIN "../share/quizhost/ruffle"
#endif
#ifndef QUIZHOST_BUILD_DIR
#define QUIZHOST_BUILD_DIR ""
#endif

namespace gui {

namespace {

const QByteArray kScheme = "quizhost";
constexpr int kMallocThreshold = 128 * 1024;
constexpr const char* kEngineFlags = "--disable-gpu --autoplay-policy=no-user-gesture-required --process-per-site";
constexpr const char* kScriptFlags = "--optimize-for-size,--max-old-space-size=512";

// Adds ours to the list in the environment variable name (items separated by sep), keeping what
// is there; nothing when ours is there already.
void appendEnv(const char* name, const QByteArray& ours, char sep) {
  const QByteArray there = qgetenv(name);
  if (there.contains(ours)) return;
  qputenv(name, there.isEmpty() ? ours : there + sep + ours);
}

// The page every player runs in. The player's settings: starts by itself, no splash, no
// unmute overlay, no context menu, no network and no links, scaled to show all with whatever
// lies beside the stage visible (no bars). The page reports to the program by console lines
// "quizhost:<what> <token> ...".
const char kHostPage[] = R"html(<!doctype html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: transparent; }
ruffle-player { display: block; width: 100%; height: 100%; }
</style>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "quizhost://player/ruffle/",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  preferredRenderer: "canvas",
  contextMenu: "off",
  menu: false,
  allowNetworking: "none",
  openUrlMode: "deny",
  allowScriptAccess: false,
  allowFullscreen: false,
  upgradeToHttps: false,
  letterbox: "off",
  scale: "showAll",
  quality: "high",
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  backgroundExecutionMode: "mainThread",
  logLevel: "error",
};
</script>
<script>
// The engine's fetch() does not reach the program's own scheme; XMLHttpRequest does. The player
// fetches its code and the movies through this, and nothing else: a movie has no network. The
// reply is taken as a blob: the engine streams it to the compiler or the player as it is, where an
// array buffer would be copied twice on the page's own thread (the player's 14 MB of code: about
// 140 ms on an idle machine, before the compiler could start).
window.fetch = (input) => new Promise((resolve, reject) => {
  const url = String(typeof input === "string" || input instanceof URL ? input : input.url);
  if (!url.startsWith("quizhost:")) return reject(new TypeError("no network: " + url));
  const x = new XMLHttpRequest();
  x.open("GET", url);
  x.responseType = "blob";
  x.onload = () => {
    const type = x.getResponseHeader("Content-Type") || "application/octet-stream";
    const r = new Response(x.response, { status: 200, headers: { "Content-Type": type } });
    Object.defineProperty(r, "url", { value: url });
    resolve(r);
  };
  x.onerror = () => reject(new TypeError("Failed to fetch " + url));
  x.send();
});
</script>
<script src="quizhost://player/ruffle/ruffle.js"></script>
<script>
(function () {
  // The movie the page holds: its element, the token the program gave it, how it was loaded
  // ("play", "still": its first frame then paused, "arm": paused before its first frame), and
  // whether it has drawn or failed. Every report names the token of the movie it is about.
  let cur = null, warm = false;
  const say = (what) => console.info("quizhost:" + what);
  const failed = (m, text) => {
    if (!m || m.failed) return;
    m.failed = true;
    say("failed " + m.t + " " + String(text).replace(/%c/g, "").split("\n")[0]);
  };
  // The player's own error lines name no movie. A page whose movie failed is not used again, so
  // such a line belongs to the movie the page holds, while that movie starts (until three
  // seconds after it has drawn: its first frame's tags are read as it runs).
  const starting = () => cur && (!cur.drawn || performance.now() - cur.drawnAt < 3000);
  const oldError = console.error.bind(console), oldLog = console.log.bind(console);
  console.error = (...args) => {
    oldError(...args);
    if (starting()) failed(cur, args.join(" "));
  };
  console.log = (...args) => {
    oldLog(...args);
    const text = String(args[0]);
    if (text.startsWith("%cERROR") && text.includes("tag_utils") && starting()) failed(cur, text);
  };
  // Ruffle shows a play button over a paused movie; a paused movie here shows its frame only.
  const hideButton = (m) => {
    const b = m.el.shadowRoot && m.el.shadowRoot.getElementById("play-button");
    if (b) b.style.display = "none";
  };
  const suspend = (m) => {
    m.el.ruffle().suspend();
    m.paused = true;
    hideButton(m);
  };
  const resume = (m) => {
    m.paused = false;
    m.el.ruffle().resume();
  };
  // Movies that cannot be told to stop on their last frame are paused when their time is up.
  const clockStop = (m) => {
    const md = m.el.ruffle().metadata;
    if (m.byClock && !m.clock && md && md.frameRate > 0 && md.numFrames > 0)
      m.clock = setTimeout(() => suspend(m), (md.numFrames - 0.5) * 1000 / md.frameRate);
  };
  // What the player's canvas shows at five points (null: no canvas yet).
  const sample = (m) => {
    const c = m.el.shadowRoot && m.el.shadowRoot.querySelector("canvas");
    if (!c || !c.width || !c.height) return null;
    try {
      const g = c.getContext("2d");
      return [[1, 1], [1, 3], [3, 1], [3, 3], [2, 2]].map(([x, y]) =>
        Array.from(g.getImageData((c.width * x) >> 2, (c.height * y) >> 2, 1, 1).data));
    } catch (e) {
      return [];  // another kind of canvas: taken as painted
    }
  };
  const near = (p, rgb) => Math.abs(p[0] - rgb[0]) <= 1 && Math.abs(p[1] - rgb[1]) <= 1 && Math.abs(p[2] - rgb[2]) <= 1;
  // Once the movie's first frame has been painted (and one animation frame more, so that it is on
  // its way to the screen), it is drawn. The player paints its empty stage (in the stage colour it
  // was given; its own default is white) before it runs the first frame, a frame's time later:
  // drawn is something other than the stage colour, or the stage after two frames' time and a few
  // of the player's ticks. A still movie runs silent until then and is paused there.
  const settle = (m) => {
    const since = performance.now();
    let paintedAt = 0, looks = 0;
    const look = () => {
      if (m !== cur || m.drawn || m.failed) return;
      const now = performance.now(), px = sample(m);
      const painted = px && (px.length === 0 || px.some((p) => p[3] > 0));
      if (painted && !paintedAt) paintedAt = now;
      if (paintedAt) ++looks;
      const md = m.el.ruffle().metadata;
      const frameMs = md && md.frameRate > 0 ? 1000 / md.frameRate : 40;
      const ready = painted && (px.length === 0 || px.some((p) => !near(p, m.stage)) ||
                                (looks > 4 && now - paintedAt >= Math.min(1000, 2 * frameMs)));
      if (!ready && now - since < 5000) return requestAnimationFrame(look);
      requestAnimationFrame(() => {
        if (m !== cur || m.drawn || m.failed) return;
        m.drawn = true;
        m.drawnAt = performance.now();
        if (m.mode === "still") suspend(m);
        say("drawn " + m.t);
      });
    };
    requestAnimationFrame(look);
  };
  // Runs the movie as its mode asks, once its header is known.
  const begin = (m) => {
    if (!m.meta) return;
    const r = m.el.ruffle();
    if (m.mode === "arm") {
      suspend(m);
      return;
    }
    r.volume = m.mode === "still" || m.muted ? 0 : 1;
    if (m.mode === "play") clockStop(m);
    resume(m);
    hideButton(m);
    settle(m);
  };
  // A canvas that changes size is cleared: a paused movie runs silent for two frames to draw again.
  const repaint = () => {
    const m = cur;
    if (!m || !m.paused || !m.drawn) return;
    const r = m.el.ruffle();
    r.volume = 0;
    resume(m);
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (m !== cur || m.mode === "play" && !m.paused) return;
      suspend(m);
      if (m.mode === "play" && !m.muted) r.volume = 1;
    }));
  };
  new ResizeObserver(repaint).observe(document.documentElement);
  const drop = () => {
    if (!cur) return;
    clearTimeout(cur.clock);
    cur.el.remove();
    cur = null;
  };
  window.quizhost = {
    // colour: the page's background until the movie draws; stage: the movie's own stage colour,
    // painted by the player until the movie's first frame has run (null: the player's own white);
    // muted: the program plays the movie's sound itself; the player's stays at volume 0.
    load(t, url, mode, byClock, colour, muted, stage) {
      drop();
      document.body.style.background = colour;
      const el = window.RufflePlayer.newest().createPlayer();
      const m = cur = { el, t, mode, byClock, muted, meta: false, drawn: false, failed: false, paused: false, clock: 0,
                        stage: [1, 3, 5].map((i) => parseInt(colour.substr(i, 2), 16)) };
      document.body.insertBefore(el, document.body.firstChild);
      el.addEventListener("loadedmetadata", () => {
        // The player's code is compiled and running in this page: said once.
        if (!warm) {
          warm = true;
          say("warm 0");
        }
        // A movie replaced while it loaded runs on once loaded, out of the page and unheard of:
        // silenced and stopped here.
        if (m !== cur) {
          el.ruffle().volume = 0;
          el.ruffle().suspend();
          return;
        }
        m.meta = true;
        if (m.muted) el.ruffle().volume = 0;
        // Nothing runs before the mode says so: not even the first frame of an armed movie.
        suspend(m);
        begin(m);
      });
      el.ruffle().load({ url: url, allowNetworking: "none", backgroundColor: stage }).catch((e) => failed(m, e));
    },
    // Plays on; an armed movie from its first frame.
    play() {
      const m = cur;
      if (!m || m.mode === "play") {
        if (m && m.meta) {
          m.el.ruffle().volume = m.muted ? 0 : 1;
          resume(m);
        }
        return;
      }
      const wasStill = m.mode === "still" && m.drawn;
      m.mode = "play";
      if (!m.meta) return;
      if (wasStill) {
        m.el.ruffle().volume = m.muted ? 0 : 1;
        clockStop(m);
        resume(m);
        return;
      }
      begin(m);
    },
    // Holds the frame shown; a movie not yet drawn shows its first frame.
    hold() {
      const m = cur;
      if (!m) return;
      if (m.mode === "play") {
        if (m.drawn) return suspend(m);
        m.mode = "still";  // its first frame, silent, then paused
        if (m.meta) m.el.ruffle().volume = 0;
      } else if (m.mode === "arm") {
        m.mode = "still";
        begin(m);
      }
    },
    unload() {
      drop();
    },
  };
  say("ready 0");
})();
</script>
</head><body></body></html>
)html";

// The smallest movie: a black stage, one frame. Loaded by a spare page so that the player's code
// is compiled before the first real movie needs it.
const QByteArray kBlankMovie = QByteArray::fromHex("4657530619000000300a00a0000c0100430200000040000000");

// The player's files: share/quizhost/ruffle/ found from the executable's folder (the same relative
// path in the build tree and in an installed tree); tools and tests elsewhere in the build tree
// use the build's copy.
QString playerDir() {
  static const QString dir = [] {
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList candidates = {QDir::cleanPath(exeDir + QStringLiteral("/" QUIZHOST_PLAYER_FROM_BIN))};
    const QString buildDir = QStringLiteral(QUIZHOST_BUILD_DIR);
    if (!buildDir.isEmpty() && (exeDir == buildDir || exeDir.startsWith(buildDir + QLatin1Char('/'))))
      candidates.append(QStringLiteral(QUIZHOST_PLAYER_DIR));
    for (const QString& d : candidates)
      if (!d.isEmpty() && QFileInfo(d + QStringLiteral("/ruffle.js")).isFile()) return d;
    return QString();
  }();
  return dir;
}

void warn(const QString& line) { std::fprintf(stderr, "quizhost: %s\n", line.toLocal8Bit().constData()); }

class Handler : public QWebEngineUrlSchemeHandler {
 public:
  QString dir;

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl url = job->requestUrl();
    const QString host = url.host();
    const QString path = url.path(QUrl::FullyDecoded);
    if (host == QLatin1String("player")) {
      if (path == QLatin1String("/host.html")) return reply(job, "text/html", QByteArray(kHostPage));
      if (path == QLatin1String("/blank.swf")) return reply(job, "application/x-shockwave-flash", kBlankMovie);
      // The player's own files: names without folders.
      const QString name = path.mid(QStringLiteral("/ruffle/").size());
      if (path.startsWith(QLatin1String("/ruffle/")) && !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
          !name.startsWith(QLatin1Char('.')))
        return replyFile(job, playerDir() + QLatin1Char('/') + name);
    } else if (host == QLatin1String("movie")) {
      std::optional<QString> file = movieFileBelow(dir, path.mid(1));
      if (!file) {
        warn(QStringLiteral("refused movie path %1").arg(path.mid(1)));
        return job->fail(QWebEngineUrlRequestJob::RequestDenied);
      }
      // Read and checked on the thread pool; the reply is made here once that is done, unless the
      // request has been dropped meanwhile (the job is the continuation's context).
      const bool once = url.query() == QLatin1String("once");
      QtConcurrent::run([f = *file, once] {
        return readMovieToServe(f, once);
      }).then(job, [job, name = path.mid(1)](const ServedMovie& m) {
        if (!m.problem.isEmpty()) {
          warn(QStringLiteral("movie %1 not served: %2").arg(name, m.problem));
          return job->fail(QWebEngineUrlRequestJob::RequestFailed);
        }
        reply(job, "application/x-shockwave-flash", m.bytes);
      });
      return;
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }

 private:
  static void reply(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& bytes) {
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
  }
  static void replyFile(QWebEngineUrlRequestJob* job, const QString& file) {
    auto* f = new QFile(file, job);
    if (!f->open(QIODevice::ReadOnly)) {
      delete f;
      return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
    QByteArray type = "application/octet-stream";
    if (file.endsWith(QLatin1String(".js"))) type = "text/javascript";
    if (file.endsWith(QLatin1String(".wasm"))) type = "application/wasm";
    job->reply(type, f);
  }
};

class Page : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  std::function<void(const QString&, int, const QString&)> onReport;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override {
    // QUIZHOST_PLAYER_LOG=1 shows everything the player says.
    static const bool log = !qEnvironmentVariableIsEmpty("QUIZHOST_PLAYER_LOG");
    if (log) std::fprintf(stderr, "player: %s\n", message.toLocal8Bit().constData());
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

class Player;

// The engine: one profile for every page (nothing stored on disk), the scheme handler, and the
// spare pages.
class Engine {
 public:
  static Engine& get() {
    static Engine* e = new Engine;  // lives as long as the program: the engine dislikes ending early
    return *e;
  }
  QWebEngineProfile* profile() const { return profile_; }
  // Where idle views wait: a window never shown (a view never becomes a window of its own).
  QWidget* parking() const { return parking_; }
  Handler& handler() { return handler_; }

  Player* take();
  void give(Player* p);
  void end();
  void topUp();
  // A page has the player running: from now on spare pages start together.
  void pageWarmed() {
    warmed_ = true;
    topUp();
  }
  // Every page shares one renderer process: when it ends, every page has ended with it.
  void rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int code);
  std::vector<Player*> lent;
  const std::vector<Player*>& idle() const { return idle_; }

 private:
  Engine() {
    profile_ = new QWebEngineProfile;  // off the record
    // The pages go before the engine ends with the application.
    qAddPostRoutine([] { get().end(); });
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->installUrlSchemeHandler(kScheme, &handler_);
    profile_->setSpellCheckEnabled(false);
  }
  void retire(Player* p);
  void watchMemory();
  QWebEngineProfile* profile_;
  QWidget* parking_ = new QWidget;
  Handler handler_;
  std::vector<Player*> idle_, retiring_;
  bool ending_ = false, warmed_ = false;
  QElapsedTimer lastCrash_;
  QTimer* memoryWatch_ = nullptr;
};

// Spare pages with the player's code compiled, ready for the movies a click starts together (a
// cue, an overlay and an answer at one judgement).
constexpr size_t kSpares = 3;
// Movies a page hosts before it is given back for a fresh one: a page keeps part of every movie's
// memory until it is closed.
constexpr int kMoviesPerPage = 24;
// A page that has not loaded the player by then is taken for hung.
constexpr int kReadyWithinMs = 20000;
// A drawn movie whose frame has not reached the view by then is shown as it is.
constexpr int kFrameWithinMs = 15000;
// The most memory (resident, MB) the player's process may hold: a round's movies take a few
// hundred MB; a damaged or hostile movie can take gigabytes (the player's WebAssembly memory has
// no limit of its own), and the process is then ended before it takes the machine.
// QUIZHOST_PLAYER_MEMORY_MB sets another limit.
constexpr qint64 kRendererLimitMb = 1536;

class Player final : public MoviePlayer {
 public:
  Player() {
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
    readyBy_.setInterval(kReadyWithinMs);
    QObject::connect(&readyBy_, &QTimer::timeout, view_, [this] {
      if (!ready_) pageEnded(QStringLiteral("the player's page did not load"));
    });
    readyBy_.start();
    view_->load(QUrl(QStringLiteral("quizhost://player/host.html")));
  }
  ~Player() override { delete view_; }
  void end() {
    check_.stop();
    view_->setPage(nullptr);
    delete page_;
    page_ = nullptr;
  }

  QWidget* widget() const override { return view_; }

  void load(const QString& path, bool loop, MovieMode mode, bool byClock, QColor stage, bool muted) override {
    ++token_;
    ++movies_;
    movie_ = true;
    drawn_ = false;
    failed_ = false;
    framePending_ = false;
    mode_ = mode;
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
    const char* modes[] = {"play", "still", "arm"};
    pending_ =
        QStringLiteral("quizhost.load(%1, %2, '%3', %4, '%5', %6, %7)")
            .arg(token_)
            .arg(jsString(url.toString(QUrl::FullyEncoded)))
            .arg(QLatin1String(modes[int(mode)]))
            .arg(byClock ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(stage_.name())
            .arg(muted ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(stage.isValid() ? QLatin1Char('\'') + stage.name() + QLatin1Char('\'') : QStringLiteral("null"));
    flush();
  }
  void setPlaying(bool play) override {
    // Not drawn yet: started, it draws as it plays; held, it shows its first frame.
    if (!drawn_) mode_ = play ? MovieMode::Play : MovieMode::Still;
    run(play ? QStringLiteral("quizhost.play()") : QStringLiteral("quizhost.hold()"));
  }
  bool drawn() const override { return drawn_; }
  bool worn() const override { return movies_ >= kMoviesPerPage || retired_; }
  // Whether a movie was loaded to be seen that has neither drawn nor failed yet.
  bool waiting() const { return movie_ && mode_ != MovieMode::Arm && !drawn_ && !failed_ && !retired_; }
  // Not to be lent again: its movie failed (the player may be left broken), or the page ended.
  bool retired() const { return retired_; }
  // Whether the player's code has been compiled and started in this page.
  bool warmed() const { return warm_; }

  void reset() {
    onFailed = nullptr;
    onDrawn = nullptr;
    token_ = std::max(token_, 1) + 1;  // reports of the old movie are stale
    movie_ = drawn_ = failed_ = framePending_ = false;
    check_.stop();
    pending_ = QStringLiteral("quizhost.unload()");
    flush();
  }
  void run(const QString& js) {
    pending_ += (pending_.isEmpty() ? QString() : QStringLiteral(";")) + js;
    flush();
  }
  void warm() {
    pending_ =
        QStringLiteral("quizhost.load(-1, 'quizhost://player/blank.swf', 'play', false, '#000000', false, '#000000')");
    flush();
  }
  // The page can no longer play (its process ended, or it never loaded): the movie it holds has
  // failed, and the page is not lent again.
  void pageEnded(const QString& why) {
    retired_ = true;
    if (movie_ && !failed_) fail(token_, why);
  }
  QWebEnginePage* page() const { return page_; }

 private:
  static QString jsString(QString s) {
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
  }
  void flush() {
    if (!ready_ || pending_.isEmpty() || retired_) return;
    page_->runJavaScript(pending_);
    pending_.clear();
  }
  void report(const QString& what, int token, const QString& detail) {
    if (what == QLatin1String("ready")) {
      ready_ = true;
      readyBy_.stop();
      flush();
      return;
    }
    if (what == QLatin1String("warm")) {
      // The next spare page may start now: it finds the player's code compiled.
      warm_ = true;
      QTimer::singleShot(0, Engine::get().parking(), [] { Engine::get().pageWarmed(); });
      return;
    }
    if (token != token_ || token <= 0) return;
    if (what == QLatin1String("drawn") && !drawn_ && !failed_) {
      if (mode_ == MovieMode::Arm) mode_ = MovieMode::Play;
      // The page has painted; a view on screen has it once the frame has reached the window.
      if (!inSight()) return frameShown();
      framePending_ = true;
      pendingSince_.start();
      check_.start();
    } else if (what == QLatin1String("failed") && !failed_) {
      fail(token, detail);
    }
  }
  // The holder hears of it from the event loop, never inside the page's own callback (it may
  // give the page back and so delete it).
  void fail(int token, const QString& why) {
    failed_ = true;
    retired_ = true;
    QTimer::singleShot(0, view_, [this, token, why] {
      if (token != token_ || !onFailed) return;
      auto f = onFailed;  // the holder may reset this player while it is told
      f(why);
    });
  }

  void frameShown() {
    framePending_ = false;
    drawn_ = true;
    const int token = token_;
    QTimer::singleShot(0, view_, [this, token] {
      if (token != token_ || !onDrawn) return;
      auto f = onDrawn;
      f();
    });
  }

  // The view shows the page's frame once it is no longer blank: neither white (a view before the
  // engine's first picture) nor the page's own background (the engine's frames reach the view a
  // little after the page has painted them, seconds on a loaded machine).
  bool inSight() const {
    const QWidget* top = view_->window();
    return view_->isVisible() && QRect(view_->mapTo(top, QPoint(0, 0)), view_->size()).intersects(top->rect());
  }
  void checkFrame() {
    if (!framePending_) return check_.stop();
    bool blank = pendingSince_.elapsed() < kFrameWithinMs;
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
    if (blank) return;
    check_.stop();
    frameShown();
  }

  QWebEngineView* view_;
  Page* page_;
  QTimer check_, readyBy_;
  QElapsedTimer pendingSince_;
  bool framePending_ = false;
  QString pending_;
  QColor stage_ = Qt::black;
  MovieMode mode_ = MovieMode::Play;
  int token_ = 0, movies_ = 0;
  bool ready_ = false, warm_ = false, movie_ = false, drawn_ = false, failed_ = false, retired_ = false;
};

Player* Engine::take() {
  Player* p = nullptr;
  while (!idle_.empty() && !p) {
    p = idle_.front();
    idle_.erase(idle_.begin());
    if (p->retired()) {
      retire(p);
      p = nullptr;
    }
  }
  if (!p) p = new Player;
  lent.push_back(p);
  // Another spare for the next movie, once this one had its turn.
  QTimer::singleShot(200, parking_, [this] { topUp(); });
  return p;
}

void Engine::give(Player* p) {
  std::erase(lent, p);
  p->reset();
  p->widget()->hide();
  p->widget()->setParent(parking_);
  if (p->worn() || idle_.size() >= kSpares) return retire(p);
  if (!p->warmed()) p->warm();  // given back before its first movie: warmed with the blank one
  idle_.push_back(p);
}

// Deleted from the event loop: the page may be the one whose callback gave it back.
void Engine::retire(Player* p) {
  std::erase(idle_, p);
  p->widget()->hide();
  retiring_.push_back(p);
  QTimer::singleShot(0, parking_, [this, p] {
    std::erase(retiring_, p);
    delete p;
  });
  QTimer::singleShot(300, parking_, [this] { topUp(); });
}

void Engine::rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int code) {
  if (ending_) return;
  // Every page reports the same end: one line, one round of replacements.
  bool said = lastCrash_.isValid() && lastCrash_.elapsed() < 2000;
  if (!said) {
    lastCrash_.start();
    warn(QStringLiteral("the Flash player's process ended (%1, code %2); movies play again on their next start")
             .arg(status == QWebEnginePage::CrashedTerminationStatus  ? QStringLiteral("crashed")
                  : status == QWebEnginePage::KilledTerminationStatus ? QStringLiteral("killed")
                                                                      : QStringLiteral("ended"))
             .arg(code));
  }
  for (Player* p : std::vector<Player*>(idle_)) {
    p->pageEnded(QString());
    retire(p);
  }
  for (Player* p : lent) p->pageEnded(QStringLiteral("the player's process ended"));
}

// Once a second: a player process over the limit is ended (as a crash is handled: the quiet panel,
// one line, the movies back on their next start).
void Engine::watchMemory() {
  if (ending_) return;
  bool ok = false;
  const qint64 limitMb = qEnvironmentVariableIntValue("QUIZHOST_PLAYER_MEMORY_MB", &ok);
  const qint64 limit = (ok && limitMb > 0 ? limitMb : kRendererLimitMb) * 1024;
  std::vector<qint64> seen;
  auto check = [&](Player* p) {
    const qint64 pid = p->page() ? p->page()->renderProcessPid() : 0;
    if (pid <= 0 || std::find(seen.begin(), seen.end(), pid) != seen.end()) return;
    seen.push_back(pid);
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (!line.startsWith("VmRSS:")) continue;
      const qint64 kb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
      if (kb <= limit) return;
      warn(QStringLiteral("the Flash player's process held %1 MB, over its limit of %2 MB: it is ended")
               .arg(kb / 1024)
               .arg(limit / 1024));
      ::kill(pid_t(pid), SIGKILL);
      return;
    }
  };
  for (Player* p : lent) check(p);
  for (Player* p : idle_) check(p);
}

void Engine::end() {
  ending_ = true;
  if (memoryWatch_) memoryWatch_->stop();
  // Only the pages: the views are widgets, which may not be deleted this late.
  for (Player* p : idle_) p->end();
  for (Player* p : lent) p->end();
  for (Player* p : retiring_) p->end();
  delete profile_;
  profile_ = nullptr;
}

void Engine::topUp() {
  if (ending_) return;
  if (!memoryWatch_) {
    memoryWatch_ = new QTimer(parking_);
    QObject::connect(memoryWatch_, &QTimer::timeout, parking_, [this] { watchMemory(); });
    memoryWatch_->start(1000);
  }
  // The first page alone: it compiles the player's code (14 MB of WebAssembly, seconds on a busy
  // machine) while it starts the first movie (the splash's); pages started beside it would each
  // load and compile that code on the renderer's one thread, and the splash would wait for all
  // of them. Once one page has the player running, the spares start together.
  auto cold = [](const Player* p) { return !p->warmed() && !p->retired(); };
  if (!warmed_ && (std::any_of(idle_.begin(), idle_.end(), cold) || std::any_of(lent.begin(), lent.end(), cold)))
    return;
  while (idle_.size() < kSpares) {
    auto* p = new Player;
    p->warm();
    idle_.push_back(p);
    if (!warmed_) break;  // the first page alone
  }
}

}  // namespace

void applyEngineEnvironment() {
  // Movies are drawn in software (and so the windows' pictures hold them); sound starts without a click; every page
  // shares one process; the script engine keeps its heap small (about 50 MB less with a round's movies playing, no
  // slower start) and bounded, so that one movie's scripts cannot take the machine. Added to whatever the
  // environment already asks of the engine.
  appendEnv("QTWEBENGINE_CHROMIUM_FLAGS", kEngineFlags, ' ');
  // The engine reads one --js-flags: ours join the ones already given.
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const qsizetype js = flags.indexOf("--js-flags=");
  if (js < 0) {
    flags += QByteArray(" --js-flags=") + kScriptFlags;
  } else if (!flags.contains(kScriptFlags)) {
    qsizetype end = flags.indexOf(' ', js);
    if (end < 0) end = flags.size();
    flags.insert(end, QByteArray(",") + kScriptFlags);
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  // The engine's processes allocate with the C library's malloc. Its default raises the size from
  // which blocks are mapped on their own each time such a block is freed, so the players' large
  // buffers (movies, bitmaps, sound) soon land on the heap, which then cannot shrink: a renderer
  // held 150 MB of it after a round's movies had started. A fixed threshold keeps them mapped
  // apart and handed back when freed. Set here for this process (the engine's browser side) and
  // through the environment for the processes the engine starts.
  mallopt(M_MMAP_THRESHOLD, kMallocThreshold);
  mallopt(M_TRIM_THRESHOLD, kMallocThreshold);
  appendEnv("GLIBC_TUNABLES",
            QByteArray("glibc.malloc.mmap_threshold=") + QByteArray::number(kMallocThreshold) +
                ":glibc.malloc.trim_threshold=" + QByteArray::number(kMallocThreshold),
            ':');
}

void prepareMoviePlayer() {
  static bool done = false;
  if (done) return;
  done = true;
  applyEngineEnvironment();
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine's sandbox refuses to run as root.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  // The engine's report of its start-up settings is for its own developers.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void warmMoviePlayer(const QString& dir) {
  if (playerDir().isEmpty()) return;
  Engine::get().handler().dir = dir;
  Engine::get().topUp();
}

MoviePages moviePages() {
  MoviePages pages;
  Engine& e = Engine::get();
  const auto count = [&pages](const std::vector<Player*>& list) {
    for (const Player* p : list) {
      ++pages.open;
      if (p->warmed()) ++pages.warmed;
    }
  };
  count(e.idle());
  count(e.lent);
  return pages;
}

bool waitForMovieFrames(int ms) {
  QDeadlineTimer deadline(ms);
  // Views start their movies after the frame they are part of: those starts first.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  auto waiting = [] {
    if (movieFilesBeingChecked() > 0) return true;
    for (Player* p : Engine::get().lent)
      if (p->waiting()) return true;
    return false;
  };
  while (waiting()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

MoviePlayer* takeMoviePlayer(const QString& dir) {
  if (playerDir().isEmpty()) {
    static bool told = false;
    if (!told) warn(QStringLiteral("the Flash player's files (ruffle/ruffle.js) are missing; movies are not played"));
    told = true;
    return nullptr;
  }
  Engine::get().handler().dir = dir;
  return Engine::get().take();
}

void releaseMoviePlayer(MoviePlayer* p) {
  if (p) Engine::get().give(static_cast<Player*>(p));
}

// Adapters to the Qt-free movie reader (media/swf.h).
media::ByteView bytesOf(const QByteArray& b) {
  return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

SwfKind swfKind(const QByteArray& head) { return media::swfKind(bytesOf(head)); }

std::optional<QByteArray> swfStoppingAtEnd(const QByteArray& swf) {
  const media::SwfRead read = media::readSwf(bytesOf(swf));
  if (!read) return std::nullopt;
  std::optional<media::Bytes> once = media::swfStoppingAtEnd(*read.swf);
  if (!once) return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(once->data()), qsizetype(once->size()));
}

std::optional<int> swfSoundingMs(const QByteArray& swf) {
  const media::SwfRead read = media::readSwf(bytesOf(swf));
  return read ? media::swfSoundingMs(*read.swf) : std::nullopt;
}

std::optional<QString> movieFileBelow(const QString& dir, const QString& urlPath) {
  if (dir.isEmpty() || urlPath.isEmpty() || QDir::isAbsolutePath(urlPath) || urlPath.startsWith(QLatin1Char('/')) ||
      urlPath.contains(QLatin1Char('\\')))
    return std::nullopt;
  for (const QString& step : urlPath.split(QLatin1Char('/')))
    if (step == QLatin1String("..")) return std::nullopt;
  const QString root = QFileInfo(dir).canonicalFilePath();
  const QFileInfo file(QDir(dir).filePath(urlPath));
  const QString real = file.canonicalFilePath();  // links resolved; empty when missing
  if (root.isEmpty() || real.isEmpty() || !QFileInfo(real).isFile()) return std::nullopt;
  if (!real.startsWith(root + QLatin1Char('/'))) return std::nullopt;
  return real;
}

}  // namespace gui
