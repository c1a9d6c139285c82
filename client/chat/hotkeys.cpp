#include "client/chat/hotkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "client/roles/pendingmessages.h"
#include "client/roles/screensharing.h"
#include "client/seam/role.h"
#include "platform/win/messages.h"

HotKeyTracker::HotKeyTracker(Actions actions) : actions_(std::move(actions)) {}

void HotKeyTracker::Install() {
  if (installed_ || !QCoreApplication::instance()) return;
  QCoreApplication::instance()->installEventFilter(this);
  installed_ = true;
}

void HotKeyTracker::Clear() {
  alt_ = m_ = keypadMinus_ = false;
}

bool HotKeyTracker::eventFilter(QObject* watched, QEvent* e) {
  win::eventTaken(e);
  const QEvent::Type type = e->type();
  if (type == QEvent::ApplicationDeactivate) {
    Clear();
  } else if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
             !Role<ScreenSharing>::Get().TakesKeysOf(watched)) {
    // Keys typed into the viewer of the peer's screen are the peer's.
    auto* k = static_cast<QKeyEvent*>(e);
    // Each key event reaches the filter once per widget it travels through; the state it
    // leaves is the same however often.
    const bool down = type == QEvent::KeyPress;
    switch (k->key()) {
      case Qt::Key_Alt:
        alt_ = down;
        break;
      case Qt::Key_M:
        m_ = down;
        break;
      case Qt::Key_Minus:
        if (k->modifiers() & Qt::KeypadModifier) keypadMinus_ = down;
        break;
      default:
        break;
    }
    // A key pressed while Alt went down elsewhere still tells whether it is held.
    if (k->key() != Qt::Key_Alt) alt_ = (k->modifiers() & Qt::AltModifier) != 0;
  }
  return QObject::eventFilter(watched, e);
}

void HotKeyTracker::Tick() {
  Install();
  const bool messages = alt_ && (m_ || keypadMinus_);
  // Alt+9 is read from the user's own keyboards, never from the program's key events: while
  // the screen is shared the peer's keys arrive as those too, and could press, hold or
  // release the keys that stop the sharing.
  const bool sharing = Role<ScreenSharing>::Get().HotKeyHeld();
  const bool messagesPressed = messages && !messagesBefore_;
  const bool sharingPressed = sharing && !sharingBefore_;
  messagesBefore_ = messages;
  sharingBefore_ = sharing;
  if (sharingPressed && actions_.stopSharing) actions_.stopSharing();
  if (messagesPressed && actions_.messages) actions_.messages();
}

void StopScreenSharingHotKey() {
  Role<ScreenSharing>::Get().StopByHotKey();
}

HotKeyTracker& MessageHotKeys() {
  // What is pending opens as the tray icon opens it: system messages first.
  static HotKeyTracker tracker(
      {[] { Role<PendingMessages>::Get().ShowPending(); }, [] { StopScreenSharingHotKey(); }});
  return tracker;
}
