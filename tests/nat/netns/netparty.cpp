/*
 * Drives a client's hole-punching object over a real UDP socket. NetParty owns the descriptor.
 * Begin loads the peer's address block and tuning and starts punch_. The test then calls Step
 * repeatedly: it drains received datagrams into punch_, stores the sender of each datagram that
 * punch_ accepts as remoteIP and remotePort, and fires the timed calls. StartPortSearch runs a
 * FindPort search on its own thread, whose probes go out on the same socket through SocketSender;
 * StopSearch and the destructor stop that search before the socket closes.
 */
#include "netparty.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netns {

namespace netparty_detail {

// ip is already in network order and port in host order. The result is true only when the whole
// datagram went out, and MSG_DONTWAIT makes a full buffer fail instead of block.
bool SendDatagram(int fd, std::uint32_t ip, std::uint16_t port, const char* data, int size) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = ip;
  return ::sendto(fd, data, static_cast<size_t>(size), MSG_DONTWAIT,
                  reinterpret_cast<sockaddr*>(&a), sizeof a) == size;
}

// The search thread's probes go out on the party's socket; sendto on one descriptor from two
// threads is safe, and a full buffer only loses that probe.
class SocketSender : public ProbeSender {
 public:
  // Every probe carries the same bytes, the token given at construction.
  SocketSender(int fd, QByteArray token) : fd_(fd), token_(std::move(token)) {}
  void SendProbe(std::uint32_t ip, std::uint16_t port) override {
    SendDatagram(fd_, ip, port, token_.constData(), static_cast<int>(token_.size()));
  }

 private:
  const int fd_;
  const QByteArray token_;
};

constexpr int kItem16Ms = 100;

}  // namespace netparty_detail

NetParty::NetParty(int fd, std::uint32_t privateIP, std::uint16_t privatePort, char tokenByte)
    : fd_(fd),
      privateIP_(privateIP),
      privatePort_(privatePort),
      tokenByte_(tokenByte),
      punch_(*this, {}),
      sender_(std::make_shared<netparty_detail::SocketSender>(fd, Token().toBytes())) {}

NetParty::~NetParty() {
  // The search thread sends on the socket: it ends before the socket is closed.
  search_.reset();
  if (fd_ >= 0) ::close(fd_);
}

long long NetParty::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

PunchToken NetParty::Token() const {
  // The token is kSize copies of one byte, so the parties made with 'a' and 'b' have tokens that
  // differ in every byte.
  return *PunchToken::parse(QByteArray(PunchToken::kSize, tokenByte_));
}

// The public half is the address the server saw; the private half is the party's own bound
// address.
PeerAddressBlock NetParty::Block(std::uint32_t seenIP, std::uint16_t seenPort) const {
  PeerAddressBlock b;
  b.publicIP = seenIP;
  b.publicPort = seenPort;
  b.privateIP = privateIP_;
  b.privatePort = privatePort_;
  b.token = Token();
  return b;
}

bool NetParty::SendTo(std::uint32_t ip, std::uint16_t port, const QByteArray& data) {
  return netparty_detail::SendDatagram(fd_, ip, port, data.constData(),
                                       static_cast<int>(data.size()));
}

bool NetParty::Receive(QByteArray* data, std::uint32_t* ip, std::uint16_t* port, int ms) {
  return ReceiveDatagram(fd_, data, ip, port, ms);
}

bool ReceiveDatagram(int fd, QByteArray* data, std::uint32_t* ip, std::uint16_t* port, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A timeout and a poll error both give false; Step passes 0 ms to poll without waiting.
  if (::poll(&p, 1, ms) <= 0) return false;
  // A datagram longer than 2048 bytes arrives truncated to this size.
  char buf[2048];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  const ssize_t n =
      ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0) return false;
  *data = QByteArray(buf, static_cast<int>(n));
  *ip = from.sin_addr.s_addr;
  *port = ntohs(from.sin_port);
  return true;
}

void NetParty::Begin(bool hostSide, const PeerAddressBlock& other, const TestSettings& tuning) {
  other_ = other;
  tuning_ = tuning;
  tuning_.debug = 0;
  // Now() counts from here, so each call's timers start from zero.
  start_ = std::chrono::steady_clock::now();
  punch_.SetTuning(tuning_);
  punch_.ResetForCall();
  punch_.Start(hostSide, other, other.token);
}

void NetParty::SendProbes(std::uint32_t ip, std::uint16_t port, int count) {
  const QByteArray token = Token().toBytes();
  for (int i = 0; i < count; ++i) SendTo(ip, port, token);
}

void NetParty::EnlargeSocketBuffers(int bytes) {
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void NetParty::SetItem16(bool on) {
  // -1 switches this off. Otherwise it first fires 100 ms from now, and Step adds 100 ms per
  // firing, so a late step fires once per step: with next at 1000, a step at 1250 fires and sets
  // 1100, and a step at 1255 fires again.
  item16Next_ = on ? Now() + netparty_detail::kItem16Ms : -1;
}

// The port argument is ignored; the search aims at other_'s public address.
void NetParty::StartPortSearch(std::uint16_t) {
  search_.reset();
  PortSearchPlan plan;
  plan.publicIP = other_.publicIP;
  plan.publicPort = other_.publicPort;
  plan.tuning = tuning_;
  search_ = std::make_unique<FindPort>(plan, sender_, std::make_shared<SteadySearchClock>(),
                                       punch_.FoundFlag(), &context_, FindPort::Events{});
  search_->Start();
}

void NetParty::StopSearch() {
  if (search_) {
    search_->Stop();
    search_->Join();
  }
}

void NetParty::Step() {
  QByteArray data;
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  // Bounded: a flood of datagrams cannot keep the step from the timers.
  for (int i = 0; i < 256 && Receive(&data, &ip, &port, 0); ++i)
    if (punch_.Datagram(data, ip, port)) {
      // Only datagrams that punch_ accepts update the remote address, so other traffic leaves it
      // unchanged.
      remoteIP = ip;
      remotePort = port;
    }
  const long long now = Now();
  if (Item5Due()) punch_.Item5();
  if (item16Next_ >= 0 && now >= item16Next_) {
    item16Next_ += netparty_detail::kItem16Ms;
    punch_.Item16();
  }
  if (SetupTimerRanOut()) {
    // The search is stopped before punch_.End() when the setup timer runs out.
    StopSearch();
    punch_.End();
  }
}

}  // namespace netns
