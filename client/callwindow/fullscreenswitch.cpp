/*
 * Moves a video panel between the call window and the full-screen window Form7 by reparenting it.
 * Form7->Tag records which panel is away: None, Remote or Local. toggle either sends a panel out
 * to cover the screen or, when Form7 already holds that same panel, brings it back. putBack
 * carries out the return for both toggle and LeaveFullScreen. After each move, fit resizes the
 * content through the resizer given to SetResizers, or through the player or qvDSResize when none
 * is set.
 */
#include "client/callwindow/fullscreenswitch.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/video/videoplayer.h"
#include "outside/cap/cap.h"

bool FullScreenSwitch::RemoteFullScreenEnabled() const {
  // Remote full screen is allowed only while the call window's N1 item is enabled.
  return TntForm25 && TntForm25->N1->isEnabled();
}

int FullScreenSwitch::FullScreenTag() const {
  // With no full-screen window, the tag reported is None.
  return Form7 ? Form7->Tag : TForm7::None;
}

void FullScreenSwitch::ToggleRemoteFullScreen() {
  if (TntForm25) toggle(TForm7::Remote, TntForm25->RemoteVideo, TTntForm25::kRemoteVideoPlace);
}

void FullScreenSwitch::ToggleLocalFullScreen() {
  if (TntForm25) toggle(TForm7::Local, TntForm25->LocalVideo, TTntForm25::kLocalVideoPlace);
}

void FullScreenSwitch::toggle(int tag, QWidget* panel, const QRect& home) {
  if (!Form7 || !panel) return;
  if (Form7->isVisible()) {
    if (Form7->Tag != tag) return;  // the full-screen window holds the other video
    putBack(panel, home);
  } else {
    Form7->Tag = tag;
    // Without a window manager a maximise may never happen: the screen's geometry is set
    // as well, so that the window covers the screen either way.
    QScreen* screen = TntForm25->screen() ? TntForm25->screen() : QGuiApplication::primaryScreen();
    // With no screen found at all, only the maximise is relied on.
    if (screen) Form7->setGeometry(screen->geometry());
    Form7->showMaximized();
    panel->setParent(Form7);
    // The panel takes Form7's size, which the screen geometry above has set; on a 1920x1080 screen
    // that is 0, 0, 1920, 1080.
    panel->setGeometry(0, 0, Form7->width(), Form7->height());
    panel->show();
    Form7->raise();
    Form7->activateWindow();
  }
  fit(tag, panel);
}

void FullScreenSwitch::putBack(QWidget* panel, const QRect& home) {
  Form7->Tag = TForm7::None;
  Form7->hide();
  // A widget given a new parent is hidden, hence the show that follows.
  panel->setParent(TntForm25);
  panel->setGeometry(home);
  panel->show();
}

void FullScreenSwitch::fit(int tag, QWidget* panel) {
  if (tag == TForm7::Remote) {
    if (remoteResize_)
      remoteResize_(panel->width(), panel->height());
    else
      videoPlayer().Resize(panel->width(), panel->height());
  } else {
    if (localResize_)
      localResize_();
    else
      qvDSResize();
  }
}

bool FullScreenSwitch::LeaveFullScreen() {
  // Returns false and moves nothing when either window is gone or no panel is out.
  if (!Form7 || !TntForm25 || Form7->Tag == TForm7::None) return false;
  const int tag = Form7->Tag;
  QWidget* panel = tag == TForm7::Remote ? TntForm25->RemoteVideo : TntForm25->LocalVideo;
  putBack(panel,
          tag == TForm7::Remote ? TTntForm25::kRemoteVideoPlace : TTntForm25::kLocalVideoPlace);
  fit(tag, panel);
  // The caller learns whether it was the remote panel that came back.
  return tag == TForm7::Remote;
}

void FullScreenSwitch::SetResizers(std::function<void(int, int)> remote,
                                   std::function<void()> local) {
  remoteResize_ = std::move(remote);
  localResize_ = std::move(local);
}

FullScreenSwitch& TheFullScreenSwitch() {
  // A function-local static, made on first use; every caller shares this one instance.
  static FullScreenSwitch s;
  return s;
}
