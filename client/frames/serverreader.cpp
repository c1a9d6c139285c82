#include "client/frames/serverreader.h"

#include "client/frames/sessionactions.h"
#include "client/frames/systemmessages.h"
#include "client/seam/debuglog.h"
#include "client/seam/features.h"
#include "client/session/connection.h"
#include "client/session/serversession.h"
#include "client/session/session.h"
#include "platform/net/serversocket.h"

qint64 ServerSocketSource::BytesAvailable() {
  return socket_.bytesAvailable();
}
qint64 ServerSocketSource::Read(char* data, qint64 max) {
  return socket_.read(data, max);
}
bool ServerSocketSource::IsOpen() {
  return socket_.isConnected();
}
bool ServerSocketSource::KeepsUnread() {
  // The bytes the peer sent before it went away are announced once more, and are gone after.
  return !socket_.deliveringLastBytes();
}

namespace {
SessionActions* programActions = nullptr;
SessionActions* overrideActions = nullptr;
}  // namespace

SessionActions& CurrentSessionActions() {
  static SessionActions none;
  if (overrideActions) return *overrideActions;
  return programActions ? *programActions : none;
}

void SetSessionActions(SessionActions* actions) {
  overrideActions = actions;
  ServerReplies().SetActions(CurrentSessionActions());
}

void SetProgramSessionActions(SessionActions* actions) {
  programActions = actions;
  ServerReplies().SetActions(CurrentSessionActions());
}

void ReadServerConnection() {
  ServerSession* session = TheServerSession();
  net::ServerSocket* socket = session ? session->Socket() : nullptr;
  if (!socket || !socket->isConnected()) return;
  ServerSocketSource source(*socket);
  ServerReader().DataAvailable(source);
}

SessionReplies& ServerReplies() {
  static SessionReplies replies(CurrentSessionActions());
  return replies;
}

FrameDispatcher& ServerReader() {
  static FrameDispatcher reader(
      ServerReceiveBuffer,
      FrameDispatcher::Handlers{
          [](const FrameView& f) {
            // Every whole frame is a sign of life of the connection.
            Session.keepAliveMisses = 0;
            Features().frames.Dispatch(f);
          },
          [] { return Session.state < 0; },
          [](bool accepted) {
            if (accepted) {
              Session.state = SessionConnected;  // the pending login goes out now
            } else {
              DebugLog(QStringLiteral("the HTTP proxy refused the tunnel"));
              CurrentSessionActions().GoOffline(62);
            }
          },
          [](int declared) {
            DebugLog(QStringLiteral("frame of %1 body bytes cannot fit; connection closed")
                         .arg(declared));
            CurrentSessionActions().CloseSocket();
          },
          [] {
            // The next turn of a read that stopped at its bound.
            ReadServerConnection();
          }});
  return reader;
}

namespace {
// The session and account replies are the frames feature's own part of the frame table.
const FeatureInstaller kFrames("frames", [](FeatureHost& host) {
  ServerReplies().Install(host.frames);
  host.AddReset([] {
    ServerReceiveBuffer.Clear();
    PendingSystemMessages().clear();
  });
});
}  // namespace
