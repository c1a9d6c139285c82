#include "client/core/connectionbridge.h"

#include "client/core/serverframe.h"

#if __has_include("client/core/connection.h")
#include "client/core/connection.h"
#include "client/core/mainwindow.h"

namespace bridge {

ReceiveBuffer& ServerBuffer() {
  return ServerReceiveBuffer;
}
void GoOffline(int line) {
  ::GoOffline(line);
}
void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest, bool newAccount) {
  ::StartLogin(connect, status, digest, newAccount);
}
void EnableChatWindows() {
  ::EnableChatWindows();
}
void ShowPresenceStatus(std::uint8_t status, bool withCaption) {
  ::ShowPresenceStatus(status, withCaption);
}
void SendUdpRegistration(bool withLocalPort) {
  ::SendUdpRegistration(withLocalPort);
}
void SendUdpRegistrationChecked(bool withLocalPort) {
  ::SendUdpRegistrationChecked(withLocalPort);
}
void StopTrayCycle() {
  if (TntForm1) TntForm1->SetCycleIcons(false);
}

}  // namespace bridge

#else
// Without the connection code: the socket is closed directly, the rest waits for it.
#include "client/core/mainwindow.h"
#include "client/core/session.h"
#include "platform/net/serversocket.h"

namespace bridge {

ReceiveBuffer& ServerBuffer() {
  static ReceiveBuffer buffer;
  return buffer;
}
void GoOffline(int) {
  if (TntForm1 && TntForm1->WSocket1) TntForm1->WSocket1->close();
  Session.state = SessionClosed;
}
void StartLogin(bool, std::uint8_t, const QByteArray&, bool) {}
void EnableChatWindows() {}
void ShowPresenceStatus(std::uint8_t, bool) {}
void SendUdpRegistration(bool) {}
void SendUdpRegistrationChecked(bool) {}
void StopTrayCycle() {}

}  // namespace bridge
#endif
