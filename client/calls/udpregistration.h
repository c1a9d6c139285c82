#pragma once
// The UDP registration: the datagram that tells the server which address and port the
// client's UDP socket has on the way out of its network, and the small state that goes with
// it. Main thread only.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "client/calls/peeraddress.h"

namespace net {
class UdpSocket;
}

// The datagram: the own token, and in the 6-byte form the local UDP port of the socket.
struct UdpRegistration {
  static QByteArray Build(const PunchToken& token, std::optional<std::uint16_t> localPort);
};

// The own token and the directly-reachable flag, which the login reply sets, are kept with
// the reader of the replies (OwnPunchToken and DirectlyReachable, client/calls/udpidentity.h).
struct UdpRegistrationState {
  std::uint16_t videoPort = 0;        // the account's fixed UDP video port, 0 = none
  std::uint16_t learntLocalPort = 0;  // the port the peer session will bind
  PeerAddressBlock peerBlock;         // the other party of the current call
};

extern UdpRegistrationState Registration;

// The own token as the login reply gave it; four zero bytes before the first login.
PunchToken OwnToken();

// Whether the periodic 4-byte refresh is needed (behind a translation, no fixed port).
bool NeedsShortRegistration();

// What one registration did.
struct UdpRegistrationSent {
  bool sent = false;              // the datagram went out (a server address was known)
  std::uint16_t boundPort = 0;    // 6-byte form: the port the socket has
  bool videoPortRefused = false;  // 6-byte form: the socket could not take the video port
};

// Sends one registration from `socket` to `server` at `udpPort`. In the 6-byte form the socket
// is bound first (to the account's video port when there is one), whether or not `server` is
// an address. Errors are swallowed: the next registration tries again.
UdpRegistrationSent SendUdpRegistrationFrom(net::UdpSocket& socket, const QString& server,
                                            std::uint16_t udpPort, bool withLocalPort);

// One UDP registration datagram to the server: 4 bytes (the own token) or, with
// `withLocalPort`, 6 bytes (token and the socket's local port).
void SendUdpRegistration(bool withLocalPort);
// The same; in the 6-byte form it also shows message line 83 when the socket could not take
// the account's fixed video port.
void SendUdpRegistrationChecked(bool withLocalPort);
