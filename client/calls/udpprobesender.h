#pragma once
// Probes on the call feature's UDP socket (NMUDP1). The socket's own lock makes its sends
// safe beside the main thread; whoever starts a search thread with it joins that thread
// before the socket is re-bound or freed.
#include <QByteArray>

#include "client/calls/portsearch.h"

namespace net {
class UdpSocket;
}

class UdpProbeSender : public ProbeSender {
 public:
  UdpProbeSender(net::UdpSocket* socket, QByteArray token)
      : socket_(socket), token_(std::move(token)) {}
  void SendProbe(std::uint32_t ipNetworkOrder, std::uint16_t port) override;

 private:
  net::UdpSocket* socket_;
  const QByteArray token_;
};
