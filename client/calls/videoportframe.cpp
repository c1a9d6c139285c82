// The frame that tells the server the account's fixed UDP video port.
#include "client/calls/callsignal.h"
#include "client/calls/udpregistration.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"

void CallSignalling::SendVideoPort() {
  if (Session.state.load() != SessionLoggedIn) {
    ShowNoticeLine(95);
    return;
  }
  const std::uint16_t port = Registration.videoPort;
  QByteArray body(2, '\0');
  body[0] = static_cast<char>(port & 0xff);
  body[1] = static_cast<char>(port >> 8);
  // A failed send closes the socket; the closed handling follows from there.
  SendFrame(FrameVideoPort, body);
}
