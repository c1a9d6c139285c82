#pragma once
// What the call feature offers the others (Role<CallControl>); the defaults answer "no
// call" until it is installed.
class CallControl {
 public:
  virtual ~CallControl() = default;
  // Players in the peer session (1 or more while a call is up).
  virtual int PeerPlayerCount() { return 0; }
  // No call is being set up any more.
  virtual void ClearCallSetupFlag() {}
  // Tells the server the fixed video port, when one is set.
  virtual void SendVideoPort() {}
};
