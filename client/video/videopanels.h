#pragma once
// The call window's side of the video (Role<CallVideoWindow>): the two panels, the size
// label, the full-screen item and the four figures of the last second are the call window's
// own (TTntForm25). Without a call window (programs and tests that show video alone) stand-in
// panels are made on first use at the call window's places: the remote video 320 x 240, the
// local video 176 x 144.
#include <QPointer>
#include <QString>

#include "client/video/callvideowindow.h"

class QWidget;

class VideoPanels : public CallVideoWindow {
 public:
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
  QPointer<QWidget> remote_, local_;
  QString sizeLabel_, statistics_;
  bool fullScreenItem_ = false;
};

VideoPanels& TheVideoPanels();
