#include "media/swf_sound.h"

namespace media {

MovieSound movieSound(const Swf&) {
  MovieSound s;
  s.kind = SoundKind::Player;
  s.why = "sound is not read yet";
  return s;
}

}  // namespace media
