// Figures for the foundation: durable commits, re-reads, loading the console, change handlers,
// a virtual second of timers.
#include <benchmark/benchmark.h>

#include "support/harness.h"

using testsupport::Harness;

namespace {

// A bare screen holding the score record, as a round screen binds it.
class ScoreScreen : public rt::Screen {
 public:
  explicit ScoreScreen(rt::App& a) : rt::Screen(a, "bench") {
    design("Data Data1 table=01\nTextBox tt1 bind=Data1.成绩\nTextBox tt2 bind=Data1.成绩2\n");
  }
  void load() override { data("Data1").databaseName = app().path("\\动画录像图片存放处\\题库\\cj.mdb"); }
};

void BM_DurableScoreCommit(benchmark::State& state) {
  Harness h;
  h.app().registerScreen("bench", [](rt::App& a) { return std::make_unique<ScoreScreen>(a); });
  rt::Screen& s = h.open("bench");
  int n = 0;
  for (auto _ : state) {
    s.ctl("tt1").setText(std::to_string(n++ % 1000));
    if (!s.data("Data1").moveFirst()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_DurableScoreCommit)->Unit(benchmark::kMillisecond);

void BM_RereadWithoutChange(benchmark::State& state) {
  Harness h;
  h.app().registerScreen("bench", [](rt::App& a) { return std::make_unique<ScoreScreen>(a); });
  rt::Screen& s = h.open("bench");
  for (auto _ : state) s.data("Data1").moveFirst();
}
BENCHMARK(BM_RereadWithoutChange)->Unit(benchmark::kMicrosecond);

void BM_LoadMainConsole(benchmark::State& state) {
  Harness h;
  h.open("kling");  // keeps the program alive between loads
  for (auto _ : state) {
    h.open("zhujm");
    h.app().dispatch([&] { h.app().unload("zhujm"); });
  }
}
BENCHMARK(BM_LoadMainConsole)->Unit(benchmark::kMillisecond);

void BM_ChangeHandlerUpdates(benchmark::State& state) {
  Harness h;
  h.app().registerScreen("bench", [](rt::App& a) { return std::make_unique<ScoreScreen>(a); });
  rt::Screen& s = h.open("bench");
  rt::Control& a = s.ctl("tt1");
  rt::Control& b = s.ctl("tt2");
  a.onChange = [&] { b.setText(a.text()); };
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) a.setText(i % 2 ? "100" : "110");
}
BENCHMARK(BM_ChangeHandlerUpdates)->Unit(benchmark::kMillisecond);

void BM_ConsoleVirtualSecond(benchmark::State& state) {
  Harness h;
  h.open("zhujm");
  for (auto _ : state) h.advance(1000);
}
BENCHMARK(BM_ConsoleVirtualSecond)->Unit(benchmark::kMillisecond);

}  // namespace
