// The sound mixer behind the speaker and microphone volume: an interface the volume code uses,
// with an ALSA implementation and a scriptable fake for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MixerLine { Speaker, Microphone };

class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  // Opens mixer device N (0 = the default card). False when there is no card or no mixer.
  virtual bool open(int device) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Bounds of a line's volume control; false when the line or its control is missing.
  virtual bool bounds(MixerLine line, long& min, long& max) = 0;
  virtual bool setVolume(MixerLine line, long value) = 0;
  virtual bool volume(MixerLine line, long& value) = 0;
};

// Whether ALSA lists a sound card (without a sound server, a card is the only way the web
// engine's own sound reaches the hall).
bool soundCardPresent();

// ALSA simple mixer: the speaker is the card's master playback volume, the microphone its
// capture volume.
std::unique_ptr<MixerBackend> makeAlsaMixer();

// Test double: configurable lines and bounds, records every write.
class FakeMixer : public MixerBackend {
 public:
  bool present = true;  // open() fails when false
  bool hasSpeaker = true;
  bool hasMicrophone = true;
  long minValue = 0, maxValue = 65535;
  std::vector<std::pair<MixerLine, long>> writes;
  long speaker = 0, microphone = 0;
  bool opened = false;
  int closes = 0;

  bool open(int device) override;
  void close() override;
  bool isOpen() const override { return opened; }
  bool bounds(MixerLine line, long& min, long& max) override;
  bool setVolume(MixerLine line, long value) override;
  bool volume(MixerLine line, long& value) override;
};

}  // namespace platform
