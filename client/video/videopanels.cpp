#include "client/video/videopanels.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenswitch.h"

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
  if (TntForm25) return TntForm25->RemoteVideo;
  return panel(remote_, "RemoteVideo", TTntForm25::kRemoteVideoPlace);
}

QWidget* VideoPanels::LocalVideo() {
  if (TntForm25) return TntForm25->LocalVideo;
  return panel(local_, "LocalVideo", TTntForm25::kLocalVideoPlace);
}

void VideoPanels::SetSizeLabel(const QString& text) {
  sizeLabel_ = text;
  if (TntForm25) TntForm25->ElLabel2->setText(text);
}

void VideoPanels::EnableFullScreenItem(bool on) {
  fullScreenItem_ = on;
  if (TntForm25) TntForm25->N1->setEnabled(on);
}

void VideoPanels::ShowRemoteVideo() {
  if (QWidget* r = RemoteVideo(); r && r->isHidden()) r->show();
}

void VideoPanels::HideRemoteVideo() {
  QWidget* r = TntForm25 ? TntForm25->RemoteVideo.data() : remote_.data();
  if (r) r->hide();
}

bool VideoPanels::LeaveRemoteFullScreen() {
  return TheFullScreenSwitch().LeaveFullScreen();
}

void VideoPanels::ShowStatistics(const QString& text) {
  statistics_ = text;
  if (!TntForm25) return;
  // The text is "<bits> bps <frames> fps / <bits> bps <frames> fps": sent, then received.
  static const QRegularExpression number(QStringLiteral("\\d+"));
  QStringList figures;
  for (auto it = number.globalMatch(text); it.hasNext();) figures << it.next().captured();
  if (figures.size() != 4) return;
  TntForm25->TntStaticText1->setText(figures[0]);
  TntForm25->TntStaticText3->setText(figures[1]);
  TntForm25->TntStaticText2->setText(figures[2]);
  TntForm25->TntStaticText4->setText(figures[3]);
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
