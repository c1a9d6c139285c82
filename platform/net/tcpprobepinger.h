#pragma once
// "Ping" by a TCP connect to a known port: true when the connection is accepted in time.
// A refused connect counts as no answer: the server program is not there.
#include "platform/net/pinger.h"

namespace net {

class TcpProbePinger : public Pinger {
 public:
  explicit TcpProbePinger(quint16 port) : port_(port) {}
  bool ping(const QString& host, int timeoutMs) override;
  QString method() const override { return QStringLiteral("tcp"); }
  quint16 port() const { return port_; }

 private:
  quint16 port_;
};

}  // namespace net
