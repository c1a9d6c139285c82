#include "client/calls/udpregistration.h"

#include "client/session/connection.h"
#include "client/mainwindow/mainwindow.h"
#include "client/ui/notices.h"
#include "client/session/serverports.h"
#include "client/session/session.h"
#include "client/calls/udpidentity.h"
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

std::uint16_t SendUdpRegistrationFrom(net::UdpSocket& socket, const QString& server,
                                      std::uint16_t udpPort, bool withLocalPort) {
  const auto address = net::parseDottedIPv4(server);
  std::uint16_t bound = 0;
  if (withLocalPort) {
    // A fixed video port is bound first; when another program holds it the socket keeps the
    // port it had, and that real port is what the server is told.
    if (Registration.videoPort != 0) socket.bind(Registration.videoPort);
    if (!socket.isBound()) socket.bind(0);
    bound = socket.localPort();
    Registration.learntLocalPort = Registration.videoPort != 0 ? Registration.videoPort : bound;
  } else if (!socket.isBound()) {
    socket.bind(0);
  }
  if (!address || !socket.isBound()) return 0;
  const QByteArray datagram = UdpRegistration::Build(
      OwnToken(), withLocalPort ? std::optional<std::uint16_t>(bound) : std::nullopt);
  socket.sendTo(*address, udpPort, datagram);
  return bound;
}

namespace {

std::uint16_t sendFromMainWindow(bool withLocalPort) {
  if (!TntForm1 || !TntForm1->NMUDP1) return 0;
  return SendUdpRegistrationFrom(*TntForm1->NMUDP1, Session.serverAddress, ServerUdpPort(),
                                 withLocalPort);
}

}  // namespace

void SendUdpRegistration(bool withLocalPort) {
  sendFromMainWindow(withLocalPort);
}

void SendUdpRegistrationChecked(bool withLocalPort) {
  if (!TntForm1 || !TntForm1->NMUDP1) return;
  const std::uint16_t bound = sendFromMainWindow(withLocalPort);
  if (withLocalPort && Registration.videoPort != 0 && bound != Registration.videoPort)
    ShowNoticeLine(83);
}
