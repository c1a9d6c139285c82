/*
 * Sends an authorisation frame through the ChatSendPort role and keeps the window around whenever
 * the frame cannot go out.
 */
#include "client/social/authsend.h"

#include <QWidget>

#include "client/messages/chatsendport.h"
#include "client/seam/role.h"
#include "client/ui/notices.h"

namespace authsend {
constexpr int kNotLoggedInLine = 95;
constexpr int kSendFailedLine = 51;
}  // namespace authsend

bool SendFromWindow(QWidget* window, std::uint8_t code, const QByteArray& body) {
  ChatSendPort& port = Role<ChatSendPort>::Get();
  if (!port.LoggedIn()) {
    ShowNoticeLine(authsend::kNotLoggedInLine);
    return false;
  }
  // The window is hidden before the send, so it is already gone when the frame goes out and comes
  // back only on failure.
  window->hide();
  if (port.Send(code, body)) return true;
  ShowNoticeLine(authsend::kSendFailedLine);
  window->show();
  window->raise();
  window->activateWindow();
  return false;
}
