#include "gui/movie/sound.h"

#include <QtGlobal>
#include <cstdio>
#include <memory>

#include "media/sound_out.h"

namespace gui::movie {

namespace {

void sayNoServer(const std::string& why) {
  std::fprintf(stderr, "quizhost: no sound server (%s); movies play their own sound\n", why.c_str());
}

// Made once, on the first call; the connection is made (and made again) on its own thread.
const std::unique_ptr<media::SoundOut>& output() {
  static const std::unique_ptr<media::SoundOut> out = []() -> std::unique_ptr<media::SoundOut> {
    if (qEnvironmentVariableIntValue("QUIZHOST_PLAYER_SOUND") == 1) return nullptr;
    std::string why;
    std::unique_ptr<media::SoundOut> o = media::SoundOut::open("quizhost", &why);
    if (!o) sayNoServer(why);
    return o;
  }();
  return out;
}

}  // namespace

void openMovieSound() { output(); }

media::SoundOut* movieSoundOut() {
  const std::unique_ptr<media::SoundOut>& out = output();
  if (!out) return nullptr;
  // Once the server has been found its voices are the movies' sound, also while the connection
  // is made again (they move to the new one).
  if (out->found()) return out.get();
  // Said once, when the first attempt has found no server; it is tried again all the same.
  static bool said = false;
  if (!said) {
    const std::string why = out->problem();
    if (!why.empty()) {
      said = true;
      sayNoServer(why);
    }
  }
  return nullptr;
}

}  // namespace gui::movie
