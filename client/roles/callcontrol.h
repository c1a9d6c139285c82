#pragma once
// What the call feature offers the others (Role<CallControl>); the defaults answer "no
// call" until it is installed.
#include <QString>
#include <cstdint>

class CallControl {
 public:
  virtual ~CallControl() = default;
  // Players in the peer session (1 or more while a call is up).
  virtual int PeerPlayerCount() { return 0; }
  // No call is being set up any more.
  virtual void ClearCallSetupFlag() {}
  // Tells the server the fixed video port, when one is set.
  virtual void SendVideoPort() {}

  // The call set-up as the server's call frames drive it. The other party's address block
  // is Registration.peerBlock (udpregistration.h); the set-up timer is the call feature's
  // Timer1 (callcomponents.h).
  //
  // Whether a call is being asked for, rung, set up or run.
  virtual bool CallSetupFlag() { return false; }
  virtual void SetCallSetupFlag() {}
  // The other party of the call being set up (0 before the first).
  virtual std::int32_t CurrentPeer() { return 0; }
  // An incoming call rings: the caller becomes the current peer, with its nickname (at most
  // 9 characters).
  virtual void SetCurrentPeer(std::int32_t number, const QString& nickname) {}
  // The own call request to the current peer is out and no answer to it has been acted on;
  // false again once the set-up it began has ended (its time-out included).
  virtual bool CallRequestPending() { return false; }
  // The callee accepted: the strategy score and the found flag start again from 0.
  virtual void ResetCallStrategy() {}
  // Sends the answer to a call (FrameCallSignal: 'y', 'n' or 'b') to `peer`.
  virtual void SendCallReply(std::int32_t peer, char subCode) {}
  // Asks for a call to `contact` (the contact menu's and the search windows' video item).
  virtual void StartVideoCall(std::int32_t contact, const QString& nickname) {}
  // Connects the peer session with the current peer's address block, as the callee (host
  // side) or as the caller.
  virtual void ConnectToPeer(bool hostSide) {}
};
