// The reader of the server connection.
#include "client/core/mainwindow.h"
#include "client/core/serverreader.h"
#include "platform/net/serversocket.h"

void TTntForm1::WSocket1DataAvailable() {
  ServerSocketSource source(*WSocket1);
  ServerReader().DataAvailable(source);
}
