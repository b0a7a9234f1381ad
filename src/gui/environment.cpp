#include "gui/environment.h"

#include <dirent.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <cstdio>

#include "gui/movie/player.h"

namespace gui {

namespace {

void setIfUnset(const char* name, const QByteArray& value) {
  if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
}

int threadCount() {
  DIR* d = ::opendir("/proc/self/task");
  if (!d) return 0;
  int n = 0;
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  return n;
}

// Qt's GStreamer media backend crashes on making a player when GStreamer's base plugins are
// missing; the FFmpeg backend carries its own decoders.
void chooseMediaBackend() {
  if (!qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) return;
  QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia"));
  if (plugins.entryList({QStringLiteral("*ffmpegmediaplugin*")}, QDir::Files).isEmpty()) return;
  qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace

void setProgramEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  if (const int threads = threadCount(); threads > 1)
    std::fprintf(stderr, "quizhost: the environment was set with %d threads running\n", threads);
  // Qt thickens a face that has no bold of its own only below 64 pixels unless this is set; the
  // Chinese stand-in has none, so a larger bold caption (a judge's name at 72 pt) would come out
  // in thin strokes next to the bold ones below it.
  setIfUnset("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1");
  chooseMediaBackend();
  applyEngineEnvironment();
  // The engine's sandbox refuses to run as root.
  if (::geteuid() == 0) setIfUnset("QTWEBENGINE_DISABLE_SANDBOX", "1");
  setIfUnset("QT_QUICK_BACKEND", "software");
  // Without a session bus (no desktop session, a bare X server) the engine's every ask for the
  // bus (a wake lock for each movie with sound) would start a dbus-launch that fails; a bus
  // address that is plainly off refuses at once. A desktop session's own bus is kept.
  setIfUnset("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  // The web engine sets this itself as it starts, with its threads running: set to its value here,
  // its own call only replaces it.
  setIfUnset("force_s3tc_enable", "true");
}

}  // namespace gui
