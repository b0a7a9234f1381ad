// The Flash player behind every movie control, as the rest of the program sees it: Qt WebEngine
// pages hosting the Ruffle player. The movie layer's parts (gui/movie/), from the bottom up: each
// includes only the headers of those before it, and a part tells those above it what they must
// hear through a callback or a Notice (notice.h) of its own.
//   files       movie files read and checked on the thread pool
//   scheme      the program's URL scheme (quizhost:), the player's files and the sandbox of movie
//               paths
//   engine      the engine and its renderer process: flags, profile, the renderer's memory watch;
//               the pages it runs are its keeper's (Engine::Pages)
//   page/       the page a player runs in (HTML and JavaScript, shipped as resources)
//   web_player  one player page (the MoviePlayer below)
//   page_pool   where a movie's page is lent and taken back (spares, top-up, retirement)
//   next_pages  pages prepared with the intros of the screens shown next
//   voice       the voice of a movie view: its movie's sound through the program's own output
//   view_page   the pages of a movie view: the page shown, kept pages, movies ahead
//   view        a movie control's view, with its page (view_page.h) and its voice (voice.h)
//   settling    what the layer still has to do, asked of all its parts (moviePages,
//               waitForMovieFrames)
// Beneath them all, what every part may use: this header, notice.h, moves.h, start.h, warn.h and
// sound.h (the program's own sound output for movies).
// Pages, the player's own files and the movies are served through the program's own URL scheme,
// never from file: URLs. Web views are costly, so the pool keeps a few idle ones loaded and hands
// them out.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

#include "media/swf.h"

class QWidget;

namespace gui {

// Before QApplication and before any thread: sets the program's environment
// (gui::setProgramEnvironment: the engine's switches among it, sandbox off when running as root, GPU
// off, sound without a user gesture) and registers the URL scheme. Safe to call more than once.
void prepareMoviePlayer();
// The engine's switches and its processes' malloc settings, added to what the environment
// (QTWEBENGINE_CHROMIUM_FLAGS, GLIBC_TUNABLES) already holds; adding them again changes nothing.
void applyEngineEnvironment();
// What applyEngineEnvironment makes of each variable's value as given (empty when unset).
QByteArray engineFlagsWith(const QByteArray& given);
QByteArray mallocTunablesWith(const QByteArray& given);

// Starts the engine and loads a spare player page for the program directory dir, so the first
// movie does not wait for it. Does nothing when the player's files are missing.
void warmMoviePlayer(const QString& dir);

// The player pages open (spare and lent) and how many of them have the player's code running;
// how many pages have been started since the program began, how many movies have been loaded into
// pages (the spares' blank movie not counted), and whether pages are still to start or load (a
// spare's top-up due, movies named ahead not loaded yet, changes of movie controls not followed
// yet).
struct MoviePages {
  std::size_t open = 0, warmed = 0, started = 0, loads = 0;
  bool settling = false;
};
MoviePages moviePages();

// Runs the event loop until every started movie has drawn its first frame, or ms have passed.
// False when the time ran out.
bool waitForMovieFrames(int ms);

// Byte views of QByteArrays for the movie reader (media/swf.h), and its functions over them.
media::ByteView bytesOf(const QByteArray& b);
using media::SwfKind;
SwfKind swfKind(const QByteArray& head);

// The movie with a stop action added to the last frame of its main timeline, so that it stops
// there instead of looping; nullopt when that cannot be done (not a readable SWF, an
// ActionScript 3 movie). The result is an uncompressed SWF.
std::optional<QByteArray> swfStoppingAtEnd(const QByteArray& swf);

// How long a movie played once can be heard at most: its timeline or its longest sound; nullopt
// when that cannot be told (not a readable SWF, ActionScript 3, a sound started with loops).
std::optional<int> swfSoundingMs(const QByteArray& swf);

// The file below the program directory dir that a movie URL path names, or nullopt when the path
// leaves it (a ".." step, an absolute path, a link pointing out) or names no file.
std::optional<QString> movieFileBelow(const QString& dir, const QString& urlPath);

// What a lent page is to the view that holds it, for the budget of kept pages (page_pool.h).
enum class PageUse {
  InSight,       // shows its control's movie
  HiddenPlayer,  // the page of a hidden control: a cue armed, a movie hidden while it plays
  Kept,          // waits beneath for a switch back, or with a movie the screen names ahead
  Prepared,      // holds the movie a screen shown next starts as it shows (next_pages.h)
};

// How a movie is loaded into a player page.
enum class MovieMode {
  Play,   // plays from its first frame
  Still,  // shows its first frame, still and silent, until it is played
  Arm,    // waits before its first frame, nothing drawn or heard: a start is a play
};

// Where a movie whose sound the program plays stands on the sound's clock: running, the moment its
// time 0 is heard (ms since the epoch, the system's clock); held, its time (ms since its first frame).
struct MovieClock {
  bool running = false;
  double ms = 0;
  bool operator==(const MovieClock&) const = default;
};
// One player page, lent to a movie control's view while it shows, sounds or waits for a movie.
class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;
  // The web view: the caller gives it a parent and geometry while it holds the player.
  virtual QWidget* widget() const = 0;
  // Loads the movie at path (below the program directory), from its first frame. loop: else it
  // stops on its last frame, served with a stop action there, or paused by the clock
  // (stopByClock: a movie swfStoppingAtEnd cannot change). stage: the movie's stage colour, shown
  // until its first frame is drawn (invalid: black). muted: the program plays the movie's sound
  // itself (media/sound_out.h), so the player's sound stays silent from the start. served: the
  // movie as it is to be served (MovieFileCheck::served), when it has been read already; empty:
  // the file is read when the player asks for it.
  virtual void load(const QString& path, bool loop, MovieMode mode, bool stopByClock, QColor stage, bool muted,
                    const QByteArray& served) = 0;
  // Plays on from where the movie is (an armed movie: from its first frame), or holds the frame
  // it shows.
  virtual void setPlaying(bool play) = 0;
  // The picture follows the sound's clock (nullopt: the page's own, running while the movie plays):
  // a picture behind it catches up, one ahead of it waits for it.
  virtual void setClock(std::optional<MovieClock> clock) = 0;
  // Whether the page's own sound reaches the hall (a movie whose sound is the player's): a hidden
  // screen's page plays on muted.
  virtual void setHeard(bool heard) = 0;
  // Whether the movie last loaded has drawn its first frame.
  virtual bool drawn() const = 0;
  // The view is brought into sight: a movie that drew while its view was out of sight counts as
  // drawn again (onDrawn) once its frame is seen in the view.
  virtual void reveal() = 0;
  // The view's window is shown again after it was hidden: the movie's frame is looked for again
  // (onDrawn once it is in the view), since the engine may have dropped the hidden page's picture.
  virtual void shownAgain() = 0;
  // Whether the page has hosted enough movies that it should be given back for a fresh one (a page
  // does not give all of its memory back between movies).
  virtual bool worn() const = 0;
  // Called once if the movie last loaded cannot run (the player's message is given), or the page
  // ended under it. Always called from the event loop, never inside the engine's own callbacks.
  std::function<void(const QString&)> onFailed;
  // Called once when the movie last loaded has drawn its first frame (an armed movie: once
  // started). Called from the event loop.
  std::function<void()> onDrawn;
  // For the budget of kept pages: what the page is to its holder now (unset: in sight), and how the
  // holder gives it back (releaseMoviePlayer) when the pool asks for it. Asked from the event loop.
  std::function<PageUse()> use;
  std::function<void()> onAskedBack;
};

namespace movie {
// How far the pages' picture stands ahead of its sound on the display, in ms, as a page last said
// (its drawn and redrawn reports): the lead each page keeps its picture at against its sound's clock
// less the display's own frames, which grows with the engine's frame times on a busy machine;
// kPictureLeadMs until a page has said. A start whose sound waits for its first frame is heard that
// long after the view has the frame (the frame is on the display then), as every later frame's is.
constexpr int kPictureLeadMs = 83, kMostPictureLeadMs = 160;
int pictureLeadMs();
}  // namespace movie

// A player for the program directory dir, or null (with one line on stderr, once) when the
// player's files are missing. Give it back with releaseMoviePlayer.
MoviePlayer* takeMoviePlayer(const QString& dir);
void releaseMoviePlayer(MoviePlayer* p);

}  // namespace gui
