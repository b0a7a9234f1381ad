// Figures for the once-a-second save on a round screen while another program holds the databases'
// write locks, beside the same second with nothing locked: the round's own score record and two
// records left unsaved by earlier screens, all with a change to store. And the start that finds a
// journal of 64 MB of junk beside the contest database, with one whole line to store.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/paths.h"
#include "platform/unsaved_journal.h"
#include "rounds/files_on_disk.h"
#include "support/harness.h"
#include "support/write_lock.h"

using testsupport::Db;
using testsupport::Harness;
using testsupport::WriteLock;

namespace {

void BM_SaveTick(benchmark::State& state) {
  const bool locked = state.range(0) != 0;
  Harness h;
  rt::Screen& s = h.open("bida1");
  h.advance(5000);
  const std::string cj = h.dbPath(Db::Contest);
  std::unique_ptr<WriteLock> lock;
  if (locked) lock = std::make_unique<WriteLock>(cj, WriteLock::Writer);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    n = (n + 1) % 900;
    const std::string v = std::to_string(n);
    s.ctl("tt1").setText(v);  // the round's score record has a change
    h.app().unsavedChanges().keep({cj, "x1", 0, {{"第一组名称", "组" + v}}});
    h.app().unsavedChanges().keep({cj, "shzh", 0, {{"比赛名称", "赛" + v}}});
    state.ResumeTiming();
    h.advance(1000);  // the save tick and the retry of what earlier screens left
  }
  state.counters["unsaved"] = static_cast<double>(h.app().unsavedCount());
}
BENCHMARK(BM_SaveTick)->Arg(0)->Arg(1)->ArgName("locked")->Unit(benchmark::kMillisecond);

// The start that stores the journal's whole line, names the junk and sets it aside (the journal
// written again each time, outside the timing).
void BM_StartWithJunkJournal(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<Harness>();
    const std::string journal = platform::journalPath(h->dbPath(Db::Contest));
    filestest::writeJunkJournal(journal, filestest::line("01", "0", "成绩4", "140"));
    state.ResumeTiming();
    h->start();
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartWithJunkJournal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
