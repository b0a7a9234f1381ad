// Figures for the foundation: durable commits, re-reads, loading the console, change handlers,
// a virtual second of timers.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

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

// The same commit and re-read on a bare SQLite connection to the same file (WAL, synchronous=FULL,
// prepared statements), without the program's checks of the files at the path: the bar the durable
// commit above is held to (at most 1.5 times this).
void BM_BareSqliteCommit(benchmark::State& state) {
  Harness h;
  h.app().registerScreen("bench", [](rt::App& a) { return std::make_unique<ScoreScreen>(a); });
  h.open("bench");  // the program's own connection stays open beside, as in a show
  sqlite3* db = nullptr;
  sqlite3_open_v2(h.dbPath(testsupport::Db::Contest).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt *update = nullptr, *reread = nullptr;
  sqlite3_prepare_v2(db, "UPDATE \"01\" SET \"成绩\" = ? WHERE rowid = 1", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "SELECT * FROM \"01\" WHERE rowid = 1", -1, &reread, nullptr);
  int n = 0;
  for (auto _ : state) {
    const std::string v = std::to_string(n++ % 1000);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(update, 1, v.c_str(), -1, SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(update) == SQLITE_DONE;
    sqlite3_reset(update);
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    while (sqlite3_step(reread) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(reread, 1));
    sqlite3_reset(reread);
  }
  sqlite3_finalize(update);
  sqlite3_finalize(reread);
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteCommit)->Unit(benchmark::kMillisecond);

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
