// The program's own sound output for movies (media/sound_out.h): one connection to the sound
// server for the whole program, made on its own thread and made again whenever the server goes
// away or was not there yet.
#pragma once

#include <functional>

class QObject;

namespace media {
class SoundOut;
}

namespace gui::movie {

// Starts connecting (at once, off the GUI thread), so that the server is found before the first
// movie needs it. movieSoundOut() does the same on its first call.
void openMovieSound();

// The sound output, or null while there is none: no server found yet (said once on stderr) on a
// machine with a sound card, or QUIZHOST_PLAYER_SOUND=1. Movies then keep their own sound, played
// by the Flash player. Once a server has been found the output is given also while its connection
// is being made again: the voices move to the new connection as it comes up. On a machine without
// a sound card (QUIZHOST_SOUND_CARD=0 takes one to be missing, 1 to be there) the output is given
// from the start, found or not: the player's sound could reach nobody, and the voices wait silent
// for a server.
media::SoundOut* movieSoundOut();

// f runs once, on the GUI thread from the event loop, when the first sound server is found (soon
// after the call when it has been found already), unless context has gone by then. For the GUI
// thread, with the application made.
void whenMovieSoundFound(QObject* context, std::function<void()> f);

}  // namespace gui::movie
