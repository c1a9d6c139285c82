#pragma once
// The full-screen video of a call (Role<FullScreenVideo>), which the application-wide keys
// switch; until the call window feature is installed there is nothing to switch.
class FullScreenVideo {
 public:
  virtual ~FullScreenVideo() = default;
  // The call window's full-screen item (N1) is enabled: the remote video can go full screen.
  virtual bool RemoteFullScreenEnabled() const { return false; }
  // The full-screen window's Tag: 1 while it shows the remote video, 2 the local one, else 0.
  virtual int FullScreenTag() const { return 0; }
  virtual void ToggleRemoteFullScreen() {}
  virtual void ToggleLocalFullScreen() {}
  // The call's end: whichever panel is full screen goes back into the call window. Whether
  // that was the remote video (whose player then fits its panel again).
  virtual bool LeaveFullScreen() { return false; }
};
