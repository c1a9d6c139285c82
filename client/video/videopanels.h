#pragma once
// The call window's side of the video (Role<CallVideoWindow>): the two panels, the size
// label, the full-screen item and the four figures of the last second are the call window's
// own (TTntForm25), which it gives here when it is made (ShowIn); they count while that
// window lives. Without a call window (programs and tests that show video alone) stand-in
// panels are made on first use at the call window's places: the remote video 320 x 240, the
// local video 176 x 144. The full-screen video goes back through Role<FullScreenVideo>.
#include <QPointer>
#include <QRect>
#include <QString>
#include <utility>

#include "client/video/callvideowindow.h"

class QAction;
class QLabel;
class QWidget;

// What the call window shows a call's video in.
struct CallWindowVideoParts {
  QPointer<QWidget> window;  // the call window itself
  QPointer<QWidget> remoteVideo, localVideo;
  QPointer<QLabel> sizeLabel;        // ElLabel2
  QPointer<QAction> fullScreenItem;  // N1
  // The last second's figures: bits and frames sent, bits and frames received.
  QPointer<QLabel> bitsSent, framesSent, bitsReceived, framesReceived;
};

class VideoPanels : public CallVideoWindow {
 public:
  // Where the panels sit while they are in the call window.
  static constexpr QRect kLocalVideoPlace{0, 0, 176, 144};
  static constexpr QRect kRemoteVideoPlace{177, 0, 320, 240};

  // The call window's parts, from now on while that window lives.
  void ShowIn(CallWindowVideoParts parts) { window_ = std::move(parts); }

  QWidget* RemoteVideo() override;
  QWidget* LocalVideo() override;
  void SetSizeLabel(const QString& text) override;
  void EnableFullScreenItem(bool on) override;
  void ShowRemoteVideo() override;
  void HideRemoteVideo() override;
  // The call's end brings back whichever video is full screen (the local one too); true
  // when that was the remote video, whose player then fits the panel again.
  bool LeaveRemoteFullScreen() override;
  void ShowStatistics(const QString& text) override;

  bool FullScreenItemEnabled() const { return fullScreenItem_; }
  QString SizeLabel() const { return sizeLabel_; }
  QString Statistics() const { return statistics_; }
  // Lets go of the stand-in panels (they go with their window).
  void Forget();

 private:
  QWidget* panel(QPointer<QWidget>& p, const char* name, QRect geometry);
  bool inCallWindow() const { return !window_.window.isNull(); }
  CallWindowVideoParts window_;
  QPointer<QWidget> remote_, local_;
  QString sizeLabel_, statistics_;
  bool fullScreenItem_ = false;
};

VideoPanels& TheVideoPanels();
