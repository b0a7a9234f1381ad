/*
 * Controls speaker and microphone volume through a mixer backend that clsVolume owns.
 * meOpenMixer() has to come first, because it finds the controls and their bounds; a value set
 * before that is remembered but does not reach the mixer. makeMixer() supplies the backend, either
 * from an installed factory or from ALSA.
 */
#include "shell/volume.h"

#include <algorithm>
#include <limits>

#include "runtime/app.h"

namespace shell {

namespace {

MixerFactory& factorySlot() {
  // Built on first use, so a factory can be installed at any point, even during static
  // initialisation.
  static MixerFactory factory;
  return factory;
}

// The mixer speaks long; the wrapper keeps 32-bit values, saturated at the ends.
int32_t to32(long v) {
  // With a 64-bit long, 3000000000 becomes 2147483647 instead of wrapping to a negative number.
  return static_cast<int32_t>(
      std::clamp<long>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void setMixerFactory(MixerFactory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<platform::MixerBackend> makeMixer() {
  if (factorySlot()) return factorySlot()();
  return platform::makeAlsaMixer();
}

clsVolume::clsVolume(rt::App& app, std::unique_ptr<platform::MixerBackend> mixer)
    : app_(app), mixer_(std::move(mixer)) {}

// Harmless after an earlier close(), which acts only on an open mixer.
clsVolume::~clsVolume() { close(); }

void clsVolume::meOpenMixer() {
  mixerErr_ = mixer_ && mixer_->open(0) ? 0 : kNoMixer;
  if (mixerErr_ != 0) {
    app_.messageBox("Volume Control", "Could not open the mixer.", rt::MessageIcon::Critical);
    return;
  }
  lookUpVolumeControl(platform::MixerLine::Speaker, speaker_);
  lookUpVolumeControl(platform::MixerLine::Microphone, mic_);
}

// A line without a volume control leaves its bounds at 0.
bool clsVolume::lookUpVolumeControl(platform::MixerLine line, VolumeControl& control) {
  long min = 0, max = 0;
  if (!mixer_ || !mixer_->isOpen() || !mixer_->bounds(line, min, max)) return false;
  control.found = true;
  control.min = to32(min);
  control.max = to32(max);
  return true;
}

bool clsVolume::writeVolumeValue(platform::MixerLine line, const VolumeControl& control, int32_t value) {
  // The value is passed on as given, without being held to the control's bounds.
  if (!control.found || !mixer_ || !mixer_->isOpen()) return false;
  return mixer_->setVolume(line, value);
}

void clsVolume::prSpeakerVolume(int32_t value) {
  speakerVolume_ = value;
  writeVolumeValue(platform::MixerLine::Speaker, speaker_, value);
}

void clsVolume::prMicVolume(int32_t value) {
  micVolume_ = value;
  writeVolumeValue(platform::MixerLine::Microphone, mic_, value);
}

void clsVolume::close() {
  if (mixer_ && mixer_->isOpen()) mixer_->close();
}

}  // namespace shell
