/*
 * Sends one ICMP echo request per ping() call over a datagram or raw socket and waits for the
 * matching reply until the deadline. The host is resolved to IPv4 and the request is built by hand
 * with its own checksum. Replies are filtered by sequence number; on a raw socket, which also sees
 * foreign traffic, they are filtered by source address and identifier as well.
 */
#include "platform/net/icmppinger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/net/ipv4.h"
#include "platform/net/waitdeadline.h"

namespace net {

namespace {

// The header holds type and code (a byte each), then checksum, identifier and sequence (two bytes
// each).
constexpr int kHeaderBytes = 8;

int openSocket(IcmpPinger::Mode mode) {
  const int type = mode == IcmpPinger::Mode::Datagram ? SOCK_DGRAM : SOCK_RAW;
  return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// This is the Internet checksum: big-endian 16-bit words are summed, an odd last byte is padded
// with a zero, carries are folded back and the result is inverted. The two bytes 08 00 give F7FF.
quint16 checksum(const unsigned char* p, size_t n) {
  quint32 sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<quint32>(p[i] << 8 | p[i + 1]);
  if (n & 1) sum += static_cast<quint32>(p[n - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<quint16>(~sum);
}

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool IcmpPinger::available(Mode mode) {
  Fd s{openSocket(mode)};
  return s.fd >= 0;
}

QString IcmpPinger::method() const {
  return mode_ == Mode::Datagram ? QStringLiteral("icmp") : QStringLiteral("icmp-raw");
}

bool IcmpPinger::ping(const QString& host, int timeoutMs) {
  const WaitDeadline deadline(timeoutMs);
  const auto address = resolveIPv4(host);
  if (!address) return false;
  Fd s{openSocket(mode_)};
  if (s.fd < 0) return false;
  const int ttl = kTtl;
  setsockopt(s.fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

  // The kernel puts its own identifier into a datagram socket's requests and hands that socket
  // only its own replies; a raw socket sees every reply, so ours carry an identifier of ours.
  static std::atomic<quint16> nextIdent{static_cast<quint16>(::getpid())};
  // The identifier comes from a process-wide counter, so concurrent pingers use different
  // identifiers.
  const quint16 ident = nextIdent++;
  const quint16 seq = ++sequence_;
  unsigned char packet[kHeaderBytes + kDataBytes] = {};
  packet[0] = ICMP_ECHO;
  packet[4] = ident >> 8;
  packet[5] = ident & 0xFF;
  packet[6] = seq >> 8;
  packet[7] = seq & 0xFF;
  for (int i = 0; i < kDataBytes; ++i)
    packet[kHeaderBytes + i] = static_cast<unsigned char>('a' + i);
  // The checksum is computed while its own field is still zero, then stored big-endian.
  const quint16 sum = checksum(packet, sizeof packet);
  packet[2] = sum >> 8;
  packet[3] = sum & 0xFF;

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address->toIPv4Address());
  if (::sendto(s.fd, packet, sizeof packet, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(sizeof packet)) {
    return false;
  }

  unsigned char reply[1500];
  while (true) {
    pollfd p{s.fd, POLLIN, 0};
    const int r = ::poll(&p, 1, deadline.remainingMs());
    if (r < 0 && errno == EINTR) continue;
    // Zero means the deadline passed; any other poll error also fails.
    if (r <= 0) return false;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(s.fd, reply, sizeof reply, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    size_t offset = 0;
    if (mode_ == Mode::Raw) {
      if (n < 20) continue;
      // The header length field counts 32-bit words.
      offset = static_cast<size_t>(reply[0] & 0x0F) * 4;  // the IP header comes first
      if (from.sin_addr.s_addr != to.sin_addr.s_addr) continue;
    }
    // Packets too short to hold a full ICMP header after the IP header are skipped.
    if (static_cast<size_t>(n) < offset + kHeaderBytes) continue;
    const unsigned char* icmp = reply + offset;
    if (icmp[0] != ICMP_ECHOREPLY) continue;  // on loopback a raw socket also sees our request
    const quint16 replySeq = static_cast<quint16>(icmp[6] << 8 | icmp[7]);
    const quint16 replyIdent = static_cast<quint16>(icmp[4] << 8 | icmp[5]);
    // On a datagram socket the sequence number is enough, since the kernel delivers only this
    // socket's replies.
    if (replySeq != seq) continue;
    if (mode_ == Mode::Raw && replyIdent != ident) continue;
    return true;
  }
}

}  // namespace net
