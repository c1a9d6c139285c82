/*
 * Returns the first ping method this machine allows: an ICMP datagram socket, then a raw ICMP
 * socket, then a TCP connect to the probe port, which needs no check here.
 */
#include "platform/net/pinger.h"

#include "platform/net/icmppinger.h"
#include "platform/net/tcpprobepinger.h"

namespace net {

std::unique_ptr<Pinger> createPinger(quint16 probePort) {
  if (IcmpPinger::available(IcmpPinger::Mode::Datagram)) {
    return std::make_unique<IcmpPinger>(IcmpPinger::Mode::Datagram);
  }
  if (IcmpPinger::available(IcmpPinger::Mode::Raw)) {
    return std::make_unique<IcmpPinger>(IcmpPinger::Mode::Raw);
  }
  return std::make_unique<TcpProbePinger>(probePort);
}

}  // namespace net
