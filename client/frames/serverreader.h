#pragma once
// The one reader of the server connection, as the main window's data event uses it: the
// dispatcher over the process-wide receive buffer, routing frames to the session replies.
#include "client/frames/framedispatcher.h"
#include "client/frames/sessionreplies.h"

class SessionActions;
namespace net {
class ServerSocket;
}

// The server socket as the reader's byte source.
class ServerSocketSource : public ByteSource {
 public:
  explicit ServerSocketSource(net::ServerSocket& socket) : socket_(socket) {}
  qint64 BytesAvailable() override;
  qint64 Read(char* data, qint64 max) override;
  bool IsOpen() override;
  bool KeepsUnread() override;

 private:
  net::ServerSocket& socket_;
};

FrameDispatcher& ServerReader();
SessionReplies& ServerReplies();

// Reads what the server session's connection holds, while it is connected.
void ReadServerConnection();

// What the replies act on: the program's actions, which the main window feature sets, or
// (tests) the ones set with SetSessionActions; null there restores the program's. Until the
// program's are set, the replies' actions do nothing.
SessionActions& CurrentSessionActions();
void SetSessionActions(SessionActions* actions);
void SetProgramSessionActions(SessionActions* actions);
