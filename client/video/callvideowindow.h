#pragma once
// What the video of a call needs of the call window (Role<CallVideoWindow>): its two video
// panels, the size label, the full-screen item and the statistics line. The call window
// feature fills it; until then the video feature's own stand-in panels answer.
#include <QString>

class QWidget;

class CallVideoWindow {
 public:
  virtual ~CallVideoWindow() = default;
  virtual QWidget* RemoteVideo() { return nullptr; }
  virtual QWidget* LocalVideo() { return nullptr; }
  // The size label under the remote video (ElLabel2).
  virtual void SetSizeLabel(const QString& text) {}
  // The full-screen item of the call window's menu (N1), and the remote panel shown.
  virtual void EnableFullScreenItem(bool on) {}
  virtual void ShowRemoteVideo() {}
  virtual void HideRemoteVideo() {}
  // Puts the remote panel back into the call window (at 177, 0, 320 x 240) after it was
  // full screen; false when it was not.
  virtual bool LeaveRemoteFullScreen() { return false; }
  // The last second's figures.
  virtual void ShowStatistics(const QString& text) {}
};
