#include "gui/movie/engine.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "gui/environment.h"
#include "gui/movie/player.h"
#include "gui/movie/warn.h"

namespace gui {

namespace movie {

namespace {

constexpr int kMallocThreshold = 128 * 1024;
constexpr const char* kEngineFlags = "--disable-gpu --autoplay-policy=no-user-gesture-required --process-per-site";
constexpr const char* kScriptFlags = "--optimize-for-size,--max-old-space-size=512";
// The most memory (resident, MB) the player's process may hold: well above what a round's movies
// take (docs/PERFORMANCE.md, "Movie pages and their memory"); a damaged or hostile movie can take
// gigabytes (the player's WebAssembly memory has no limit of its own), and the process is then
// ended before it takes the machine.
// QUIZHOST_PLAYER_MEMORY_MB sets another limit.
constexpr qint64 kRendererLimitMb = 1536;

// Adds ours to the list there (items separated by sep), keeping what is there; nothing when ours is
// there already.
QByteArray appended(const QByteArray& there, const QByteArray& ours, char sep) {
  if (there.contains(ours)) return there;
  return there.isEmpty() ? ours : there + sep + ours;
}

// Puts the value in the environment unless it is there already.
void putIfChanged(const char* name, const QByteArray& value) {
  if (qgetenv(name) != value) qputenv(name, value);
}

}  // namespace

Engine& Engine::get() {
  static Engine* e = new Engine;  // lives as long as the program: the engine dislikes ending early
  return *e;
}

Engine::Engine() : parking_(new QWidget) {
  profile_ = new QWebEngineProfile;  // off the record
  // The pages go before the engine ends with the application.
  qAddPostRoutine([] { get().end(); });
  profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile_->installUrlSchemeHandler(kScheme, &handler_);
  profile_->setSpellCheckEnabled(false);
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
  if (pages_.ended) pages_.ended();
}

void Engine::watchRenderer() {
  if (ending_ || memoryWatch_) return;
  memoryWatch_ = new QTimer(parking_);
  QObject::connect(memoryWatch_, &QTimer::timeout, parking_, [this] { watchMemory(); });
  memoryWatch_->start(1000);
}

// Once a second: a player process over the limit is ended (as a crash is handled: the quiet panel,
// one line, the movies back on their next start).
void Engine::watchMemory() {
  if (ending_ || !pages_.open) return;
  bool ok = false;
  const qint64 limitMb = qEnvironmentVariableIntValue("QUIZHOST_PLAYER_MEMORY_MB", &ok);
  const qint64 limit = (ok && limitMb > 0 ? limitMb : kRendererLimitMb) * 1024;
  std::vector<qint64> seen;
  for (const QWebEnginePage* page : pages_.open()) {
    const qint64 pid = page->renderProcessPid();
    if (pid <= 0 || std::find(seen.begin(), seen.end(), pid) != seen.end()) continue;
    seen.push_back(pid);
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (!line.startsWith("VmRSS:")) continue;
      const qint64 kb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
      if (kb <= limit) break;
      warn(QStringLiteral("the Flash player's process held %1 MB, over its limit of %2 MB: it is ended")
               .arg(kb / 1024)
               .arg(limit / 1024));
      ::kill(pid_t(pid), SIGKILL);
      break;
    }
  }
}

void Engine::end() {
  ending_ = true;
  if (memoryWatch_) memoryWatch_->stop();
  // Only the pages: the views are widgets, which may not be deleted this late.
  if (pages_.end) pages_.end();
  delete profile_;
  profile_ = nullptr;
}

}  // namespace movie

QByteArray engineFlagsWith(const QByteArray& given) {
  // Movies are drawn in software (and so the windows' pictures hold them); sound starts without a click; every page
  // shares one process; the script engine keeps its heap small (what that saves: docs/PERFORMANCE.md, "Movie pages
  // and their memory") and bounded, so that one movie's scripts cannot take the machine. Added to whatever the
  // environment already asks of the engine.
  QByteArray flags = movie::appended(given, movie::kEngineFlags, ' ');
  // The engine reads one --js-flags: ours join the ones already given.
  const qsizetype js = flags.indexOf("--js-flags=");
  if (js < 0) {
    flags += QByteArray(" --js-flags=") + movie::kScriptFlags;
  } else if (!flags.contains(movie::kScriptFlags)) {
    qsizetype end = flags.indexOf(' ', js);
    if (end < 0) end = flags.size();
    flags.insert(end, QByteArray(",") + movie::kScriptFlags);
  }
  return flags;
}

QByteArray mallocTunablesWith(const QByteArray& given) {
  return movie::appended(given,
                         QByteArray("glibc.malloc.mmap_threshold=") + QByteArray::number(movie::kMallocThreshold) +
                             ":glibc.malloc.trim_threshold=" + QByteArray::number(movie::kMallocThreshold),
                         ':');
}

void applyEngineEnvironment() {
  movie::putIfChanged("QTWEBENGINE_CHROMIUM_FLAGS", engineFlagsWith(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
  // The engine's processes allocate with the C library's malloc. Its default raises the size from
  // which blocks are mapped on their own each time such a block is freed, so the players' large
  // buffers (movies, bitmaps, sound) soon land on the heap, which then cannot shrink (what a
  // renderer held before and after: docs/PERFORMANCE.md, "Movie pages and their memory"). A fixed
  // threshold keeps them mapped apart and handed back when freed. Set here for this process (the engine's browser side)
  // and through the environment for the processes the engine starts.
  mallopt(M_MMAP_THRESHOLD, movie::kMallocThreshold);
  mallopt(M_TRIM_THRESHOLD, movie::kMallocThreshold);
  movie::putIfChanged("GLIBC_TUNABLES", mallocTunablesWith(qgetenv("GLIBC_TUNABLES")));
}

void prepareMoviePlayer() {
  static bool done = false;
  if (done) return;
  done = true;
  setProgramEnvironment();
  QWebEngineUrlScheme scheme(movie::kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine's report of its start-up settings is for its own developers.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

}  // namespace gui
