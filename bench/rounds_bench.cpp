// Figures for the round-screen template on the first required round: loading the screen with
// its first one-shot passes, and one judged answer (score, durable commit, overlay); and one buzz
// on the first buzzer round.
#include <benchmark/benchmark.h>

#include "support/harness.h"

using testsupport::Harness;

namespace {

void BM_LoadRequiredRound(benchmark::State& state) {
  Harness h;
  h.open("kling");  // keeps the program alive between loads
  for (auto _ : state) {
    h.open("bida1");  // design table, load step, three data sources read
    h.advance(1);     // layout pass, intro restart, start-group pass, style pass
    state.PauseTiming();
    h.app().dispatch([&] { h.app().unload("bida1"); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadRequiredRound)->Unit(benchmark::kMillisecond);

void BM_JudgeCorrectAnswer(benchmark::State& state) {
  Harness h;
  rt::Screen& s = h.open("bida1");
  h.advance(5000);
  rt::Control& box = s.ctl("tt3");
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new score every time, so that every judgement stores a changed field.
    n = (n + 1) % 900;
    box.setText(std::to_string(n));
    h.click("bida1", "La3");
    state.ResumeTiming();
    if (!h.click("bida1", "jjf3") || box.text() != std::to_string(n + 10)) state.SkipWithError("judgement failed");
  }
}
BENCHMARK(BM_JudgeCorrectAnswer)->Unit(benchmark::kMillisecond);

void BM_Buzz(benchmark::State& state) {
  Harness h;
  rt::Screen& s = h.open("qida1");
  h.advance(7000);  // keys copied, intro over, the capture waiting
  const rt::Control& clock = s.ctl("aaaa");
  int g = 3;
  for (auto _ : state) {
    state.PauseTiming();
    h.menu("qida1", "重新抢答");  // the capture waits again, clock stopped
    g = g == 3 ? 5 : 3;           // a new group every time: every label and pair changes
    const std::string key = std::to_string(g);
    state.ResumeTiming();
    h.type(key, "qida1");  // capture, accept, clock start, cue
    if (s.ctl(g == 3 ? "La3" : "La5").fore != 0xFF || !s.ctl("jjf" + key).visible || !clock.visible ||
        !s.ctl("ShockwaveFlash5").playing())
      state.SkipWithError("buzz not taken");
  }
}
BENCHMARK(BM_Buzz)->Unit(benchmark::kMicrosecond);

}  // namespace
