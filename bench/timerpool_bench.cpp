// The cost of one timer-pool tick with the main window's 17 items.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "client/seam/timerpool.h"
#include "benchmain.h"

namespace {

// Adds 17 timers with ids 0 to 16 and the intervals in ms, each counting its firings in *fired;
// with allOn false only items 4, 6, 7, 8, 10 and 12 are enabled, six of the seventeen.
void fill(TQVTimerPool& pool, bool allOn, int* fired) {
  constexpr std::uint16_t ms[17] = {100, 1800, 500, 200, 200, 1000, 100, 300, 1000,
                                    400, 100, 1600, 55000, 100, 200, 28000, 100};
  for (std::uint16_t i = 0; i < 17; ++i) {
    pool.AddTimer(i, ms[i], [fired](QObject*) { ++*fired; });
    pool.Timer(i)->SetEnabled(allOn || i == 4 || i == 6 || i == 7 || i == 8 || i == 10 || i == 12);
  }
}

void BM_TickStartUpItems(benchmark::State& state) {
  TQVTimerPool pool;
  pool.setMyEnabled(false);
  int fired = 0;
  fill(pool, false, &fired);
  // Each iteration calls the tick handler directly, with no event loop running, so the figure is
  // one pass over all 17 items.
  for (auto _ : state) pool.Timer1Timer();
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_TickStartUpItems);

void BM_TickAllSeventeenOn(benchmark::State& state) {
  TQVTimerPool pool;
  pool.setMyEnabled(false);
  int fired = 0;
  // The same pool with all seventeen enabled; the gap to BM_TickStartUpItems is the cost of eleven
  // more enabled items.
  fill(pool, true, &fired);
  for (auto _ : state) pool.Timer1Timer();
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_TickAllSeventeenOn);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
