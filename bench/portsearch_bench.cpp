// The port search: how many datagrams a search that runs through all its passes sends (with
// and without each probe twice), the virtual time its pauses add up to, and the CPU time of
// the search loop itself with a sender that only counts. Figures only; nothing is sent.
#include <benchmark/benchmark.h>

#include "client/calls/portsearch.h"

namespace {

class CountingSender : public ProbeSender {
 public:
  void SendProbe(std::uint32_t, std::uint16_t) override { ++count; }
  long long count = 0;
};

class VirtualClock : public SearchClock {
 public:
  void Sleep(int ms, const std::stop_token&) override { total += ms; }
  long long total = 0;
};

void BM_FullPortSearch(benchmark::State& state) {
  TestSettings t;
  t.Twice = state.range(0) != 0;
  t.debug = 0;
  PortSearchPlan plan;
  plan.publicIP = 0x0100007F;
  plan.publicPort = 30000;
  plan.tuning = t;
  long long datagrams = 0, pausedMs = 0;
  for (auto _ : state) {
    CountingSender sender;
    VirtualClock clock;
    PortSearch search(plan, sender, clock, nullptr);
    std::atomic<bool> found{false};
    benchmark::DoNotOptimize(search.Run(std::stop_token{}, found));
    datagrams = sender.count;
    pausedMs = clock.total;
  }
  state.counters["datagrams"] = static_cast<double>(datagrams);
  state.counters["paused_ms"] = static_cast<double>(pausedMs);
}
BENCHMARK(BM_FullPortSearch)->Arg(0)->Arg(1)->ArgName("twice")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
