// A party on the call road of the namespace rig, as its own process in a namespace of the
// rig: the real dialler of a call, or a third party that knows both tokens (and so the
// call's secret) and tries to take the dialler's place or to lead the punching elsewhere.
//
//   callroad <namespace> dial  <host ip> <port> <own> <expected> <secret hex> <peer hosts>
//       searches the host and connects as the real dialler would, prints
//       "key <own identity key hex>" first, then "connected <result> <string>", and stays in
//       the call until its standard input closes.
//   callroad <namespace> storm <host ip> <port> <own> <expected> <secret hex> <period ms>
//       connects to the host every period without waiting for a search's answer, each time
//       with a fresh session, prints "attempt <result>" for each, and "storm <attempts>
//       <admitted>" once its standard input closes (at most 600 attempts).
//   callroad <namespace> grind <host ip> <port> <own> <expected> <secret hex> <attempts>
//       holds the call's secret and grinds at the security code: runs key exchanges with the
//       host one after the other, each from a new port, only as far as the host's Challenge
//       (which is all it takes to know that exchange's code), prints "code <string>" for
//       each and "refused <reason>" for each Hello the host turns away, and "grind
//       <exchanges> <distinct codes> <refused> <refused as spent>" after `attempts` tries or
//       when its standard input closes.
//   callroad <namespace> probe <ip> <port> <token hex> <period ms>
//       sends the token as a hole-punching probe every period, and "probes <n>" at the end.
//
// Every wait is bounded; the process ends within a minute whatever the test does.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include <enet/enet.h>

#include <QSet>

#include "platform/peer/enetframe.h"
#include "platform/peer/handshake.h"
#include "platform/peer/session.h"
#include "platform/peer/wire.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLifetime = std::chrono::seconds(60);
const Clock::time_point kStart = Clock::now();

bool Enter(const char* ns) {
  const QByteArray path = QByteArrayLiteral("/run/netns/") + ns;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::setns(fd, CLONE_NEWNET) == 0;
  ::close(fd);
  return ok;
}

// Whether the parent has closed the standard input (waits at most `ms`).
bool ParentLetGo(int ms = 0) {
  if (Clock::now() - kStart > kLifetime) return true;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char b[64];
  return ::read(STDIN_FILENO, b, sizeof b) <= 0;
}

// A dotted IPv4 address in host order (0 when it is none).
std::uint32_t Ipv4(const QString& dotted) {
  in_addr a{};
  return ::inet_pton(AF_INET, dotted.toLatin1().constData(), &a) == 1 ? ntohl(a.s_addr) : 0;
}

void Say(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class Events : public peer::Handler {
 public:
  void ConnectComplete(peer::Result result) override {
    std::lock_guard lock(mu);
    done = result;
    cv.notify_all();
  }
  void HostFound(const peer::HostAnswer& a) override {
    std::lock_guard lock(mu);
    answer = a;
    cv.notify_all();
  }
  void HostSearchEnded(peer::AsyncHandle, peer::Result r) override {
    std::lock_guard lock(mu);
    if (!answer && searchEndsTheTry) done = r;
    cv.notify_all();
  }
  void PlayerCreated(const peer::PlayerInfo& p) override {
    std::lock_guard lock(mu);
    if (!p.local) authString = p.authString;
  }
  void PlayerDestroyed(peer::PlayerId) override {
    std::lock_guard lock(mu);
    destroyed = true;
  }
  // Waits at most `ms` for `what`.
  template <class F>
  bool Wait(int ms, F what) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), what);
  }
  std::mutex mu;
  std::condition_variable cv;
  std::optional<peer::HostAnswer> answer;
  std::optional<peer::Result> done;
  QString authString;
  bool destroyed = false;
  bool searchEndsTheTry = true;
};

peer::SessionOptions Options(const QStringList& a) {
  peer::SessionOptions o;
  o.application = {0x5D, 0x83, 0xAE, 0x02, 0x79, 0x91, 0x5F, 0x48,
                   0x83, 0x43, 0x90, 0x1D, 0x32, 0x7C, 0xE7, 0x94};
  o.playerName = a[3];
  o.expectedPeer = a[4];
  o.secret = QByteArray::fromHex(a[5].toLatin1());
  o.connectTimeoutMs = 1500;
  return o;
}

int Dial(const QStringList& a) {
  peer::SessionOptions o = Options(a);
  std::vector<std::uint32_t> hosts;
  for (const QString& h : a[6].split(',')) hosts.push_back(Ipv4(h));
  o.peerHosts = hosts;
  const auto identity = peer::handshake::Identity::Make();
  o.identityPublic = identity.publicKey;
  o.identitySecret = identity.secretKey;
  o.connectTimeoutMs = 5000;
  Say("key " + identity.publicKey.toHex());
  Events e;
  peer::Session s(e, o);
  peer::AsyncHandle h = 0;
  const peer::Result r =
      s.FindHost(a[1], static_cast<std::uint16_t>(a[2].toUInt()), 0, 21, 200, &h);
  if (r != peer::kPending) {
    Say("connected " + QByteArray::number(r));
    return 1;
  }
  if (!e.Wait(10000, [&] { return e.answer || e.done; }) || !e.answer) {
    Say("connected " + QByteArray::number(e.done.value_or(peer::kErrTimedOut)));
    return 1;
  }
  const peer::HostAnswer answer = *e.answer;
  {
    std::lock_guard lock(e.mu);
    e.done.reset();
  }
  s.Connect(answer);
  e.Wait(10000, [&] { return e.done.has_value(); });
  const peer::Result result = e.done.value_or(peer::kErrTimedOut);
  QString string;
  {
    std::lock_guard lock(e.mu);
    string = e.authString;
  }
  Say("connected " + QByteArray::number(result) + " " + string.toLatin1());
  while (!ParentLetGo(100)) {
  }
  s.Close();
  return result == peer::kOk ? 0 : 1;
}

int Storm(const QStringList& a) {
  const int period = a[6].toInt();
  int attempts = 0, admitted = 0;
  const auto identity = peer::handshake::Identity::Make();
  while (attempts < 600 && !ParentLetGo(period)) {
    peer::SessionOptions o = Options(a);
    o.identityPublic = identity.publicKey;
    o.identitySecret = identity.secretKey;
    Events e;
    e.searchEndsTheTry = false;
    peer::Session s(e, o);
    peer::AsyncHandle h = 0;
    if (s.FindHost(a[1], static_cast<std::uint16_t>(a[2].toUInt()), 0, 1, 1000, &h) !=
        peer::kPending)
      break;
    // No search answer is waited for: the host does not answer this address's searches, and
    // a dialler that knows where the host is needs none.
    peer::HostAnswer answer;
    answer.host = {Ipv4(a[1]), static_cast<std::uint16_t>(a[2].toUInt())};
    s.Connect(answer);
    e.Wait(3000, [&] { return e.done.has_value(); });
    const peer::Result r = e.done.value_or(peer::kErrTimedOut);
    ++attempts;
    if (r == peer::kOk) ++admitted;
    Say("attempt " + QByteArray::number(r));
    s.Close();
  }
  Say("storm " + QByteArray::number(attempts) + " " + QByteArray::number(admitted));
  return 0;
}

// One exchange as far as the host's Challenge; the code, or "refused <reason>", or empty.
QByteArray GrindOnce(const QStringList& a, const peer::ApplicationId& application) {
  ENetHost* host = enet_host_create(nullptr, 1, peer::wire::kChannelCount, 0, 0);
  if (!host) return {};
  host->checksum = &peer::enetframe::ConnectionField;
  ENetAddress to{};
  enet_address_set_host_ip(&to, a[1].toLatin1().constData());
  to.port = static_cast<enet_uint16>(a[2].toUInt());
  ENetPeer* peer = enet_host_connect(host, &to, peer::wire::kChannelCount, 0);
  const QByteArray secret = QByteArray::fromHex(a[5].toLatin1());
  peer::handshake::Ephemeral own;
  peer::wire::Hello hello;
  hello.application = application;
  hello.player = 4242;
  hello.keyCommitment = peer::handshake::Commitment(own.publicKey);
  hello.name = peer::handshake::SealName(secret, true, hello.keyCommitment,
                                         peer::wire::HelloBinding(hello), a[3].toUtf8());
  QByteArray out;
  const auto end = Clock::now() + std::chrono::seconds(3);
  ENetEvent e;
  while (out.isEmpty() && peer && Clock::now() < end) {
    if (enet_host_service(host, &e, 5) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT) {
      const QByteArray h = peer::wire::BuildHello(hello);
      enet_peer_send(peer, peer::wire::kControlChannel,
                     enet_packet_create(h.constData(), static_cast<std::size_t>(h.size()),
                                        ENET_PACKET_FLAG_RELIABLE));
    } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
      peer = nullptr;
    } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      const auto c = peer::wire::ParseControl(e.packet->data, e.packet->dataLength);
      if (c && c->type == peer::wire::ControlType::Refuse) {
        out = "refused " + QByteArray::number(static_cast<int>(c->reason));
      } else if (c && c->type == peer::wire::ControlType::Challenge) {
        const peer::handshake::Transcript t{application,        hello.player, a[3].toUtf8(),
                                            own.publicKey,      c->challenge.player,
                                            a[4].toUtf8(),      c->challenge.key};
        peer::handshake::Keys keys;
        if (peer::handshake::Derive(true, own, c->challenge.key, secret, t, &keys))
          out = "code " + peer::handshake::AuthString(keys).toLatin1();
      }
      enet_packet_destroy(e.packet);
    }
  }
  if (peer) enet_peer_disconnect_now(peer, 0);
  enet_host_flush(host);
  enet_host_destroy(host);
  return out;
}

int Grind(const QStringList& a) {
  if (enet_initialize() != 0) return 1;
  const peer::ApplicationId application = Options(a).application;
  const int attempts = a[6].toInt();
  int exchanges = 0, refused = 0, spent = 0;
  QSet<QByteArray> codes;
  for (int i = 0; i < attempts && !ParentLetGo(); ++i) {
    const QByteArray r = GrindOnce(a, application);
    if (r.isEmpty()) continue;
    Say(r);
    if (r.startsWith("code ")) {
      ++exchanges;
      codes.insert(r.mid(5));
    } else {
      ++refused;
      if (r == "refused " + QByteArray::number(static_cast<int>(peer::wire::RefuseReason::Spent)))
        ++spent;
    }
  }
  Say("grind " + QByteArray::number(exchanges) + " " + QByteArray::number(codes.size()) + " " +
      QByteArray::number(refused) + " " + QByteArray::number(spent));
  while (!ParentLetGo(100)) {
  }
  return 0;
}

int Probe(const QStringList& a) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(a[2].toUInt()));
  to.sin_addr.s_addr = htonl(Ipv4(a[1]));
  const QByteArray token = QByteArray::fromHex(a[3].toLatin1());
  const int period = a[4].toInt();
  int n = 0;
  while (n < 12000 && !ParentLetGo(period)) {
    ::sendto(fd, token.constData(), static_cast<std::size_t>(token.size()), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ++n;
  }
  ::close(fd);
  Say("probes " + QByteArray::number(n));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !Enter(argv[1])) {
    Say("cannot enter the namespace");
    return 2;
  }
  QStringList a;
  for (int i = 2; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
  if (a[0] == "dial" && a.size() == 7) return Dial(a);
  if (a[0] == "storm" && a.size() == 7) return Storm(a);
  if (a[0] == "probe" && a.size() == 5) return Probe(a);
  if (a[0] == "grind" && a.size() == 7) return Grind(a);
  Say("usage: callroad <namespace> dial|storm|grind|probe ...");
  return 2;
}
