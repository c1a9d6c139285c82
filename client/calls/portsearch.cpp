#include "client/calls/portsearch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

void SteadySearchClock::Sleep(int ms, const std::stop_token& stop) {
  if (ms <= 0) return;
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  cv.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
}

std::uint16_t PortSearch::PredictionBase(std::uint16_t publicPort, int minus) {
  // Reduced modulo the port range first, so that no value of Minus can overflow.
  const int m = ((minus % 65536) + 65536) % 65536;
  return static_cast<std::uint16_t>((publicPort - m + 65536) % 65536);
}

PortSearch::PortSearch(PortSearchPlan plan, ProbeSender& sender, SearchClock& clock, Trace trace)
    : plan_(plan), sender_(sender), clock_(clock), trace_(std::move(trace)) {
  plan_.tuning = SystemIni::clamped(plan_.tuning);
}

PortSearchEnd PortSearch::Run(const std::stop_token& stop, const std::atomic<bool>& found) {
  const auto foundExit = [this] {
    if (Tracing() && trace_) trace_(QStringLiteral("foundFlag = true, thread exit."));
    return PortSearchEnd::Found;
  };
  clock_.Sleep(kStartPauseMs, stop);
  if (found.load()) return foundExit();
  if (stop.stop_requested()) return PortSearchEnd::Stopped;
  for (int i = 0; i < kBurst; ++i) sender_.SendProbe(plan_.publicIP, plan_.publicPort);

  const TestSettings& t = plan_.tuning;
  const std::uint16_t base = PredictionBase(plan_.publicPort, t.Minus);
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int j = 0; j < kPortsPerPass; ++j) {
      if (found.load()) return foundExit();
      if (stop.stop_requested()) {
        if (Tracing() && trace_) trace_(QStringLiteral("findPortExitFlag = true, thread exit."));
        return PortSearchEnd::Stopped;
      }
      const auto port = static_cast<std::uint16_t>((base + j) % 65536);
      sender_.SendProbe(plan_.publicIP, port);
      if (t.Twice) sender_.SendProbe(plan_.publicIP, port);
      if (j % t.distance == 0) clock_.Sleep(t.delay, stop);
      if (Tracing() && trace_ && j % kTraceEvery == 0) trace_(QString::number(port));
    }
  }
  if (Tracing() && trace_) trace_(QStringLiteral("端口搜索失败，结束退出。"));
  return PortSearchEnd::Exhausted;
}
