#pragma once
// The search for the port the other party's translation opened towards us: a burst of probes
// to its public address, then passes over the ports just below its public port, pausing
// every `distance` probes. The body of the search thread, without the thread: the sender of
// the probes and the clock its pauses use are handed in, so that a test runs a whole search
// in milliseconds and sees every datagram and every pause.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>

#include "client/store/systemini.h"

// Sends one probe (the own token) to an address; called from the search thread, so it must
// be safe beside the main thread's own use of the socket. Errors are the sender's to ignore.
class ProbeSender {
 public:
  virtual ~ProbeSender() = default;
  virtual void SendProbe(std::uint32_t ipNetworkOrder, std::uint16_t port) = 0;
};

// The pauses of a search. Sleep returns early once `stop` is requested.
class SearchClock {
 public:
  virtual ~SearchClock() = default;
  virtual void Sleep(int ms, const std::stop_token& stop) = 0;
};

// Real time: waits on a condition that the stop request wakes.
class SteadySearchClock : public SearchClock {
 public:
  void Sleep(int ms, const std::stop_token& stop) override;
};

struct PortSearchPlan {
  std::uint32_t publicIP = 0;  // the other party's, network order
  std::uint16_t publicPort = 0;
  TestSettings tuning;  // clamped
};

enum class PortSearchEnd { Found, Stopped, Exhausted };

class PortSearch {
 public:
  static constexpr int kStartPauseMs = 500;
  static constexpr int kBurst = 20;
  static constexpr int kPasses = 48;
  static constexpr int kPortsPerPass = 1200;
  static constexpr int kTraceEvery = 1000;

  // The first port probed: `minus` below the public port, wrapping below 0 to the top of the
  // port range.
  static std::uint16_t PredictionBase(std::uint16_t publicPort, int minus);
  // Datagrams a search that runs through all its passes sends.
  static int FullSearchProbes(const TestSettings& t) {
    return kBurst + kPasses * kPortsPerPass * (t.Twice ? 2 : 1);
  }

  using Trace = std::function<void(const QString&)>;
  PortSearch(PortSearchPlan plan, ProbeSender& sender, SearchClock& clock, Trace trace);

  // Runs the search on the calling thread until the peer is found (`found`), a stop is
  // requested or every pass is done.
  PortSearchEnd Run(const std::stop_token& stop, const std::atomic<bool>& found);

 private:
  bool Tracing() const { return plan_.tuning.debug != 0; }
  PortSearchPlan plan_;
  ProbeSender& sender_;
  SearchClock& clock_;
  Trace trace_;
};
