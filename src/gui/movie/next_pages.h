// Pages prepared for the movies the screens shown next start as they show (their intros). A
// screen's load and show are one event, so a movie it starts as it shows could only load its page
// after the show (half a second and more before its first frame). While a screen is shown, the
// intros of the screens it most likely leads to (rt::Screen::screensNext) are checked and loaded
// into pages of the pool, out of sight, set aside in the window in front (a page there draws, a
// hidden one does not): still, on their first frame drawn and silent, when the program makes their
// sound (its voice starts it); else armed, before their first frame, so that the player's own
// sound of it is heard as it plays. The view that then starts the same movie takes the check and
// the page: its first frame is in sight as soon as the page is in place, and the start only a play.
//
// At most caches::kPreparedPages, counted among the kept pages (page_pool.h: kept pages of a
// hidden screen, asked back early). Prepared once the screen's own movies have drawn their first
// frames, one at a time. Those the screen shown next does not name again are given back a few
// seconds after it shows, when its views have had their chance to take them. A page the screen
// shown takes for a start of its own (a backdrop it shares with the screen it leads to) is
// prepared again for as long as that movie is named.
//
// A prepared page's life is two facts, not a table of its own: its file being checked
// (`checking`), then a page holding it (`player`; neither: nothing to prepare, kept so that the
// movie is not tried again). A page is taken only once the check is over, so the two cannot
// contradict each other; whether the page is ready is its own state (WebPlayer::State), read when
// asked (NextPages::ready) rather than copied here late. `wanted`, `still` and `muted` are not
// stages.
#pragma once

#include <QSize>
#include <QString>

class QWidget;
#include <string>
#include <vector>

namespace gui {

struct MovieFileCheck;
class MoviePlayer;

// A movie to prepare: a full path, whether its control loops it, and whether it plays on the intro
// panel the rounds share (else at a size of its own: a backdrop).
struct NextMovie {
  std::string movie;
  bool loop = false;
  bool onIntroPanel = true;
  bool operator==(const NextMovie&) const = default;
};

// The screen shown now leads to screens that start these movies (likeliest first), for the
// program directory dir; host: the window in front, where the pages wait set aside.
void prepareNextMovies(const QString& dir, const std::vector<NextMovie>& movies, QWidget* host);

namespace movie {

// The check of a prepared movie's file (a full path), or null.
const MovieFileCheck* preparedCheck(const QString& file, bool loop);
// The page prepared with the movie (a full path), loaded muted or not as asked, ready (still: on
// its first frame; else armed); null when there is none. The caller holds it as a lent page
// (releaseMoviePlayer gives it back). place: the size the movie is shown at, which pages prepared
// later take from the start.
MoviePlayer* takePrepared(const QString& file, bool loop, bool muted, QSize place, bool* still);
// A screen's intro (a full path) is shown at the size place, from a prepared page or not: pages
// prepared from now on are loaded at that size (the rounds' intros share one panel).
void introShownAt(const QString& file, QSize place);
// Whether a page prepared with the movie is ready to be taken (as takePrepared asks, muted or not).
bool preparedReady(const QString& file, bool loop, bool muted);
// A window goes: prepared pages set aside in it leave it first.
void preparedHostGoes(QWidget* window);
// Pages prepared or being prepared.
std::size_t preparedPages();

}  // namespace movie

}  // namespace gui
