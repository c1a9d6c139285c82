#include "client/calls/udpregistration.h"

#include "client/calls/callcomponents.h"
#include "client/calls/udpidentity.h"
#include "client/session/connection.h"
#include "client/session/serverports.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "platform/net/ipv4.h"
#include "platform/net/udpsocket.h"
#include "platform/util/bytes.h"

UdpRegistrationState Registration;

PunchToken OwnToken() {
  return *PunchToken::parse(OwnPunchToken.data(), PunchToken::kSize);
}

bool NeedsShortRegistration() {
  return !DirectlyReachable.load() && Registration.videoPort == 0;
}

QByteArray UdpRegistration::Build(const PunchToken& token, std::optional<std::uint16_t> localPort) {
  util::ByteWriter w(6);
  w.bytes(token.toBytes());
  if (localPort) w.u16(*localPort);
  return w.take();
}

UdpRegistrationSent SendUdpRegistrationFrom(net::UdpSocket& socket, const QString& server,
                                            std::uint16_t udpPort, bool withLocalPort) {
  const auto address = net::parseDottedIPv4(server);
  UdpRegistrationSent out;
  if (withLocalPort) {
    // A fixed video port is bound first; when another program holds it the socket keeps the
    // port it had, and that real port is what the server is told.
    if (Registration.videoPort != 0) out.videoPortRefused = !socket.bind(Registration.videoPort);
    if (!socket.isBound()) socket.bind(0);
    out.boundPort = socket.localPort();
    Registration.learntLocalPort =
        Registration.videoPort != 0 ? Registration.videoPort : out.boundPort;
  } else if (!socket.isBound()) {
    socket.bind(0);
  }
  if (!address || !socket.isBound()) return out;
  const QByteArray datagram = UdpRegistration::Build(
      OwnToken(), withLocalPort ? std::optional<std::uint16_t>(out.boundPort) : std::nullopt);
  out.sent = socket.sendTo(*address, udpPort, datagram);
  return out;
}

namespace {

UdpRegistrationSent sendFromCallSocket(bool withLocalPort) {
  net::UdpSocket* socket = CallUdpSocket();
  if (!socket) return {};
  return SendUdpRegistrationFrom(*socket, Session.serverAddress, ServerUdpPort(), withLocalPort);
}

}  // namespace

void SendUdpRegistration(bool withLocalPort) {
  sendFromCallSocket(withLocalPort);
}

void SendUdpRegistrationChecked(bool withLocalPort) {
  if (!CallUdpSocket()) return;
  // Only a video port the socket could not take warns; a registration that could not go out
  // for want of a server address is tried again by the next one.
  if (sendFromCallSocket(withLocalPort).videoPortRefused) ShowNoticeLine(83);
}
