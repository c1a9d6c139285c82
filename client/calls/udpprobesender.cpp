/*
 * Sends the stored token as one probe, taking the address in network byte order.
 */
#include "client/calls/udpprobesender.h"

#include <QtEndian>

#include "platform/net/udpsocket.h"

void UdpProbeSender::SendProbe(std::uint32_t ipNetworkOrder, std::uint16_t port) {
  // qFromBigEndian turns the address into host order for Ipv4Address; with a null socket nothing
  // is sent.
  if (socket_) socket_->sendTo(net::Ipv4Address(qFromBigEndian(ipNetworkOrder)), port, token_);
}
