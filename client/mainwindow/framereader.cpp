// The reader of the server connection.
#include "client/mainwindow/mainwindow.h"
#include "client/frames/serverreader.h"
#include "platform/net/serversocket.h"

void TTntForm1::WSocket1DataAvailable() {
  ServerSocketSource source(*WSocket1);
  ServerReader().DataAvailable(source);
}
