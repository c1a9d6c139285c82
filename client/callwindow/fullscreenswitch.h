#pragma once
// Moving a video panel between the call window and the full-screen window (Role<
// FullScreenVideo>): the remote video (N1 of the call window, Ctrl+R once the first key frame
// came, Esc) and the own camera's preview (N1 of the local-video menu, Ctrl+L, Esc). The
// full-screen window holds one panel at a time; while it holds one, the other's switch does
// nothing. After each move the panel's content is fitted to its new size: the player's for
// the remote video, the capture preview's for the local one.
#include <QRect>
#include <functional>

#include "client/roles/fullscreenvideo.h"

class QWidget;

class FullScreenSwitch : public FullScreenVideo {
 public:
  bool RemoteFullScreenEnabled() const override;
  int FullScreenTag() const override;
  void ToggleRemoteFullScreen() override;
  void ToggleLocalFullScreen() override;

  // The call's end: whichever panel is full screen goes back, so that no black full-screen
  // window stays over the desktop after the call. Whether the remote panel went back.
  bool LeaveFullScreen() override;

  // What fits each panel's content after a move (tests count the calls).
  void SetResizers(std::function<void(int width, int height)> remote, std::function<void()> local);

 private:
  void toggle(int tag, QWidget* panel, const QRect& home);
  void putBack(QWidget* panel, const QRect& home);
  void fit(int tag, QWidget* panel);
  std::function<void(int, int)> remoteResize_;
  std::function<void()> localResize_;
};

FullScreenSwitch& TheFullScreenSwitch();
