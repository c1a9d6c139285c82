// The peer session on loopback next to raw ENet in the same run: the throughput of 1 KB
// guaranteed messages, and the round-trip time of a command while a video stream of 30
// messages of 8 KB a second flows; raw ENet is what the session would be without its key
// exchange, the sealing of its messages and the tags on its datagrams. Also the time of the
// set-up (from the dialler's connect to both players), alone and while 64 unanswered CONNECTs
// a round arrive from one socket and from 64, and what sealing and opening one message and
// tagging and checking one datagram cost on their own. Prints figures; it never fails.
#include <enet/enet.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/benchsession.h"
#include "platform/peer/datagramseal.h"
#include "platform/peer/enetframe.h"
#include "platform/peer/sealer.h"
#include "platform/peer/session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMessages = 20000;
constexpr std::size_t kMessageSize = 1024;
constexpr int kRoundTrips = 300;
constexpr std::size_t kVideoSize = 8 * 1024;
constexpr auto kVideoPeriod = std::chrono::microseconds(1000000 / 30);

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct RttFigures {
  double medianMs = 0;
  double meanMs = 0;
};

RttFigures Figures(std::vector<double> ms) {
  RttFigures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.medianMs = ms[ms.size() / 2];
  for (double v : ms) f.meanMs += v;
  f.meanMs /= static_cast<double>(ms.size());
  return f;
}

// The session's side: a handler that counts, or answers commands.
class Side : public peer::Handler {
 public:
  peer::Session* session = nullptr;
  bool echo = false;
  std::mutex mu;
  std::condition_variable cv;
  int received = 0;
  int echoes = 0;
  bool connected = false;
  bool found = false;
  int players = 0;
  peer::HostAnswer answer;

  void PlayerCreated(const peer::PlayerInfo&) override {
    std::lock_guard l(mu);
    ++players;
    cv.notify_all();
  }

  void ConnectComplete(peer::Result r) override {
    std::lock_guard l(mu);
    connected = r == peer::kOk;
    cv.notify_all();
  }
  void HostFound(const peer::HostAnswer& a) override {
    std::lock_guard l(mu);
    answer = a;
    found = true;
    cv.notify_all();
  }
  bool Received(const peer::ReceivedMessage& m) override {
    if (echo && m.priority == peer::Priority::High)
      session->SendTo(m.sender, m.data, m.size, peer::Priority::High);
    std::lock_guard l(mu);
    ++received;
    if (m.priority == peer::Priority::High) ++echoes;
    cv.notify_all();
    return false;
  }
  int Echoes() {
    std::lock_guard l(mu);
    return echoes;
  }
  template <class F>
  void Wait(F done) {
    std::unique_lock l(mu);
    cv.wait_for(l, std::chrono::seconds(60), done);
  }
};

// Unanswered CONNECTs at the host's port, 64 a round every 5 ms, with new connect ids each
// round, from `sockets` ENet hosts of their own that are never serviced: nothing that comes
// back is ever acknowledged.
class ConnectFlood {
 public:
  ConnectFlood(std::uint16_t port, int sockets) {
    enet_address_set_host_ip(&to_, "127.0.0.1");
    to_.port = port;
    const std::size_t each = static_cast<std::size_t>(64 / sockets);
    for (int i = 0; i < sockets; ++i) {
      ENetHost* h = enet_host_create(nullptr, each, 3, 0, 0);
      h->checksum = &peer::enetframe::ConnectionField;  // the sessions' framing
      hosts_.push_back(h);
    }
    Round();
    thread_ = std::thread([this] {
      for (auto next = Clock::now(); !stop_.load(); next += std::chrono::milliseconds(5)) {
        std::this_thread::sleep_until(next);
        Round();
      }
    });
  }
  ~ConnectFlood() {
    stop_ = true;
    thread_.join();
    for (ENetHost* h : hosts_) enet_host_destroy(h);
  }

 private:
  void Round() {
    for (ENetHost* h : hosts_) {
      for (std::size_t i = 0; i < h->peerCount; ++i) enet_peer_reset(&h->peers[i]);
      for (std::size_t i = 0; i < h->peerCount; ++i) enet_host_connect(h, &to_, 3, 0);
      enet_host_flush(h);
    }
  }
  ENetAddress to_{};
  std::vector<ENetHost*> hosts_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct SessionPair {
  Side hostSide, dialSide;
  peer::Session host{hostSide, BenchSessionOptions("1", "2")};
  peer::Session dial{dialSide, BenchSessionOptions("2", "1")};
  std::unique_ptr<ConnectFlood> flood;
  double connectMs = 0;  // from the dialler's Connect() until the host has admitted it
  // `floodSockets`: the set-up happens under a ConnectFlood from that many sockets.
  explicit SessionPair(int floodSockets = 0) {
    hostSide.session = &host;
    dialSide.session = &dial;
    host.Host(0);
    if (floodSockets > 0) flood = std::make_unique<ConnectFlood>(host.LocalPort(), floodSockets);
    dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 50, nullptr);
    dialSide.Wait([&] { return dialSide.found; });
    const auto t0 = Clock::now();
    dial.Connect(dialSide.answer);
    dialSide.Wait([&] { return dialSide.connected; });
    hostSide.Wait([&] { return hostSide.players == 2; });
    connectMs = Seconds(Clock::now() - t0) * 1000;
  }
};

RttFigures ConnectTimes(int floodSockets = 0) {
  std::vector<double> ms;
  for (int i = 0; i < 20; ++i) ms.push_back(SessionPair(floodSockets).connectMs);
  return Figures(ms);
}

// The time of a raw ENet connect on loopback, for comparison.
RttFigures RawConnectTimes();

// Two keys for one direction each.
constexpr peer::handshake::Key kKeyA{1}, kKeyB{2};

// Sealing and opening one 1 KB message, by itself (microseconds each way).
void SealingCost(double* sealUs, double* openUs) {
  const auto& a = kKeyA;
  const auto& b = kKeyB;
  peer::Sealer sender(a, b), receiver(b, a);
  constexpr int kCount = 50000;
  std::vector<std::uint8_t> plain(kMessageSize + 5, 'x');
  std::vector<std::vector<std::uint8_t>> sealed(
      kCount, std::vector<std::uint8_t>(plain.size() + peer::Sealer::kOverhead));
  auto t0 = Clock::now();
  for (auto& out : sealed) sender.Seal(1, plain.data(), plain.size(), out.data());
  *sealUs = Seconds(Clock::now() - t0) * 1e6 / kCount;
  std::vector<std::uint8_t> back;
  t0 = Clock::now();
  for (auto& in : sealed) receiver.Open(1, in.data(), in.size(), &back);
  *openUs = Seconds(Clock::now() - t0) * 1e6 / kCount;
}

// Tagging and checking one datagram of ENet's usual size (microseconds each way).
void DatagramCost(double* tagUs, double* checkUs) {
  peer::DatagramSeal sender(kKeyA, kKeyB), receiver(kKeyB, kKeyA);
  constexpr int kCount = 50000;
  constexpr std::size_t kDatagram = ENET_HOST_DEFAULT_MTU - peer::DatagramSeal::kTrailer;
  std::vector<std::vector<std::uint8_t>> tagged(
      kCount, std::vector<std::uint8_t>(kDatagram + peer::DatagramSeal::kTrailer, 'd'));
  auto t0 = Clock::now();
  for (auto& d : tagged) sender.Seal(d.data(), kDatagram);
  *tagUs = Seconds(Clock::now() - t0) * 1e6 / kCount;
  t0 = Clock::now();
  for (auto& d : tagged) receiver.Open(d.data(), d.size());
  *checkUs = Seconds(Clock::now() - t0) * 1e6 / kCount;
}

double SessionThroughput() {
  SessionPair p;
  const std::vector<char> m(kMessageSize, 'x');
  const auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i)
    p.dial.SendTo(p.dial.RemotePlayer(), m.data(), m.size(), peer::Priority::Normal);
  p.hostSide.Wait([&] { return p.hostSide.received == kMessages; });
  return kMessages * kMessageSize / Seconds(Clock::now() - start) / 1e6;
}

RttFigures SessionRtt() {
  SessionPair p;
  p.hostSide.echo = true;
  std::atomic<bool> stop{false};
  std::thread video([&] {
    const std::vector<char> frame(kVideoSize, 'v');
    for (auto next = Clock::now(); !stop.load(); next += kVideoPeriod) {
      p.dial.SendTo(p.dial.RemotePlayer(), frame.data(), frame.size(), peer::Priority::Normal);
      std::this_thread::sleep_until(next + kVideoPeriod);
    }
  });
  std::vector<double> ms;
  const char command[] = "Ry";
  for (int i = 0; i < kRoundTrips; ++i) {
    const int before = p.dialSide.Echoes();
    const auto t0 = Clock::now();
    p.dial.SendTo(p.dial.RemotePlayer(), command, sizeof command, peer::Priority::High);
    p.dialSide.Wait([&] { return p.dialSide.echoes > before; });
    ms.push_back(Seconds(Clock::now() - t0) * 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  stop = true;
  video.join();
  return Figures(ms);
}

// Raw ENet: one host per side, each serviced by a thread of its own.
struct RawSide {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<int> received{0};
  std::atomic<int> echoes{0};
  bool echo = false;
  std::thread thread;
  std::mutex sendLock;  // ENet is not thread-safe: sends from other threads go under this
  std::vector<std::pair<int, std::vector<char>>> outbox;
  std::atomic<std::size_t> unacknowledged{0};  // bytes given to ENet and not yet freed by it

  static void Freed(ENetPacket* p) {
    static_cast<RawSide*>(p->userData)->unacknowledged -= p->dataLength;
  }

  void Send(int channel, const char* d, std::size_t n) {
    std::lock_guard l(sendLock);
    outbox.push_back({channel, std::vector<char>(d, d + n)});
  }
  void Run() {
    while (!stop.load()) {
      {
        std::lock_guard l(sendLock);
        for (auto& [ch, data] : outbox) {
          if (!peer) continue;
          ENetPacket* p = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
          p->freeCallback = &RawSide::Freed;
          p->userData = this;
          unacknowledged += data.size();
          enet_peer_send(peer, static_cast<enet_uint8>(ch), p);
        }
        outbox.clear();
      }
      ENetEvent e;
      while (enet_host_service(host, &e, 1) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) peer = e.peer;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          if (echo && e.channelID == 2)
            enet_peer_send(e.peer, 2,
                           enet_packet_create(e.packet->data, e.packet->dataLength,
                                              ENET_PACKET_FLAG_RELIABLE));
          if (e.channelID == 2) ++echoes;
          ++received;
          enet_packet_destroy(e.packet);
        }
      }
      enet_host_flush(host);
    }
  }
};

struct RawPair {
  RawSide server, client;
  RawPair() {
    ENetAddress any{ENET_HOST_ANY, 0};
    server.host = enet_host_create(&any, 2, 3, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(server.host->socket, &bound);
    client.host = enet_host_create(nullptr, 1, 3, 0, 0);
    ENetAddress to;
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = bound.port;
    enet_host_connect(client.host, &to, 3, 0);
    server.thread = std::thread([this] { server.Run(); });
    client.thread = std::thread([this] { client.Run(); });
    while (!client.peer || !server.peer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RawPair() {
    server.stop = client.stop = true;
    server.thread.join();
    client.thread.join();
    enet_host_destroy(client.host);
    enet_host_destroy(server.host);
  }
};

RttFigures RawConnectTimes() {
  std::vector<double> ms;
  for (int i = 0; i < 20; ++i) {
    const auto t0 = Clock::now();
    RawPair p;
    ms.push_back(Seconds(Clock::now() - t0) * 1000);
  }
  return Figures(ms);
}

// `paced`: the sender keeps at most as much unacknowledged as the session does, instead of
// handing ENet everything at once.
double RawThroughput(bool paced) {
  RawPair p;
  const std::vector<char> m(kMessageSize, 'x');
  const auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i) {
    while (paced && p.client.unacknowledged.load() > 96 * 1024) std::this_thread::yield();
    p.client.Send(1, m.data(), m.size());
  }
  while (p.server.received.load() < kMessages)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  return kMessages * kMessageSize / Seconds(Clock::now() - start) / 1e6;
}

RttFigures RawRtt() {
  RawPair p;
  p.server.echo = true;
  std::atomic<bool> stop{false};
  std::thread video([&] {
    const std::vector<char> frame(kVideoSize, 'v');
    for (auto next = Clock::now(); !stop.load(); next += kVideoPeriod) {
      p.client.Send(1, frame.data(), frame.size());
      std::this_thread::sleep_until(next + kVideoPeriod);
    }
  });
  std::vector<double> ms;
  const char command[] = "Ry";
  for (int i = 0; i < kRoundTrips; ++i) {
    const int before = p.client.echoes.load();
    const auto t0 = Clock::now();
    p.client.Send(2, command, sizeof command);
    while (p.client.echoes.load() == before) std::this_thread::yield();
    ms.push_back(Seconds(Clock::now() - t0) * 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  stop = true;
  video.join();
  return Figures(ms);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  enet_initialize();
  // Turn about, five times each, so that a busy moment of the machine weighs on both.
  constexpr int kRuns = 5;
  std::vector<double> ours, raw, rawAtOnce;
  for (int i = 0; i < kRuns; ++i) {
    ours.push_back(SessionThroughput());
    raw.push_back(RawThroughput(true));
    rawAtOnce.push_back(RawThroughput(false));
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double oursMb = median(ours), rawMb = median(raw);
  std::printf("1 KB guaranteed messages, %d of them, median of %d runs:\n", kMessages, kRuns);
  std::printf("  peer session                 %8.1f MB/s\n", oursMb);
  std::printf("  raw ENet, paced              %8.1f MB/s\n", rawMb);
  std::printf("  raw ENet, all queued at once %8.1f MB/s\n", median(rawAtOnce));
  std::printf("  the session's cost: %+.1f %% of paced raw ENet's throughput\n",
              (rawMb - oursMb) / rawMb * 100.0);
  const RttFigures oursRtt = SessionRtt();
  const RttFigures rawRtt = RawRtt();
  std::printf("command round trip during 30 x 8 KB/s of video, %d round trips:\n", kRoundTrips);
  std::printf("  peer session  median %.3f ms, mean %.3f ms\n", oursRtt.medianMs, oursRtt.meanMs);
  std::printf("  raw ENet      median %.3f ms, mean %.3f ms\n", rawRtt.medianMs, rawRtt.meanMs);
  std::printf("  the session's cost: %+.1f %% on the median round trip\n",
              (oursRtt.medianMs - rawRtt.medianMs) / rawRtt.medianMs * 100.0);
  const RttFigures connect = ConnectTimes();
  const RttFigures rawConnect = RawConnectTimes();
  std::printf("set-up on loopback, 20 times:\n");
  std::printf("  peer session, connect and key exchange  median %.3f ms, mean %.3f ms\n",
              connect.medianMs, connect.meanMs);
  std::printf("  raw ENet connect                        median %.3f ms, mean %.3f ms\n",
              rawConnect.medianMs, rawConnect.meanMs);
  for (const int sockets : {1, 64}) {
    const RttFigures flooded = ConnectTimes(sockets);
    std::printf(
        "  peer session under 64 unanswered CONNECTs a round from %2d socket%s: median "
        "%.3f ms, mean %.3f ms\n",
        sockets, sockets == 1 ? " " : "s", flooded.medianMs, flooded.meanMs);
  }
  double sealUs = 0, openUs = 0;
  SealingCost(&sealUs, &openUs);
  std::printf("sealing one 1 KB message: %.3f us, opening it: %.3f us\n", sealUs, openUs);
  double tagUs = 0, checkUs = 0;
  DatagramCost(&tagUs, &checkUs);
  std::printf("tagging one %d-byte datagram: %.3f us, checking it: %.3f us\n",
              static_cast<int>(ENET_HOST_DEFAULT_MTU - peer::DatagramSeal::kTrailer), tagUs,
              checkUs);
  return 0;
}
