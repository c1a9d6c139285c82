// The main window's message map: each private message number goes to its named handler.
// The handlers whose work belongs to another feature (the peer channel, the call media)
// run what that feature put into Features().messages for the number.
#include "client/mainwindow/mainwindow.h"
#include "client/seam/features.h"

namespace messagemap_cpp {
void runFeatureWork(win::AppMessage& m) {
  Features().messages.Run(m);
}
}  // namespace messagemap_cpp

using messagemap_cpp::runFeatureWork;

void TTntForm1::PeerPlayersChanged(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::PeerConnectFailed(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::PeerChatReceived(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::PeerAudioReceived(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::PeerVideoReceived(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::PeerCommandReceived(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::EndCallMedia(win::AppMessage& m) {
  runFeatureWork(m);
}
void TTntForm1::PeerDataReceived(win::AppMessage& m) {
  runFeatureWork(m);
}

bool TTntForm1::appMessage(win::AppMessage& m) {
  switch (m.msg()) {
    case win::WM_PEER_PLAYERS:
      PeerPlayersChanged(m);
      return true;
    case win::WM_PEER_CONNECT_FAILED:
      PeerConnectFailed(m);
      return true;
    case win::WM_PEER_CHAT:
      PeerChatReceived(m);
      return true;
    case win::WM_PEER_AUDIO:
      PeerAudioReceived(m);
      return true;
    case win::WM_PEER_VIDEO:
      PeerVideoReceived(m);
      return true;
    case win::WM_PEER_CONTROL:
      PeerCommandReceived(m);
      return true;
    case win::WM_SEND_PENDING:
      SendPendingFrame();
      return true;
    // WM_APP + 7 is not assigned: the default handling.
    case win::WM_FREE_FORM:
      FreeFormRequested(m.object());
      return true;
    case win::WM_END_CALL_MEDIA:
      EndCallMedia(m);
      return true;
    case win::WM_HANGUP_DONE:
      HangUpDone();
      return true;
    case win::WM_SERVER_REACHABLE:
      ServerReachable();
      return true;
    case win::WM_PEER_DATA:
      PeerDataReceived(m);
      return true;
    default:
      return TTntForm::appMessage(m);
  }
}
