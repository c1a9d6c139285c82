#pragma once
// A way to the server for the windows that send frames themselves: it records every frame
// handed over and answers as the test says (logged in or not, the send working or not).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <cstdint>

#include "client/messages/chatsendport.h"

class RecordingSendPort : public ChatSendPort {
 public:
  bool loggedIn = true;
  bool sendWorks = true;
  QList<QPair<std::uint8_t, QByteArray>> frames;  // every frame handed over, also failed ones
  bool LoggedIn() override { return loggedIn; }
  bool Send(std::uint8_t code, const QByteArray& body) override {
    frames.append({code, body});
    return sendWorks;
  }
};
