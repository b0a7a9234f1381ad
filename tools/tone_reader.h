// Reading test tones back from a recording: where a sine of a given pitch sounds, and for how long.
//
// Each tone's amplitude is measured by demodulating at its frequency over a 40 ms Hann window every
// 5 ms. A tone is on while it is above -40 dBFS and 10 dB above the level 50 Hz to either side (so
// the spread of a click or of a neighbour cut off does not count); runs closer than 40 ms are
// joined, runs shorter than 30 ms dropped, and each run's edges are where the amplitude crosses
// half of its median (for a symmetric window, the true edge of the tone, to about a millisecond).
// Tones of one recording should lie 100 Hz apart or more.
#pragma once

#include <string>
#include <vector>

namespace tones {

struct Segment {
  double on = 0, off = 0;  // seconds into the recording
  double dbfs = 0;         // its median level; 0 dBFS is a full-scale sine
};

// A 16-bit PCM WAV file, channels mixed to one; a recording whose size was never filled in (its
// recorder was stopped hard) is read to the end of the file. False when it is not such a file.
bool readWav(const std::string& file, int& rate, std::vector<float>& samples);

// Every run of a sine of `hz` in the samples, in time order.
std::vector<Segment> segments(const std::vector<float>& samples, int rate, double hz);

}  // namespace tones
