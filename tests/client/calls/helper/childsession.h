#pragma once
// What the two-process tests' child programs share besides their event loop: a stand-in for
// the main window whose posts go through the client's hand-over, and the call's peer session
// opened with the tests' call secret.
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <cstdio>

#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "platform/win/messages.h"
#include "tests/client/calls/helper/parentwatch.h"

// The secret both parties of a test call derive from the same two tokens.
inline QByteArray TestCallSecret() {
  return PeerCallSecret(*PunchToken::parse("\x01\x02\x03\x04", 4),
                        *PunchToken::parse("\x09\x08\x07\x06", 4));
}

// Stands in for the main window: the session's posts go through the client's hand-over.
class HandOverWindow : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (!win::AppMessage::isAppMessage(e)) return QObject::event(e);
    HandlePeerMessage(*static_cast<win::AppMessage*>(e));
    return true;
  }
};

// The peer session of `own`, which admits `expected` only, posting to `window`.
inline bool OpenChildSession(const QString& own, const QString& expected, QObject* window) {
  PeerChannelSetup setup;
  setup.ownName = own;
  setup.expectedPeer = expected;
  setup.secret = TestCallSecret();
  setup.target = window;
  PeerState.sessionOpen = true;
  return InitPeerSession(setup);
}

// A child's life as the host of the call: hosts the session of `own` on a free port, prints
// "port <n>", serves until the parent lets go and closes the session. The exit code (1 when
// the session could not be hosted).
inline int HostChildSession(QCoreApplication& app, const char* own, const char* expected,
                            QObject* window) {
  if (!OpenChildSession(QString::fromLocal8Bit(own), QString::fromLocal8Bit(expected), window) ||
      HostPeerSession(0) != peer::kOk)
    return 1;
  std::printf("port %u\n", CurrentPeerChannel()->Session().LocalPort());
  std::fflush(stdout);
  const int rc = RunUntilTheParentLetsGo(app);
  ClosePeerSession(true);
  return rc;
}
