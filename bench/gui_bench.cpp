// The GUI thread's own work for one buzz on `qida1`, with real widgets under Qt's offscreen
// platform: the key event, the runtime's handling, the views' update and the repaint of what
// changed, until every pending paint is done. The movies show their quiet panels (no engine).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "gui/show.h"

namespace {

void flushPaints() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void BM_BuzzDrawn(benchmark::State& state) {
  guitest::Show show("qida1");
  gui::ScreenWindow* w = show.g.window("qida1");
  if (!w) return state.SkipWithError("no window");
  w->show();
  flushPaints();
  rt::Screen& s = *show.app.find("qida1");
  int g = 3;
  double eventUs = 0, paintUs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    show.app.chooseMenu("qida1", "重新抢答");  // the capture waits again, clock stopped
    show.g.sync();
    flushPaints();
    g = g == 3 ? 5 : 3;  // a new group every time: every label and pair changes
    const QString key = QString::number(g);
    state.ResumeTiming();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + g, Qt::NoModifier, key);
    QElapsedTimer t;
    t.start();
    QCoreApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &press);
    const qint64 a = t.nsecsElapsed();
    flushPaints();
    const qint64 b = t.nsecsElapsed();
    eventUs += double(a) / 1000;
    paintUs += double(b - a) / 1000;
    state.PauseTiming();
    if (s.ctl(g == 3 ? "La3" : "La5").fore != 0xFF) state.SkipWithError("buzz not taken");
    state.ResumeTiming();
  }
  // The key's handling (runtime and views) and the repaint after it, per buzz.
  state.counters["event_us"] = benchmark::Counter(eventUs, benchmark::Counter::kAvgIterations);
  state.counters["paint_us"] = benchmark::Counter(paintUs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuzzDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
