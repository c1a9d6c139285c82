// The reader of the server connection.
#include "client/core/mainwindow.h"
#include "platform/net/serversocket.h"

void TTntForm1::WSocket1DataAvailable() {
  // Until the dispatcher reads them, received bytes are dropped so the socket never stalls.
  WSocket1->readAll();
}
