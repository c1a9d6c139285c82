#pragma once
// ICMP echo (ping): 12 data bytes, TTL 255, one request per call.
#include <atomic>

#include "platform/net/pinger.h"

namespace net {

class IcmpPinger : public Pinger {
 public:
  enum class Mode {
    Datagram,  // SOCK_DGRAM + IPPROTO_ICMP: unprivileged where ping_group_range allows it
    Raw,       // SOCK_RAW: needs CAP_NET_RAW
  };
  static constexpr int kDataBytes = 12;
  static constexpr int kTtl = 255;

  explicit IcmpPinger(Mode mode) : mode_(mode) {}
  // Whether this process may open a socket of that kind.
  static bool available(Mode mode);

  bool ping(const QString& host, int timeoutMs) override;
  QString method() const override;

 private:
  Mode mode_;
  std::atomic<quint16> sequence_{0};
};

}  // namespace net
