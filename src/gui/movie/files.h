// Movie files read and checked on the thread pool: a file may be large or damaged, and the GUI
// thread never waits for the disk or for a whole movie to uncompress. The work itself is
// media/swf.h. Only a movie's stage colour is read on the GUI thread, from the file's first bytes.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFutureWatcher>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "gui/movie/notice.h"
#include "media/swf_sound.h"

namespace gui {

// What a movie control needs to know of its file before it plays it.
struct MovieFileCheck {
  QString problem;                // why it cannot be played (for the log line); empty when it can
  bool stopsAtEnd = false;        // it can be served stopping on its last frame (swfStoppingAtEnd)
  std::optional<int> soundingMs;  // swfSoundingMs
  // From the movie's header and tags: what the player may show before its first frame, and
  // whether its own actions can be changed (not in ActionScript 3).
  std::optional<QColor> stageColour;
  int frames = 0;
  double fps = 0;
  bool actionScript3 = false;
  // Its sound (media::movieSound), rendered here so that the program can play it itself: Track
  // with the track, Silent, or Player (only the Flash player can make it).
  media::SoundKind soundKind = media::SoundKind::Player;
  std::shared_ptr<const media::SoundTrack> track;
  // The movie as the player is to be served it (readMovieToServe), so that the player need not
  // wait for the file to be read again.
  QByteArray served;
};

// The stage colour the first bytes of a movie file below the program directory dir set
// (media::swfStageColourInHead), so that the movie's place shows it from the first frame it is in
// sight, before the file's check is back: one short read on the calling thread, once per file as
// it is now (kept in a table, caches.h). nullopt for a file outside dir, missing, or whose head
// does not tell.
std::optional<QColor> movieStageColour(const QString& dir, const QString& file);

// Reads and checks the movie file (a full path) on the calling thread; once: it is to be served
// stopping on its last frame.
MovieFileCheck checkMovieFile(const QString& file, bool once = false);

// A movie as served to the player: the file's bytes, or with once the movie stopping on its last
// frame; empty with a problem when the file is no readable movie. On the calling thread.
struct ServedMovie {
  QByteArray bytes;
  QString problem;
};
ServedMovie readMovieToServe(const QString& file, bool once);

// One view's check of its movie file on the thread pool. done runs on the GUI thread, unless the
// check is cancelled, replaced by another or destroyed first. While any check is under way
// waitForMovieFrames keeps waiting (movieFilesBeingChecked), and looks again as one is over
// (movieFileChecksOver, told after done has run).
class MovieFileChecker {
 public:
  MovieFileChecker();
  ~MovieFileChecker() { cancel(); }
  MovieFileChecker(const MovieFileChecker&) = delete;
  MovieFileChecker& operator=(const MovieFileChecker&) = delete;
  void start(const QString& file, bool once, std::function<void(const MovieFileCheck&)> done);
  void cancel();
  bool busy() const { return busy_; }

 private:
  QFutureWatcher<MovieFileCheck> watch_;
  std::function<void(const MovieFileCheck&)> done_;
  bool busy_ = false;
};
int movieFilesBeingChecked();
movie::Notice& movieFileChecksOver();

}  // namespace gui
