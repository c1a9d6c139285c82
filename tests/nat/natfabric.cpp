/*
 * Simulates UDP address translators and runs two hole-punching parties through them in virtual
 * time. Fabric keeps one record per translator, namely its port mappings, the inside hosts behind
 * each public port and the remotes each port has sent to. Send uses these records to pass or drop
 * a datagram into a per-endpoint inbox, and Take drains that inbox. Lockstep is the clock that
 * search threads sleep on: RunCall waits until every active search thread is parked, steps both
 * parties, then advances time by 10 ms. Party connects one HolePunch and an optional FindPort to
 * the fabric and the clock.
 */
#include "natfabric.h"

#include <QtEndian>

namespace natsim {

std::uint32_t Ip(int a, int b, int c, int d) {
  return qToBigEndian(static_cast<std::uint32_t>(a << 24 | b << 16 | c << 8 | d));
}

int Fabric::AddNat(NatKind kind, std::uint32_t publicIP, std::uint16_t firstPort) {
  std::lock_guard lock(m_);
  nats_.push_back(Nat{kind, publicIP, firstPort, {}, {}, {}});
  // The returned index is what Send and SeenFrom take. nats_ only grows, so an index stays valid
  // for the Fabric's lifetime.
  return static_cast<int>(nats_.size()) - 1;
}

Endpoint Fabric::Translate(Nat& n, Endpoint from, Endpoint to) {
  const bool perDestination =
      n.kind == NatKind::SymmetricSequential || n.kind == NatKind::SymmetricRandom;
  // Cone kinds key the mapping with an empty destination, so every destination shares one public
  // port. Symmetric kinds get one port per (inside, destination) pair.
  const auto key = std::make_pair(from, perDestination ? to : Endpoint{});
  auto it = n.mappings.find(key);
  if (it == n.mappings.end()) {
    std::uint16_t port = 0;
    // Port 0 and ports already mapped are skipped. Sequential kinds hand out firstPort,
    // firstPort+1 and so on, while random ones draw from 1024 to 65535.
    do {
      port = n.kind == NatKind::SymmetricRandom
                 ? static_cast<std::uint16_t>(1024 + random_() % (65536 - 1024))
                 : n.nextPort++;
    } while (port == 0 || n.inside.count(port));
    it = n.mappings.emplace(key, port).first;
    n.inside[port] = from;
  }
  // A permit is added on every send, including sends over an existing mapping, so replies from
  // this remote pass a restricted translator.
  n.permits.insert({it->second, to});
  return {n.publicIP, it->second};
}

Endpoint Fabric::SeenFrom(int nat, Endpoint from, Endpoint to) {
  std::lock_guard lock(m_);
  ++sent_;
  // Counts as a sent datagram and opens a mapping toward `to`, as a registration with a server
  // would.
  return Translate(nats_[nat], from, to);
}

void Fabric::Send(int nat, Endpoint from, Endpoint to, const QByteArray& data) {
  std::lock_guard lock(m_);
  ++sent_;
  Nat& own = nats_[nat];
  // Inside the same network the private address is reached directly.
  for (const auto& [port, host] : own.inside)
    if (host == to && to.ip != own.publicIP) {
      inboxes_[to].push_back({from, data});
      return;
    }
  const Endpoint source = Translate(own, from, to);
  for (Nat& n : nats_) {
    if (n.publicIP != to.ip) continue;
    const auto in = n.inside.find(to.port);
    // A datagram to an unmapped public port is dropped. If no translator owns to.ip, the loop ends
    // and the datagram is dropped too.
    if (in == n.inside.end()) return;
    // Every kind except full cone requires an earlier send from that port to the exact source
    // endpoint.
    if (n.kind != NatKind::FullCone && !n.permits.count({to.port, source})) return;
    inboxes_[in->second].push_back({source, data});
    return;
  }
}

std::vector<Delivery> Fabric::Take(Endpoint at) {
  std::lock_guard lock(m_);
  std::vector<Delivery> out;
  // The swap leaves the inbox empty. operator[] creates the entry if it was missing.
  out.swap(inboxes_[at]);
  return out;
}

long long Fabric::Sent() const {
  std::lock_guard lock(m_);
  return sent_;
}

void Lockstep::Sleep(int ms, const std::stop_token& stop) {
  std::unique_lock lock(m_);
  const long long wake = now_ + ms;
  ++parked_;
  if (wake > now_) {
    // Registering the wake time tells WaitParked that this thread is due at that moment. The wait
    // also ends when a stop is requested.
    const auto it = wakes_.insert(wake);
    cv_.notify_all();
    cv_.wait(lock, stop, [&] { return now_ >= wake; });
    wakes_.erase(it);
  }
  --parked_;
  cv_.notify_all();
}

long long Lockstep::Now() const {
  std::lock_guard lock(m_);
  return now_;
}

void Lockstep::WaitParked(const std::function<int()>& active) {
  std::unique_lock lock(m_);
  // Polled every 1 ms because active() can change, for example when a search ends, without
  // anything notifying cv_.
  while (!(parked_ == active() && (wakes_.empty() || *wakes_.begin() > now_)))
    cv_.wait_for(lock, std::chrono::milliseconds(1));
}

void Lockstep::Advance(int ms) {
  std::lock_guard lock(m_);
  now_ += ms;
  cv_.notify_all();
}

namespace {

class FabricSender : public ProbeSender {
 public:
  FabricSender(Fabric& f, int nat, Endpoint from, QByteArray token)
      : f_(f), nat_(nat), from_(from), token_(std::move(token)) {}
  void SendProbe(std::uint32_t ip, std::uint16_t port) override {
    f_.Send(nat_, from_, {ip, port}, token_);
  }

 private:
  Fabric& f_;
  int nat_;
  Endpoint from_;
  QByteArray token_;
};

}  // namespace

Party::Party(Fabric& f, Lockstep& clock, int n, Endpoint in, char tokenByte)
    : fabric(f), nat(n), inside(in), clock_(clock), tokenByte_(tokenByte), punch_(*this, {}) {}

Party::~Party() {
  // Reset here so the search stops before context_, which it holds a pointer to, is destroyed.
  // context_ is declared later and would otherwise be destroyed first.
  search_.reset();
}

PunchToken Party::Token() const {
  return *PunchToken::parse(QByteArray(4, tokenByte_));
}

PeerAddressBlock Party::Block(Endpoint seen) const {
  PeerAddressBlock b;
  b.publicIP = seen.ip;
  b.publicPort = seen.port;
  b.privateIP = inside.ip;
  b.privatePort = inside.port;
  b.token = Token();
  return b;
}

void Party::Begin(bool hostSide, const PeerAddressBlock& other, const TestSettings& tuning) {
  other_ = other;
  tuning_ = tuning;
  tuning_.debug = 0;
  punch_.SetTuning(tuning_);
  punch_.ResetForCall();
  punch_.Start(hostSide, other, other.token);
}

void Party::SendProbes(std::uint32_t ip, std::uint16_t port, int count) {
  for (int i = 0; i < count; ++i) fabric.Send(nat, inside, {ip, port}, Token().toBytes());
}

void Party::StartPortSearch(std::uint16_t base) {
  search_.reset();
  PortSearchPlan plan;
  plan.publicIP = other_.publicIP;
  plan.publicPort = other_.publicPort;
  plan.tuning = tuning_;
  // The no-op deleter lets FindPort share the clock without owning it.
  search_ = std::make_unique<FindPort>(
      plan, std::make_shared<FabricSender>(fabric, nat, inside, Token().toBytes()),
      std::shared_ptr<SearchClock>(&clock_, [](SearchClock*) {}), punch_.FoundFlag(), &context_,
      FindPort::Events{});
  search_->Start();
}

void Party::Step(long long now) {
  now_ = now;
  for (const Delivery& d : fabric.Take(inside))
    if (punch_.Datagram(d.data, d.from.ip, d.from.port)) {
      foundAt = now;
      remote = d.from;
    }
  if (Item5Due()) punch_.Item5();
  // Steps come every 10 ms, so this item runs every tenth step.
  if (item16_ && now % 100 == 0) {
    punch_.Item16();
    if (Ready() && readyAt < 0) readyAt = now;
  }
  if (SetupTimerRanOut()) {
    if (search_) search_->Stop();
    punch_.End();
  }
}

Outcome RunCall(NatKind callerNat, NatKind calleeNat, bool sameLan, TestSettings tuning) {
  Fabric f;
  Lockstep clock;
  const Endpoint server{Ip(203, 0, 113, 1), 20000};
  const int a = f.AddNat(callerNat, Ip(198, 51, 100, 1), 40000);
  // With sameLan both parties sit behind translator a, so their probes take the inside path in
  // Send.
  const int b = sameLan ? a : f.AddNat(calleeNat, Ip(198, 51, 100, 2), 50000);
  Outcome out;
  {
    Party caller(f, clock, a, {Ip(10, 0, 0, 2), 5000}, 'a');
    Party callee(f, clock, b, {Ip(10, 0, 0, 3), 6000}, 'b');
    const Endpoint seenA = f.SeenFrom(a, caller.inside, server);
    const Endpoint seenB = f.SeenFrom(b, callee.inside, server);
    caller.Begin(false, callee.Block(seenB), tuning);
    callee.Begin(true, caller.Block(seenA), tuning);
    // With Interval 30 the limit is 42000 ms, which is 4201 steps.
    const long long limit = (SystemIni::clamped(tuning).Interval + 12) * 1000LL;
    for (long long now = 0; now <= limit; now += 10) {
      // Waiting first ensures the search threads have sent everything due at `now` before the
      // parties read their inboxes.
      clock.WaitParked([&] { return int(caller.SearchActive()) + int(callee.SearchActive()); });
      caller.Step(now);
      callee.Step(now);
      if (caller.timedOut || callee.timedOut) out.timedOut = true;
      if ((caller.readyAt >= 0 && callee.readyAt >= 0) || out.timedOut) break;
      clock.Advance(10);
    }
    out.datagrams = f.Sent();
    if (caller.dialled && callee.hosted) {
      out.readyMs = std::max(caller.readyAt, callee.readyAt);
      // The dial goes where the callee's probe came from; the answer goes back the same way.
      f.Send(a, caller.inside, caller.remote, "hello");
      bool there = false;
      for (const Delivery& d : f.Take(callee.inside)) there = there || d.data == "hello";
      f.Send(b, callee.inside, callee.remote, "back");
      bool back = false;
      for (const Delivery& d : f.Take(caller.inside)) back = back || d.data == "back";
      out.connected = there && back;
    }
    // Lets any search thread still sleeping wake up before the parties are destroyed.
    clock.Advance(1000000);
  }
  return out;
}

}  // namespace natsim
