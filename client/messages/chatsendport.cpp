/*
 * Default port: logged in only in state SessionLoggedIn; a send hands the frame straight to
 * SendFrame.
 */
#include "client/messages/chatsendport.h"

#include "client/session/connection.h"
#include "client/session/session.h"

bool ChatSendPort::LoggedIn() {
  return Session.state.load() == SessionLoggedIn;
}

bool ChatSendPort::Send(std::uint8_t code, const QByteArray& body) {
  return SendFrame(code, body);
}
