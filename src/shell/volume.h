// clsVolume: the speaker and microphone volume of the sound mixer (device 0, the default card),
// as the opening-titles screen's volume slider uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/mixer.h"

namespace rt {
class App;
}

namespace shell {

// Where the volume wrapper gets its mixer from. The program leaves it at the ALSA mixer; tests put
// in a fake one. An empty factory restores the ALSA mixer.
using MixerFactory = std::function<std::unique_ptr<platform::MixerBackend>()>;
void setMixerFactory(MixerFactory factory);
std::unique_ptr<platform::MixerBackend> makeMixer();

class clsVolume {
 public:
  // The result code of an open that found no usable mixer.
  static constexpr int32_t kNoMixer = 1;

  // The app shows the message box when the mixer cannot be opened.
  clsVolume(rt::App& app, std::unique_ptr<platform::MixerBackend> mixer);
  ~clsVolume();
  clsVolume(const clsVolume&) = delete;
  clsVolume& operator=(const clsVolume&) = delete;

  // Opens mixer device 0 and finds the speaker and the microphone volume controls. Without a
  // usable mixer it shows "Could not open the mixer." and leaves every bound at 0.
  void meOpenMixer();
  // 0 when the mixer is open, else kNoMixer.
  int32_t prMixerErr() const { return mixerErr_; }

  // Bounds of the speaker volume control as the mixer reports them; 0 until found.
  int32_t prSpeakerMinVolume() const { return speaker_.min; }
  int32_t prSpeakerMaxVolume() const { return speaker_.max; }
  // Remembers the value and writes it to the speaker control (a failed write is ignored).
  void prSpeakerVolume(int32_t value);
  // The last value written; 0 until then.
  int32_t prSpeakerVolume() const { return speakerVolume_; }

  int32_t prMicMinVolume() const { return mic_.min; }
  int32_t prMicMaxVolume() const { return mic_.max; }
  void prMicVolume(int32_t value);
  int32_t prMicVolume() const { return micVolume_; }

  // Lets go of the mixer (the screen that owns the wrapper does this as it unloads).
  void close();

 private:
  struct VolumeControl {
    bool found = false;
    int32_t min = 0, max = 0;
  };
  bool lookUpVolumeControl(platform::MixerLine line, VolumeControl& control);
  bool writeVolumeValue(platform::MixerLine line, const VolumeControl& control, int32_t value);

  rt::App& app_;
  std::unique_ptr<platform::MixerBackend> mixer_;
  int32_t mixerErr_ = 0;
  VolumeControl speaker_, mic_;
  int32_t speakerVolume_ = 0, micVolume_ = 0;
};

}  // namespace shell
