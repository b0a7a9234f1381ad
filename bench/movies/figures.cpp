// quizhost-movie-figures: the movie player's figures in docs/PERFORMANCE.md, measured in real time
// under the offscreen platform (a benchmark loop cannot drive the web engine's own processes).
//
//   cold   the splash's movie, from the program's first view to its first frame drawn
//   first  a movie control's first start on a round screen (the spare page is ready)
//   again  the same control started again (its page reloads the movie from the first frame)
//   memory the program and the engine's processes with every player of a round screen playing
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/movie/player.h"
#include "support/harness.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"

namespace {

void spin(int ms) {
  QDeadlineTimer d(ms);
  while (!d.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Milliseconds from f (which starts movies) to every started movie's first frame.
double timeToFrame(gui::Gui& g, const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  g.app().dispatch(f);
  g.sync();
  if (!gui::waitForMovieFrames(30000)) std::fprintf(stderr, "a movie did not draw\n");
  return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Kilobytes of a field of /proc/<pid>/status or smaps_rollup.
long kb(const QString& file, const QByteArray& field) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
  return 0;
}

// This process and every process below it (the engine's zygotes and renderers).
std::vector<long> processTree() {
  std::vector<long> tree{long(QCoreApplication::applicationPid())};
  const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (bool grew = true; grew;) {
    grew = false;
    for (const QString& p : all) {
      bool ok = false;
      long pid = p.toLong(&ok);
      if (!ok || std::find(tree.begin(), tree.end(), pid) != tree.end()) continue;
      QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QByteArray stat = f.readAll();
      long parent = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLong();
      if (std::find(tree.begin(), tree.end(), parent) != tree.end()) tree.push_back(pid), grew = true;
    }
  }
  return tree;
}

struct Memory {
  long rss = 0, pss = 0;
  std::size_t processes = 0, pages = 0;
};

Memory measure() {
  Memory m;
  const std::vector<long> tree = processTree();
  m.processes = tree.size();
  for (QWidget* w : QApplication::allWidgets()) m.pages += w->inherits("QWebEngineView");
  for (long pid : tree) {
    m.rss += kb(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
    m.pss += kb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gui::prepareMoviePlayer();
  QApplication qapp(argc, argv);
  testsupport::Harness h;
  rt::App& app = h.app();
  auto write = [&](const std::string& fixedPath, unsigned colour) {
    TempDir::writeBytes(app.path(fixedPath), swf::oneColour(colour));
  };
  QDir().mkpath(QString::fromStdString(app.path("\\动画录像图片存放处\\片头背景动画")));
  write("\\动画录像图片存放处\\片头背景动画\\片头.swf", 0x203040);

  gui::Gui g(app);
  const double cold = timeToFrame(g, [&] {
    gui::warmMoviePlayer(QString::fromStdString(app.programDir()));
    app.show("zzz");
  });

  spin(2000);
  const Memory splash = measure();

  // A round screen, its players each given a movie of their own; the splash goes.
  app.dispatch([&] {
    app.show("bida1");
    app.unload("zzz");
  });
  g.sync();
  rt::Screen& round = *app.find("bida1");
  std::vector<rt::Control*> players;
  for (const char* name : {"dhf1", "bjflash", "sh8", "bbb", "ShockwaveFlash1", "ShockwaveFlash2", "ShockwaveFlash3",
                           "ShockwaveFlash4", "sf1"})
    if (rt::Control* c = round.find(name)) players.push_back(c);
  QDir().mkpath(QString::fromStdString(app.path("\\figures")));
  unsigned colour = 0x102030;
  for (rt::Control* c : players) write("\\figures\\" + c->name() + ".swf", colour += 0x0A0A0A);
  auto movieOf = [&](rt::Control& c) { return app.path("\\figures\\" + c.name() + ".swf"); };
  spin(2000);  // the spare page is ready

  rt::Control& overlay = *round.find("sh8");
  std::vector<double> again;
  const double first = timeToFrame(g, [&] {
    overlay.visible = true;
    overlay.setMovie(movieOf(overlay));
    overlay.play();
  });
  for (int i = 0; i < 7; ++i) {
    spin(300);
    again.push_back(timeToFrame(g, [&] { overlay.play(); }));
  }

  timeToFrame(g, [&] {
    for (rt::Control* c : players) {
      c->setMovie(movieOf(*c));
      c->play();
    }
  });
  spin(3000);
  const Memory playing = measure();
  std::printf("cold start to first frame (splash):      %7.0f ms\n", cold);
  std::printf("first start on a round screen (spare):   %7.0f ms\n", first);
  std::printf("start again, median of %zu:               %7.0f ms\n", again.size(), median(again));
  std::printf("splash playing: %zu pages, %zu processes, resident %ld MB (sum of RSS), proportional %ld MB (PSS)\n",
              splash.pages, splash.processes, splash.rss / 1024, splash.pss / 1024);
  std::printf(
      "%zu players started: %zu pages, %zu processes, resident %ld MB (sum of RSS), proportional %ld MB (PSS)\n",
      players.size(), playing.pages, playing.processes, playing.rss / 1024, playing.pss / 1024);
  return 0;
}
