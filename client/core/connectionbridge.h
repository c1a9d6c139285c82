#pragma once
// The calls the frame reader makes into the connection code, in one place: while that code
// is not part of the build they do the least that keeps the session consistent.
#include <QByteArray>
#include <cstdint>

class ReceiveBuffer;

namespace bridge {

// The process-wide receive buffer of the server connection (emptied on connect).
ReceiveBuffer& ServerBuffer();

void GoOffline(int line);
void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest, bool newAccount);
void EnableChatWindows();
void ShowPresenceStatus(std::uint8_t status, bool withCaption);
void SendUdpRegistration(bool withLocalPort);
void SendUdpRegistrationChecked(bool withLocalPort);
// The tray icon's connect animation stops (it belongs to the connection code).
void StopTrayCycle();

}  // namespace bridge
