/*
 * Connects to the sound server on the first call and keeps that result, null included, so a failed
 * connection is not tried again.
 */
#include "gui/movie_sound.h"

#include <QtGlobal>
#include <cstdio>
#include <memory>

#include "media/sound_out.h"

namespace gui {

media::SoundOut* movieSoundOut() {
  static const std::unique_ptr<media::SoundOut> out = []() -> std::unique_ptr<media::SoundOut> {
    if (qEnvironmentVariableIntValue("QUIZHOST_PLAYER_SOUND") == 1) return nullptr;
    std::string why;
    std::unique_ptr<media::SoundOut> o = media::SoundOut::connect("quizhost", &why);
    if (!o) std::fprintf(stderr, "quizhost: no sound server (%s); movies play their own sound\n", why.c_str());
    return o;
  }();
  // Asked anew on each call: a connection that was made still gives null whenever ok() is false.
  return out && out->ok() ? out.get() : nullptr;
}

}  // namespace gui
