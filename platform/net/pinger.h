#pragma once
// Is the server there? Asked by the watchdog thread after the connection was lost, before it
// logs in again.
//
// An ICMP echo where this machine lets us send one: an ICMP datagram socket when
// net.ipv4.ping_group_range includes our group, a raw socket with CAP_NET_RAW (root); else a
// TCP connect to the server's port, which answers the same question without privileges.
#include <QString>
#include <memory>

namespace net {

class Pinger {
 public:
  virtual ~Pinger() = default;
  // Blocks until `host` (a dotted IPv4 address or a name, resolved here) answered or
  // `timeoutMs` passed; true when it answered. For a worker thread, never the main thread.
  virtual bool ping(const QString& host, int timeoutMs) = 0;
  // A short name of the method, for trace lines: "icmp", "icmp-raw", "tcp", "fake".
  virtual QString method() const = 0;
};

// The first method that works here: ICMP datagram socket, raw ICMP socket, TCP connect to
// `probePort` (the server's port).
std::unique_ptr<Pinger> createPinger(quint16 probePort);

}  // namespace net
