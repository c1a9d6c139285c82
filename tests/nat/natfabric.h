#pragma once
// An in-process UDP fabric with address translators in front of the hosts, and two parties
// that punch through them with the client's own hole-punching and port-search classes, in
// virtual time: the search threads' pauses wait for the simulation's clock, which moves in
// 10 ms steps once every search thread is parked, so a whole search takes milliseconds.
//
// Translator kinds: full cone (one public port per inside endpoint, anyone may answer),
// port-restricted (one public port, only endpoints it sent to may answer), symmetric with
// sequential ports (a new public port per destination, the next free one), symmetric with
// random ports.
#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "client/calls/findport.h"
#include "client/calls/holepunch.h"
#include "punchtimers.h"

namespace natsim {

enum class NatKind { FullCone, PortRestricted, SymmetricSequential, SymmetricRandom };

struct Endpoint {
  std::uint32_t ip = 0;  // network order
  std::uint16_t port = 0;
  auto operator<=>(const Endpoint&) const = default;
};

std::uint32_t Ip(int a, int b, int c, int d);

struct Delivery {
  Endpoint from;
  QByteArray data;
};

class Fabric {
 public:
  // A translator with the public address `publicIP`; returns its index.
  int AddNat(NatKind kind, std::uint32_t publicIP, std::uint16_t firstPort);
  // Sends from an inside endpoint of translator `nat`. Thread-safe.
  void Send(int nat, Endpoint from, Endpoint to, const QByteArray& data);
  // The source the outside sees for a datagram from `from` to `to` (a registration).
  Endpoint SeenFrom(int nat, Endpoint from, Endpoint to);
  std::vector<Delivery> Take(Endpoint at);
  long long Sent() const;

 private:
  struct Nat {
    NatKind kind;
    std::uint32_t publicIP;
    std::uint16_t nextPort;
    std::map<std::pair<Endpoint, Endpoint>, std::uint16_t> mappings;  // (inside, dest or {})
    std::map<std::uint16_t, Endpoint> inside;                         // public port -> inside
    std::set<std::pair<std::uint16_t, Endpoint>> permits;             // (public port, remote)
  };
  Endpoint Translate(Nat& n, Endpoint from, Endpoint to);
  mutable std::mutex m_;
  std::vector<Nat> nats_;
  std::map<Endpoint, std::vector<Delivery>> inboxes_;
  std::mt19937 random_{12345};
  long long sent_ = 0;
};

// Virtual time for the search threads.
class Lockstep : public SearchClock {
 public:
  void Sleep(int ms, const std::stop_token& stop) override;
  long long Now() const;
  // Waits until the `active()` running search threads are all parked in Sleep, none of them
  // due to wake.
  void WaitParked(const std::function<int()>& active);
  void Advance(int ms);

 private:
  mutable std::mutex m_;
  std::condition_variable_any cv_;
  long long now_ = 0;
  int parked_ = 0;
  std::multiset<long long> wakes_;
};

class Party : public PunchTimers {
 public:
  Party(Fabric& fabric, Lockstep& clock, int nat, Endpoint inside, char tokenByte);
  ~Party() override;

  PunchToken Token() const;
  PeerAddressBlock Block(Endpoint seen) const;
  void Begin(bool hostSide, const PeerAddressBlock& other, const TestSettings& tuning);
  // One 10 ms step on the main thread: datagrams, timer items, the set-up timer.
  void Step(long long now);
  bool SearchActive() const { return search_ && !search_->Done(); }

  // PunchSide.
  void SendProbes(std::uint32_t ip, std::uint16_t port, int count) override;
  void EnlargeSocketBuffers(int) override {}
  void SetItem16(bool on) override { item16_ = on; }
  void StartPortSearch(std::uint16_t base) override;

  Fabric& fabric;
  const int nat;
  const Endpoint inside;
  long long foundAt = -1;
  Endpoint remote;         // where the other party's probe came from
  long long readyAt = -1;  // when it hosted or dialled

 private:
  Lockstep& clock_;
  char tokenByte_;
  HolePunch punch_;
  PeerAddressBlock other_;
  TestSettings tuning_;
  std::unique_ptr<FindPort> search_;
  QObject context_;
  long long Now() const override { return now_; }
  long long now_ = 0;
  bool item16_ = false;
};

// A call set-up between two parties behind translators, run to its end.
struct Outcome {
  bool connected = false;  // the callee hosted, the caller dialled, and both reach each other
  bool timedOut = false;
  long long readyMs = -1;  // virtual time until both hosted or dialled
  long long datagrams = 0;
};
Outcome RunCall(NatKind callerNat, NatKind calleeNat, bool sameLan = false,
                TestSettings tuning = {});

}  // namespace natsim
