#pragma once
// How a send window reaches the server (Role<ChatSendPort>): whether the session is logged
// in, and one frame handed to the connection. The defaults are the program's own server
// session; tests set a recording port.
#include <QByteArray>
#include <cstdint>

class ChatSendPort {
 public:
  virtual ~ChatSendPort() = default;
  virtual bool LoggedIn();
  // False when the frame could not be handed over whole (the connection then closes).
  virtual bool Send(std::uint8_t code, const QByteArray& body);
};
