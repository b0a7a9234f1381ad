// The program's own URL scheme, through which the player pages get everything they load:
// quizhost://player/page/... (the page, from the program's resources), quizhost://player/ruffle/...
// (the player's files, installed beside the program: playerDir), quizhost://movie/<path> (a movie below the
// program directory, never above it: movieFileBelow in gui/movie/player.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>
#include <deque>
#include <utility>

namespace gui::movie {

inline const QByteArray kScheme = "quizhost";
// The page a player runs in.
inline const char* const kPageUrl = "quizhost://player/page/player.html";
// The smallest movie (a black stage, one frame), loaded by a spare page so that the player's code
// is compiled before the first real movie needs it.
inline const char* const kBlankMovieUrl = "quizhost://player/blank.swf";

// The player's files (share/quizhost/ruffle/), or empty when they are missing.
QString playerDir();

class SchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  // The program directory, below which movies are served.
  QString dir;

  // A movie read already, served from memory when the player asks for it (once), so that the
  // start does not wait for the file to be read again on a busy thread pool. Key: the URL's path
  // and query. The oldest go while they hold more than kOfferedBytes.
  void offer(const QString& key, const QByteArray& bytes);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // For tests, to hold a page between its head and its body (the head's scripts have run, the
  // body is not there yet) rather than hope for a slow machine: while holdPageBodies is set, a
  // player page's head ends with one more script, answered only by releasePageBodies.
  static bool holdPageBodies;
  static void releasePageBodies();

 private:
  static constexpr qsizetype kOfferedBytes = 64 * 1024 * 1024;
  std::deque<std::pair<QString, QByteArray>> offered_;
};

}  // namespace gui::movie
