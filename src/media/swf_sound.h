// A movie's sound rendered ahead of its start, so that the program can play it itself: the
// movie's sound tags (sounds started on the main timeline, a stream sound) decoded and mixed into
// one track, as the timeline sounds when it plays once from its first frame. A cue played from
// such a track starts the moment it is asked for and cannot be cut by a busy Flash player; what
// the track cannot hold (sounds played by scripts or inside sprites, codecs not read here) is left
// to the player. Plain C++: no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/swf.h"

namespace media {

// The track's rate: the highest a movie's sound can have.
inline constexpr int kTrackRate = 44100;
// The longest track rendered (hostile loop counts and lengths end in the player instead).
inline constexpr int kMaxTrackSeconds = 120;

struct SoundTrack {
  // Interleaved left/right 16-bit samples at kTrackRate: everything the movie sounds when its
  // timeline plays once from its first frame, each sound from its frame's time, mixed.
  std::vector<std::int16_t> samples;
  // Where a looping movie starts over, in sample frames (its frame count at its frame rate). A
  // sound that lasts longer overlaps the next pass. 0: the timeline stops (a stop action) and the
  // movie never starts over.
  std::size_t loopFrames = 0;
  std::size_t frames() const { return samples.size() / 2; }
};

enum class SoundKind {
  Silent,  // the movie makes no sound
  Track,   // all of its sound is in the track
  Player,  // it makes sound only the Flash player can make
};

struct MovieSound {
  SoundKind kind = SoundKind::Silent;
  std::shared_ptr<const SoundTrack> track;  // with Track
  std::string why;                          // with Player: what the track cannot hold (for the log)
};

// What rendering a movie's sound went through, counted: the tags read (each pass over the tags
// counts them again) and the voices looked at (by the starts that stop or skip a sound's voices,
// and by each block of the mix). Both grow with what the movie holds, never with its tags times
// its sounds.
struct SoundWork {
  std::size_t tagsRead = 0;
  std::size_t voicesLooked = 0;
};

// The movie's sound. Never throws; damaged sound data makes the movie's sound the player's. With
// `work`, what it took is added to it.
MovieSound movieSound(const Swf& swf, SoundWork* work = nullptr);

}  // namespace media
