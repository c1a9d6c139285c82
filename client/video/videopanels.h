#pragma once
// The video panels of the call window until the call window feature brings its own: the
// remote video at (177, 0), 320 x 240, and the local video at (0, 0), 176 x 144, made on
// first use inside the call window (or on their own when there is none), with the size label
// beneath the remote one.
#include <QPointer>
#include <QString>

#include "client/video/callvideowindow.h"

class QLabel;
class QWidget;

class VideoPanels : public CallVideoWindow {
 public:
  QWidget* RemoteVideo() override;
  QWidget* LocalVideo() override;
  void SetSizeLabel(const QString& text) override;
  void EnableFullScreenItem(bool on) override { fullScreenItem_ = on; }
  void ShowRemoteVideo() override;
  void HideRemoteVideo() override;
  void ShowStatistics(const QString& text) override { statistics_ = text; }

  bool FullScreenItemEnabled() const { return fullScreenItem_; }
  QString SizeLabel() const { return sizeLabel_; }
  QString Statistics() const { return statistics_; }
  // Lets go of the panels (they go with their window).
  void Forget();

 private:
  QWidget* panel(QPointer<QWidget>& p, const char* name, QRect geometry);
  QPointer<QWidget> remote_, local_;
  QPointer<QLabel> label_;
  QString sizeLabel_, statistics_;
  bool fullScreenItem_ = false;
};

VideoPanels& TheVideoPanels();
