/*
 * Reads Flash movie files within a size limit, parses them, and turns the results into Qt types
 * for the player. A check runs checkMovieFile on a worker thread, and MovieFileChecker hands its
 * result to a callback through a future watcher. All checkers share one count of checks under way,
 * raised and lowered on the GUI thread, and a notice is told when a check ends or is cancelled.
 * Stage colours take a shorter path: only the file's head is read, and the answer is kept under
 * the file's identity.
 */
#include "gui/movie/files.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include "gui/caches.h"
#include "gui/look.h"
#include "gui/movie/player.h"
#include "media/swf.h"

namespace gui {

namespace {

int checking = 0;  // checks under way (GUI thread only)

// The file read within the size limit and checked as a movie; or why not.
media::SwfRead readMovie(const QString& file, media::Bytes* bytes = nullptr) {
  media::FileRead f = media::readFileUpTo(file.toStdString());
  // On a failed read the caller's bytes stay untouched and only the problem is returned.
  if (!f) return {std::nullopt, f.problem};
  media::SwfRead r = media::readSwf(*f.bytes);
  if (bytes) *bytes = std::move(*f.bytes);
  return r;
}

// This QByteArray constructor copies, so the result outlives the buffer it was made from.
QByteArray byteArrayOf(const media::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

std::optional<QColor> movieStageColour(const QString& dir, const QString& file) {
  const std::optional<QString> below = movieFileBelow(dir, QDir(dir).relativeFilePath(file));
  if (!below) return std::nullopt;
  const std::string path = below->toStdString();
  const QString identity = fileIdentity(path);
  if (identity.isEmpty()) return std::nullopt;
  static caches::Table<QString, std::optional<QColor>, caches::kStageColours> kept;
  if (const std::optional<QColor>* c = kept.find(identity)) return *c;
  const std::optional<std::uint32_t> rgb = media::swfStageColourInHead(media::readFileHead(path));
  // A missing colour is kept too, so such a file is not read again while unchanged. QColor(QRgb)
  // ignores the alpha byte: 0x00FF8000 gives an opaque 255, 128, 0.
  return kept.keep(identity, rgb ? std::optional(QColor(QRgb(*rgb))) : std::nullopt);
}

MovieFileCheck checkMovieFile(const QString& file, bool once) {
  media::Bytes bytes;
  const media::SwfRead r = readMovie(file, &bytes);
  MovieFileCheck m;
  if (!r) {
    m.problem = QString::fromStdString(r.problem);
    return m;
  }
  const media::Swf& swf = *r.swf;
  // The stopping copy is made only when it is served: a long movie is not copied for nothing.
  m.stopsAtEnd = media::swfCanStopAtEnd(swf);
  const std::optional<media::Bytes> stopping = once ? media::swfStoppingAtEnd(swf) : std::nullopt;
  m.served = byteArrayOf(stopping ? *stopping : bytes);
  m.soundingMs = media::swfSoundingMs(swf);
  if (swf.stageColour) m.stageColour = QColor(QRgb(*swf.stageColour));
  m.frames = swf.frames;
  m.fps = swf.fps;
  m.actionScript3 = swf.actionScript3;
  media::MovieSound sound = media::movieSound(swf);
  // A sound classed as a track but carrying none is left to the player; kind and track are both
  // tested before the track is moved out below.
  m.soundKind = sound.kind == media::SoundKind::Track && !sound.track ? media::SoundKind::Player : sound.kind;
  m.track = std::move(sound.track);
  return m;
}

ServedMovie readMovieToServe(const QString& file, bool once) {
  media::Bytes bytes;
  const media::SwfRead r = readMovie(file, &bytes);
  if (!r) return {QByteArray(), QString::fromStdString(r.problem)};
  // When no stopping copy can be made, the file's own bytes are served.
  if (once)
    if (std::optional<media::Bytes> stopping = media::swfStoppingAtEnd(*r.swf)) bytes = std::move(*stopping);
  return {byteArrayOf(bytes), QString()};
}

MovieFileChecker::MovieFileChecker() {
  QObject::connect(&watch_, &QFutureWatcher<MovieFileCheck>::finished, &watch_, [this] {
    // A finished signal may still arrive after cancel() or a restart; without a callback or a
    // ready result there is nothing to deliver.
    if (!busy_ || !done_ || !watch_.future().isResultReadyAt(0)) return;
    busy_ = false;
    --checking;
    movieFileChecksOver().tell();  // heard from the event loop, after done
    // Moved out and cleared first, so the callback may call start() again without its new callback
    // being wiped.
    auto done = std::move(done_);
    done_ = nullptr;
    done(watch_.result());
  });
}

void MovieFileChecker::start(const QString& file, bool once, std::function<void(const MovieFileCheck&)> done) {
  // A restart while busy is still one check: the count stays, and the earlier callback is dropped
  // uncalled.
  if (!busy_) ++checking;
  busy_ = true;
  done_ = std::move(done);
  // A new future: the watcher forgets the one before (its result is never delivered).
  watch_.setFuture(QtConcurrent::run([file, once] { return checkMovieFile(file, once); }));
}

void MovieFileChecker::cancel() {
  if (!busy_) return;
  busy_ = false;
  --checking;
  movieFileChecksOver().tell();
  done_ = nullptr;
  // The worker's run cannot be stopped; it finishes unheard, as the watcher now holds an empty
  // future.
  watch_.setFuture(QFuture<MovieFileCheck>());
}

int movieFilesBeingChecked() { return checking; }

movie::Notice& movieFileChecksOver() {
  static movie::Notice* notice = new movie::Notice;  // as long as the program
  return *notice;
}

// Adapters to the Qt-free movie reader (media/swf.h).
media::ByteView bytesOf(const QByteArray& b) {
  // Points into the array without copying, so the array must outlive the view.
  return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

SwfKind swfKind(const QByteArray& head) { return media::swfKind(bytesOf(head)); }

// Empty both when the data does not parse and when no stopping copy can be made.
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

}  // namespace gui
