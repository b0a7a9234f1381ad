// The program's own sound output for movies (media/sound_out.h): one connection to the sound
// server for the whole program, made when the first movie needs it.
#pragma once

namespace media {
class SoundOut;
}

namespace gui {

// The sound output, or null when there is none (no sound server, or QUIZHOST_PLAYER_SOUND=1):
// movies then keep their own sound, played by the Flash player. Said once on stderr.
media::SoundOut* movieSoundOut();

}  // namespace gui
