// The view of a movie control: its movie shown and heard through a player page lent by the pool
// (gui/movie/page_pool.h) and held by the view's page part (gui/movie/view_page.h), or its voice
// (gui/movie/voice.h); the movie's stage colour painted while the movie is on its way, and a quiet
// panel with the movie's name only where nothing can be played.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/control_views.h"

namespace gui {

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent);

// Whether the movie view whose widget this is last told its player to play (a start that reached
// it, not yet followed by a stop), whether or not the movie could be played.
bool movieViewPlays(const QWidget* w);
// Whether the movie view whose widget this is sounds its movie through the program's own voice
// right now (not while the voice waits for the movie's first frame, nor while its screen is hidden).
bool movieViewSounds(const QWidget* w);
// Whether the movie view whose widget this is holds a voice of the movie (a file's path) ready to
// start: its own, or one kept armed for a movie it held before or will be given.
bool movieViewHasVoice(const QWidget* w, const std::string& movie);
// Where the sound of the movie view whose widget this is stands now on its voice's clock, in ms
// since the movie's first frame (a looping movie counts on across its passes); nullopt while no
// voice plays it or is paused.
std::optional<double> movieViewSoundAt(const QWidget* w);

namespace movie {
// Views with changes of their control still to follow: posted to the event loop, or held until
// their screen's window, shown, is in sight.
int viewsWithChangesDue();
class Notice;
// Told when a view has followed its control's changes (viewsWithChangesDue went down).
Notice& viewChangesFollowed();
// A window shown that is not in sight (its first paint) within this is followed all the same: the
// time the GUI gives a window to arrive before the one it replaces goes. Tests that hold a
// window's first paint lengthen it, so that their hold, not the machine's speed, decides.
constexpr int kWindowArrivalMs = 500;
extern int windowArrivalMs;
// How long a screen's intro whose page holds it ready (a prepared intro) is kept silent for its
// first frame, from its screen's show (a cue's wait is ViewVoice::kPictureWaitMs): its page takes
// the intro panel's place as the screen shows and draws there within a few frames, later on a busy
// machine, where the intro is still heard within this of the show and its picture follows. Tests
// that hold that frame lengthen it.
constexpr int kIntroPictureWaitMs = 300;
extern int introPictureWaitMs;
// How long a movie in sight that its page must load afresh (no page holds it, none was prepared
// with it: an intro its screen was opened for from where nothing named it, a risk screen's backdrop
// at a stake switch that loads the screen, an overlay started again while it shows) is kept silent
// for its first frame, from the control's change. Such a page draws 250-600 ms after the change on
// idle cores, so the sound waits and the hall sees the movie from its first frame with it, rather
// than its picture joining the sound hundreds of milliseconds on. A movie that starts with its
// screen waits kFreshIntroPictureWaitMs at most: a page that comes within 300 ms of the show is
// heard within 300 ms, a later one with its first frame, and one later than the bound (seldom idle:
// its first frame then follows within about 100 ms) or a busy machine's hears the sound at the
// bound, the picture joining it where its clock is. One started by a click waits
// kFreshPictureWaitMs at most, so that a judgement is heard within 300 ms of its click whatever its
// picture does. Tests that hold that frame lengthen them.
constexpr int kFreshPictureWaitMs = 300;
constexpr int kFreshIntroPictureWaitMs = 500;
extern int freshPictureWaitMs, freshIntroPictureWaitMs;
}  // namespace movie

}  // namespace gui
