#include "platform/mixer.h"

#include <alsa/asoundlib.h>

#include <string>

namespace platform {

namespace {

// ALSA reports every failed open on stderr; a machine without a sound card is a normal case for
// this program (the caller shows its own message), so the library stays quiet while we probe.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool soundCardPresent() {
  int card = -1;
  // The search starts before the first card at -1, and ALSA leaves -1 when it finds none, so
  // success alone proves nothing; card 0 counts.
  return snd_card_next(&card) == 0 && card >= 0;
}

namespace {

class AlsaMixer : public MixerBackend {
 public:
  ~AlsaMixer() override { close(); }

  bool open(int device) override {
    close();
    if (device < 0) return false;
    // Device 0 goes through ALSA's configured default, while 1 names the hardware directly as
    // "hw:1".
    const std::string card = device == 0 ? "default" : "hw:" + std::to_string(device);
    // The handler is global to the library, so it is replaced only around the probe; null brings
    // back ALSA's own.
    snd_lib_error_set_handler(quietAlsaError);
    bool ok = openCard(card);
    snd_lib_error_set_handler(nullptr);
    if (!ok) {
      // A failure after the handle was made leaves it set; closing here frees it and keeps
      // isOpen() false.
      close();
      return false;
    }
    // Either line may be missing without failing the open; its calls then return false while the
    // other line works.
    speaker_ = findElement("Master", true);
    microphone_ = findElement("Capture", false);
    return true;
  }

  void close() override {
    // The null check makes repeated closes harmless, which open() and the destructor rely on.
    if (handle_) snd_mixer_close(handle_);
    handle_ = nullptr;
    speaker_ = microphone_ = nullptr;
  }

  bool isOpen() const override { return handle_ != nullptr; }

  bool bounds(MixerLine line, long& min, long& max) override {
    snd_mixer_elem_t* e = element(line);
    if (!e) return false;
    int rc = line == MixerLine::Speaker ? snd_mixer_selem_get_playback_volume_range(e, &min, &max)
                                        : snd_mixer_selem_get_capture_volume_range(e, &min, &max);
    return rc == 0;
  }

  // Sets every channel of the line, so a stereo control keeps its balance centred.
  bool setVolume(MixerLine line, long value) override {
    snd_mixer_elem_t* e = element(line);
    if (!e) return false;
    int rc = line == MixerLine::Speaker ? snd_mixer_selem_set_playback_volume_all(e, value)
                                        : snd_mixer_selem_set_capture_volume_all(e, value);
    return rc == 0;
  }

  // The first channel's volume (front left, which is also the mono channel).
  bool volume(MixerLine line, long& value) override {
    snd_mixer_elem_t* e = element(line);
    if (!e) return false;
    snd_mixer_handle_events(handle_);  // take in changes made by other programs
    int rc = line == MixerLine::Speaker ? snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &value)
                                        : snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &value);
    return rc == 0;
  }

 private:
  bool openCard(const std::string& card) {
    if (snd_mixer_open(&handle_, 0) < 0) {
      handle_ = nullptr;
      return false;
    }
    // The order matters: loading fills the mixer from the attached card using the registered
    // simple element class.
    return snd_mixer_attach(handle_, card.c_str()) >= 0 && snd_mixer_selem_register(handle_, nullptr, nullptr) >= 0 &&
           snd_mixer_load(handle_) >= 0;
  }

  snd_mixer_elem_t* element(MixerLine line) const {
    // Null covers both a closed mixer and a missing line, so callers need one check.
    if (!handle_) return nullptr;
    return line == MixerLine::Speaker ? speaker_ : microphone_;
  }

  // The element of that name, else the first element with a volume in that direction.
  snd_mixer_elem_t* findElement(const char* name, bool playback) const {
    auto hasVolume = [playback](snd_mixer_elem_t* e) {
      return snd_mixer_selem_is_active(e) &&
             (playback ? snd_mixer_selem_has_playback_volume(e) : snd_mixer_selem_has_capture_volume(e));
    };
    snd_mixer_selem_id_t* sid = nullptr;
    // Allocated on this function's stack: nothing to free, and not to be kept after returning.
    snd_mixer_selem_id_alloca(&sid);
    snd_mixer_selem_id_set_index(sid, 0);
    snd_mixer_selem_id_set_name(sid, name);
    // A "Master" with only a mute switch fails hasVolume, so the search goes on to, say, a "PCM"
    // element with a playback volume.
    if (snd_mixer_elem_t* e = snd_mixer_find_selem(handle_, sid); e && hasVolume(e)) return e;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(handle_); e; e = snd_mixer_elem_next(e))
      if (hasVolume(e)) return e;
    return nullptr;
  }

  snd_mixer_t* handle_ = nullptr;
  snd_mixer_elem_t* speaker_ = nullptr;
  snd_mixer_elem_t* microphone_ = nullptr;
};

}  // namespace

std::unique_ptr<MixerBackend> makeAlsaMixer() { return std::make_unique<AlsaMixer>(); }

// ---- FakeMixer ------------------------------------------------------------------------------

bool FakeMixer::open(int) {
  opened = present;
  return opened;
}

void FakeMixer::close() {
  // Only a close that ends an open mixer counts: closing twice adds one.
  if (opened) ++closes;
  opened = false;
}

bool FakeMixer::bounds(MixerLine line, long& min, long& max) {
  if (!opened || !(line == MixerLine::Speaker ? hasSpeaker : hasMicrophone)) return false;
  min = minValue;
  max = maxValue;
  return true;
}

bool FakeMixer::setVolume(MixerLine line, long value) {
  if (!opened || !(line == MixerLine::Speaker ? hasSpeaker : hasMicrophone)) return false;
  // Only accepted writes are recorded, and values are not clamped: 70000 reads back as 70000
  // despite a maximum of 65535.
  writes.emplace_back(line, value);
  (line == MixerLine::Speaker ? speaker : microphone) = value;
  return true;
}

bool FakeMixer::volume(MixerLine line, long& value) {
  if (!opened || !(line == MixerLine::Speaker ? hasSpeaker : hasMicrophone)) return false;
  value = line == MixerLine::Speaker ? speaker : microphone;
  return true;
}

}  // namespace platform
