#include "gui/movie/scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <vector>

#include "gui/movie/files.h"
#include "gui/movie/player.h"
#include "gui/movie/warn.h"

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

namespace movie {

namespace {

// The smallest movie: a black stage, one frame (kBlankMovieUrl).
const QByteArray kBlankMovie = QByteArray::fromHex("4657530619000000300a00a0000c0100430200000040000000");

void reply(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& bytes) {
  auto* buffer = new QBuffer(job);
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  job->reply(type, buffer);
}

void replyFile(QWebEngineUrlRequestJob* job, const QString& file) {
  auto* f = new QFile(file, job);
  if (!f->open(QIODevice::ReadOnly)) {
    delete f;
    return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }
  QByteArray type = "application/octet-stream";
  if (file.endsWith(QLatin1String(".js"))) type = "text/javascript";
  if (file.endsWith(QLatin1String(".wasm"))) type = "application/wasm";
  if (file.endsWith(QLatin1String(".html"))) type = "text/html";
  job->reply(type, f);
}

// Pages held between their head and their body (holdPageBodies): each page served meanwhile ends
// its head with a script the program answers only when released, and the page's parser waits
// for it there.
const char* const kHeldScript = "/page/held.js";
std::vector<QPointer<QWebEngineUrlRequestJob>> heldScripts;

void replyHeldPage(QWebEngineUrlRequestJob* job, const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  reply(job, "text/html",
        f.readAll().replace("</head>",
                            QByteArray("<script src=\"quizhost://player") + kHeldScript + "\"></script></head>"));
}

// A file name without folders, as the page and the player's files are named.
bool plainName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'));
}

}  // namespace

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

bool SchemeHandler::holdPageBodies = false;

void SchemeHandler::releasePageBodies() {
  holdPageBodies = false;
  std::vector<QPointer<QWebEngineUrlRequestJob>> jobs;
  jobs.swap(heldScripts);
  for (const QPointer<QWebEngineUrlRequestJob>& job : jobs)
    if (job) reply(job, "text/javascript", QByteArray());
}

void SchemeHandler::offer(const QString& key, const QByteArray& bytes) {
  std::erase_if(offered_, [&key](const auto& o) { return o.first == key; });
  offered_.emplace_back(key, bytes);
  qsizetype held = 0;
  for (const auto& o : offered_) held += o.second.size();
  while (held > kOfferedBytes && offered_.size() > 1) {
    held -= offered_.front().second.size();
    offered_.pop_front();
  }
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString host = url.host();
  const QString path = url.path(QUrl::FullyDecoded);
  if (host == QLatin1String("player")) {
    if (path == QLatin1String("/blank.swf")) return reply(job, "application/x-shockwave-flash", kBlankMovie);
    // The page: the program's resources (gui/movie/page/).
    const QString page = path.mid(QStringLiteral("/page/").size());
    if (path == QLatin1String(kHeldScript)) {
      if (!holdPageBodies) return reply(job, "text/javascript", QByteArray());
      heldScripts.emplace_back(job);
      return;
    }
    if (path.startsWith(QLatin1String("/page/")) && plainName(page)) {
      const QString file = QStringLiteral(":/quizhost/movie/page/") + page;
      if (holdPageBodies && page.endsWith(QLatin1String(".html"))) return replyHeldPage(job, file);
      return replyFile(job, file);
    }
    // The player's own files: names without folders.
    const QString name = path.mid(QStringLiteral("/ruffle/").size());
    if (path.startsWith(QLatin1String("/ruffle/")) && plainName(name))
      return replyFile(job, playerDir() + QLatin1Char('/') + name);
  } else if (host == QLatin1String("movie")) {
    std::optional<QString> file = movieFileBelow(dir, path.mid(1));
    if (!file) {
      warn(QStringLiteral("refused movie path %1").arg(path.mid(1)));
      return job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
    const QString key = path + QLatin1Char('?') + url.query();
    if (const auto o = std::find_if(offered_.begin(), offered_.end(), [&key](const auto& o) { return o.first == key; });
        o != offered_.end()) {
      const QByteArray bytes = o->second;
      offered_.erase(o);
      return reply(job, "application/x-shockwave-flash", bytes);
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

}  // namespace movie

// The sandbox of movie paths: below the program directory, links resolved.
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
