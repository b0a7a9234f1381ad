#include "gui/movie_player.h"

#include <malloc.h>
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

// The page every player runs in. The player's settings: starts by itself, no splash, no
// unmute overlay, no context menu, no network and no links, scaled to show all with whatever
// lies beside the stage visible (no bars). The page reports to the program by console lines
// "quizhost:<what> <token> ...".
const char kHostPage[] = R"html(<!doctype html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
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
// fetches its code and the movies through this, and nothing else: a movie has no network.
window.fetch = (input) => new Promise((resolve, reject) => {
  const url = String(typeof input === "string" || input instanceof URL ? input : input.url);
  if (!url.startsWith("quizhost:")) return reject(new TypeError("no network: " + url));
  const x = new XMLHttpRequest();
  x.open("GET", url);
  x.responseType = "arraybuffer";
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
  let player = null, token = 0, stopTimer = 0;
  const say = (what) => console.info("quizhost:" + what);
  let drawn = true;
  // A movie the player cannot run: a panic, or a movie whose tags cannot be read before its first
  // frame is shown (the player then shows an empty stage).
  const failed = (text) => {
    if (token && !drawn) say("failed " + token + " " + text.replace(/%c/g, "").split("\n")[0]);
  };
  const oldError = console.error.bind(console), oldLog = console.log.bind(console);
  console.error = (...args) => {
    oldError(...args);
    failed(args.join(" "));
  };
  console.log = (...args) => {
    oldLog(...args);
    const text = String(args[0]);
    if (text.startsWith("%cERROR") && text.includes("tag_utils")) failed(text);
  };
  // Ruffle shows a play button over a paused movie; a stopped movie here shows its frame only.
  const hideButton = () => {
    const b = player && player.shadowRoot && player.shadowRoot.getElementById("play-button");
    if (b) b.style.display = "none";
  };
  const pause = () => {
    if (!player) return;
    player.ruffle().suspend();
    hideButton();
  };
  window.quizhost = {
    // Loads a movie from its first frame; stopAfterMs > 0: pause once that long has passed
    // (movies that cannot be told to stop on their last frame).
    load(t, url, play, stopByClock) {
      token = t;
      drawn = false;
      clearTimeout(stopTimer);
      if (player) player.remove();
      const p = player = window.RufflePlayer.newest().createPlayer();
      document.body.appendChild(p);
      p.addEventListener("loadedmetadata", () => {
        if (t !== token) return;
        const m = p.ruffle().metadata;
        if (stopByClock && m && m.frameRate > 0 && m.numFrames > 0)
          stopTimer = setTimeout(pause, (m.numFrames - 0.5) * 1000 / m.frameRate);
        if (!play) pause();
        // Two animation frames: the first frame has been painted.
        requestAnimationFrame(() => requestAnimationFrame(() => {
          if (t !== token || drawn) return;
          drawn = true;
          say("drawn " + t);
        }));
      });
      p.ruffle().load({ url: url, allowNetworking: "none" }).catch((e) => {
        if (t === token) say("failed " + t + " " + e);
      });
    },
    play() {
      if (player) player.ruffle().resume();
    },
    pause: pause,
    unload() {
      token = 0;
      clearTimeout(stopTimer);
      if (player) player.remove();
      player = null;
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
// idle pages.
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
  std::vector<Player*> lent;
  // The engine frees what a closed page held (the player's memory above all) only when its
  // script engine collects garbage, which may be many seconds later: asked for once the pages
  // closed in a burst (a round's cues) are gone.
  void collectSoon() {
    if (collect_.isActive()) return;
    collect_.start();
  }

 private:
  Engine() {
    profile_ = new QWebEngineProfile;  // off the record
    // The pages go before the engine ends with the application.
    qAddPostRoutine([] { get().end(); });
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->installUrlSchemeHandler(kScheme, &handler_);
    profile_->setSpellCheckEnabled(false);
    collect_.setSingleShot(true);
    collect_.setInterval(1000);
    QObject::connect(&collect_, &QTimer::timeout, parking_, [this] { collect(); });
  }
  QWebEngineProfile* profile_;
  QWidget* parking_ = new QWidget;
  Handler handler_;
  std::vector<Player*> idle_;
  QTimer collect_;
  void collect();
};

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
    view_->setPage(page_);
    check_.setInterval(30);
    QObject::connect(&check_, &QTimer::timeout, view_, [this] { checkFrame(); });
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

  void load(const QString& path, bool loop, bool play, bool byClock) override {
    ++token_;
    movie_ = true;
    drawn_ = false;
    failed_ = false;
    framePending_ = false;
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(QStringLiteral("movie"));
    url.setPath(QLatin1Char('/') + path);
    if (!loop) url.setQuery(QStringLiteral("once"));
    pending_ = QStringLiteral("quizhost.load(%1, %2, %3, %4)")
                   .arg(token_)
                   .arg(jsString(url.toString(QUrl::FullyEncoded)))
                   .arg(play ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(byClock ? QStringLiteral("true") : QStringLiteral("false"));
    flush();
  }
  void setPlaying(bool play) override {
    pending_ += play ? QStringLiteral(";quizhost.play()") : QStringLiteral(";quizhost.pause()");
    flush();
  }
  bool drawn() const override { return drawn_; }
  // Whether a movie was loaded that has neither drawn nor failed yet.
  bool waiting() const { return movie_ && !drawn_ && !failed_; }

  void reset() {
    onFailed = nullptr;
    onDrawn = nullptr;
    token_ = std::max(token_, 1) + 1;  // reports of the old movie are stale
    movie_ = drawn_ = failed_ = framePending_ = false;
    pending_ = QStringLiteral("quizhost.unload()");
    flush();
  }
  void run(const QString& js) {
    pending_ += (pending_.isEmpty() ? QString() : QStringLiteral(";")) + js;
    flush();
  }
  void warm() {
    pending_ = QStringLiteral("quizhost.load(-1, 'quizhost://player/blank.swf', false, false)");
    flush();
  }

 private:
  static QString jsString(QString s) {
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
  }
  void flush() {
    if (!ready_ || pending_.isEmpty()) return;
    page_->runJavaScript(pending_);
    pending_.clear();
  }
  void report(const QString& what, int token, const QString& detail) {
    if (what == QLatin1String("ready")) {
      ready_ = true;
      flush();
      return;
    }
    if (token != token_ || token <= 0) return;
    if (what == QLatin1String("drawn") && !drawn_ && !failed_) {
      // The page has painted; a view on screen has it once the frame has reached the window.
      if (!inSight()) return frameShown();
      framePending_ = true;
      pendingSince_.start();
      check_.start();
    } else if (what == QLatin1String("failed") && !failed_) {
      failed_ = true;
      if (onFailed) onFailed(detail);
    }
  }

  void frameShown() {
    framePending_ = false;
    drawn_ = true;
    if (onDrawn) onDrawn();
  }

  // The view shows the page's frame once it is no longer blank (the engine's frames reach the
  // window a little after the page has painted them); a movie that is blank itself counts as shown
  // after five seconds.
  bool inSight() const {
    const QWidget* top = view_->window();
    return view_->isVisible() && QRect(view_->mapTo(top, QPoint(0, 0)), view_->size()).intersects(top->rect());
  }
  void checkFrame() {
    if (!framePending_) return check_.stop();
    bool blank = pendingSince_.elapsed() < 5000;
    if (blank) {
      QWidget* top = view_->window();  // as the window draws it, like any picture taken of it
      const QImage shot = top->grab(QRect(view_->mapTo(top, QPoint(0, 0)), view_->size())).toImage();
      for (int y = 0; blank && y < shot.height(); y += 7)
        for (int x = 0; blank && x < shot.width(); x += 7) blank = shot.pixel(x, y) == 0xffffffff;
    }
    if (blank) return;
    check_.stop();
    frameShown();
  }

  QWebEngineView* view_;
  Page* page_;
  QTimer check_;
  QElapsedTimer pendingSince_;
  bool framePending_ = false;
  QString pending_;
  int token_ = 0;
  bool ready_ = false, movie_ = false, drawn_ = false, failed_ = false;
};

Player* Engine::take() {
  Player* p = nullptr;
  if (!idle_.empty()) {
    p = idle_.back();
    idle_.pop_back();
  } else {
    p = new Player;
  }
  lent.push_back(p);
  // Another spare for the next movie, once this one had its turn.
  QTimer::singleShot(500, QCoreApplication::instance(), [this] { topUp(); });
  return p;
}

void Engine::give(Player* p) {
  std::erase(lent, p);
  p->reset();
  p->widget()->hide();
  p->widget()->setParent(parking_);
  // One idle page is enough: it is the spare the next movie takes.
  if (!idle_.empty()) {
    delete p;
    collectSoon();
    return;
  }
  idle_.push_back(p);
}

void Engine::collect() {
  // Every page shares the one script engine: any page may ask.
  Player* p = !idle_.empty() ? idle_.back() : !lent.empty() ? lent.back() : nullptr;
  if (p) p->run(QStringLiteral("window.gc && gc()"));
}

void Engine::end() {
  // Only the pages: the views are widgets, which may not be deleted this late.
  for (Player* p : idle_) p->end();
  for (Player* p : lent) p->end();
  delete profile_;
  profile_ = nullptr;
}

void Engine::topUp() {
  if (!idle_.empty()) return;
  auto* p = new Player;
  p->warm();
  idle_.push_back(p);
}

}  // namespace

void prepareMoviePlayer() {
  static bool done = false;
  if (done) return;
  done = true;
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine's sandbox refuses to run as root.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Movies are drawn in software (and so the windows' pictures hold them); sound starts without a click; every page
  // shares one process; the pages may ask for garbage to be collected (see Engine::collectSoon); the script
  // engine keeps its heap small (about 50 MB less with a round's movies playing, no slower start).
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-gpu --autoplay-policy=no-user-gesture-required --process-per-site "
            "--js-flags=--expose-gc,--optimize-for-size");
  // The engine's processes allocate with the C library's malloc. Its default raises the size from
  // which blocks are mapped on their own each time such a block is freed, so the players' large
  // buffers (movies, bitmaps, sound) soon land on the heap, which then cannot shrink: a renderer
  // held 150 MB of it after a round's movies had started. A fixed threshold keeps them mapped
  // apart and handed back when freed. Set here for this process (the engine's browser side) and
  // through the environment for the processes the engine starts.
  mallopt(M_MMAP_THRESHOLD, kMallocThreshold);
  mallopt(M_TRIM_THRESHOLD, kMallocThreshold);
  if (qEnvironmentVariableIsEmpty("GLIBC_TUNABLES"))
    qputenv("GLIBC_TUNABLES", QByteArray("glibc.malloc.mmap_threshold=") + QByteArray::number(kMallocThreshold) +
                                  ":glibc.malloc.trim_threshold=" + QByteArray::number(kMallocThreshold));
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  // The engine's report of its start-up settings is for its own developers.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void warmMoviePlayer(const QString& dir) {
  if (playerDir().isEmpty()) return;
  Engine::get().handler().dir = dir;
  Engine::get().topUp();
}

bool waitForMovieFrames(int ms) {
  QDeadlineTimer deadline(ms);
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
