#include "client/video/videopanels.h"

#include <QLabel>
#include <QWidget>

#include "client/callwindow/callwindow.h"

QWidget* VideoPanels::panel(QPointer<QWidget>& p, const char* name, QRect geometry) {
  if (p) return p;
  QWidget* parent = TntForm25.data();
  if (parent) p = parent->findChild<QWidget*>(QString::fromLatin1(name));
  if (p) return p;
  p = new QWidget(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setAttribute(Qt::WA_NativeWindow, false);
  p->setStyleSheet(QStringLiteral("background: black"));
  p->setGeometry(geometry);
  return p;
}

QWidget* VideoPanels::RemoteVideo() {
  return panel(remote_, "RemoteVideo", QRect(177, 0, 320, 240));
}

QWidget* VideoPanels::LocalVideo() {
  return panel(local_, "LocalVideo", QRect(0, 0, 176, 144));
}

void VideoPanels::SetSizeLabel(const QString& text) {
  sizeLabel_ = text;
  if (!label_ && TntForm25) {
    label_ = new QLabel(TntForm25);
    label_->setObjectName(QStringLiteral("ElLabel2"));
    label_->setGeometry(177, 244, 320, 16);
  }
  if (label_) label_->setText(text);
}

void VideoPanels::ShowRemoteVideo() {
  if (QWidget* r = RemoteVideo(); r && r->isHidden()) r->show();
}

void VideoPanels::HideRemoteVideo() {
  if (remote_) remote_->hide();
}

void VideoPanels::Forget() {
  remote_ = nullptr;
  local_ = nullptr;
  label_ = nullptr;
  fullScreenItem_ = false;
  sizeLabel_.clear();
  statistics_.clear();
}

VideoPanels& TheVideoPanels() {
  static VideoPanels panels;
  return panels;
}
