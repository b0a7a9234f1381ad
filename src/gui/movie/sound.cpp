#include "gui/movie/sound.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "media/sound_out.h"
#include "platform/mixer.h"

namespace gui::movie {

namespace {

// Whether a movie's own sound (the Flash player's, through the web engine) can reach the hall
// without a sound server: only through a sound card of ALSA's. On a machine with neither, nothing
// the player sounds is heard, yet each of its pages with sound would keep the engine's audio
// trying (an audio service process, a bus) and every cue that is only heard would hold a page of
// its own. QUIZHOST_SOUND_CARD=1 or 0 takes a card to be there or not, whatever ALSA lists.
bool playerHeardWithoutServer() {
  static const bool heard = [] {
    bool set = false;
    const int card = qEnvironmentVariableIntValue("QUIZHOST_SOUND_CARD", &set);
    return set ? card == 1 : platform::soundCardPresent();
  }();
  return heard;
}

void sayNoServer(const std::string& why) {
  if (playerHeardWithoutServer())
    std::fprintf(stderr, "quizhost: no sound server (%s); movies play their own sound\n", why.c_str());
  else
    std::fprintf(stderr, "quizhost: no sound server (%s) and no sound card; movies are heard once a server comes\n",
                 why.c_str());
}

// Who waits for the first server (whenMovieSoundFound), and the object on the GUI thread the
// connection's thread posts the news to (made with the first wait, gone with the application).
struct Waiting {
  QPointer<QObject> context;
  std::function<void()> f;
};
std::vector<Waiting> waiting;
std::mutex newsLock;
QObject* news = nullptr;

void tellFound() {
  for (Waiting& w : std::exchange(waiting, {}))
    if (w.context) w.f();
}
void postFound() {
  const std::lock_guard lock(newsLock);
  if (news) QMetaObject::invokeMethod(news, &tellFound, Qt::QueuedConnection);
}

// Made once, on the first call; the connection is made (and made again) on its own thread.
const std::unique_ptr<media::SoundOut>& output() {
  static const std::unique_ptr<media::SoundOut> out = []() -> std::unique_ptr<media::SoundOut> {
    if (qEnvironmentVariableIntValue("QUIZHOST_PLAYER_SOUND") == 1) return nullptr;
    std::string why;
    std::unique_ptr<media::SoundOut> o = media::SoundOut::open("quizhost", &why);
    if (!o)
      sayNoServer(why);
    else
      o->whenFound(&postFound);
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
  // Where the player could not be heard either, the voices are the movies' sound from the start:
  // silent, each waiting for a server to come.
  return playerHeardWithoutServer() ? nullptr : out.get();
}

void whenMovieSoundFound(QObject* context, std::function<void()> f) {
  const std::unique_ptr<media::SoundOut>& out = output();
  if (!out) return;  // none to be found
  {
    const std::lock_guard lock(newsLock);
    if (!news) {
      news = new QObject;
      qAddPostRoutine([] {
        const std::lock_guard lock(newsLock);
        delete std::exchange(news, nullptr);
      });
    }
  }
  std::erase_if(waiting, [](const Waiting& w) { return !w.context; });
  waiting.push_back({context, std::move(f)});
  // Found before the news had somewhere to go: told from the event loop all the same.
  if (out->found()) postFound();
}

}  // namespace gui::movie
