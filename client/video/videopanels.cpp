#include "client/video/videopanels.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include "client/roles/fullscreenvideo.h"
#include "client/seam/role.h"

// Made once per slot and reused while it lives, with no parent and not as a native window.
QWidget* VideoPanels::panel(QPointer<QWidget>& p, const char* name, QRect geometry) {
  if (p) return p;
  p = new QWidget;
  p->setObjectName(QString::fromLatin1(name));
  p->setAttribute(Qt::WA_NativeWindow, false);
  p->setStyleSheet(QStringLiteral("background: black"));
  p->setGeometry(geometry);
  return p;
}

QWidget* VideoPanels::RemoteVideo() {
  if (inCallWindow()) return window_.remoteVideo;
  return panel(remote_, "RemoteVideo", kRemoteVideoPlace);
}

QWidget* VideoPanels::LocalVideo() {
  if (inCallWindow()) return window_.localVideo;
  return panel(local_, "LocalVideo", kLocalVideoPlace);
}

void VideoPanels::SetSizeLabel(const QString& text) {
  sizeLabel_ = text;
  if (inCallWindow() && window_.sizeLabel) window_.sizeLabel->setText(text);
}

void VideoPanels::EnableFullScreenItem(bool on) {
  fullScreenItem_ = on;
  if (inCallWindow() && window_.fullScreenItem) window_.fullScreenItem->setEnabled(on);
}

void VideoPanels::ShowRemoteVideo() {
  if (QWidget* r = RemoteVideo(); r && r->isHidden()) r->show();
}

void VideoPanels::HideRemoteVideo() {
  QWidget* r = inCallWindow() ? window_.remoteVideo.data() : remote_.data();
  if (r) r->hide();
}

bool VideoPanels::LeaveRemoteFullScreen() {
  return Role<FullScreenVideo>::Get().LeaveFullScreen();
}

// The text is kept even without a call window. For example "640 bps 2 fps / 800 bps 3 fps" yields
// 640, 2, 800 and 3 for the four labels. Any other number of figures leaves the labels as they
// were.
void VideoPanels::ShowStatistics(const QString& text) {
  statistics_ = text;
  if (!inCallWindow()) return;
  // The text is "<bits> bps <frames> fps / <bits> bps <frames> fps": sent, then received.
  static const QRegularExpression number(QStringLiteral("\\d+"));
  QStringList figures;
  for (auto it = number.globalMatch(text); it.hasNext();) figures << it.next().captured();
  if (figures.size() != 4) return;
  QLabel* const labels[] = {window_.bitsSent, window_.framesSent, window_.bitsReceived,
                            window_.framesReceived};
  for (int i = 0; i < 4; ++i)
    if (labels[i]) labels[i]->setText(figures[i]);
}

void VideoPanels::Forget() {
  delete remote_.data();
  delete local_.data();
  fullScreenItem_ = false;
  sizeLabel_.clear();
  statistics_.clear();
}

VideoPanels& TheVideoPanels() {
  static VideoPanels panels;
  return panels;
}
