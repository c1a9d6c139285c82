// The application's message hook: one hook of the application object that sees every event
// before it is delivered and never consumes one. Input is looked at where it reaches a
// top-level window: Qt hands a key or mouse event on from the window to the widget and, when
// that one ignores it, to each parent, so counted at the window each key counts once.
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWindow>

#include "client/contacts/contactbarview.h"
#include "client/contacts/contactselection.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/fullscreenvideo.h"
#include "client/roles/graphevents.h"
#include "client/roles/screensharing.h"
#include "client/seam/role.h"
#include "client/search/searchwindow.h"
#include "client/session/session.h"
#include "client/store/settings.h"
#include "client/ui/debuglogwindow.h"
#include "client/ui/debugword.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/vcl/application.h"

namespace messagehook_cpp {

// Keyboard and mouse input: what resets the idle count of auto-away.
bool isInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace messagehook_cpp

void TTntForm1::InstallMessageHook() {
  auto* app = vcl::Application::instance();
  if (!app) return;
  QPointer<TTntForm1> self(this);
  hookId_ = app->addHook([self](QObject* receiver, QEvent* event) {
    if (self) self->ApplicationEvents1Message(receiver, event);
  });
  connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationInactive) ApplicationEvents1Deactivate();
  });
}

void TTntForm1::ApplicationEvents1Message(QObject* receiver, QEvent* event) {
  const auto type = static_cast<unsigned>(event->type());
  // The media graphs' notifications, whatever window they were posted to.
  if (type == win::WM_CAPTURE_GRAPH_EVENT) {
    Role<GraphEvents>::Get().qvHandleGraphEvent();
    return;
  }
  if (type == win::WM_PLAYER_GRAPH_EVENT) {
    Role<GraphEvents>::Get().qvPlayHandleGraphEvent();
    return;
  }
  if (!receiver || !receiver->isWindowType()) return;
  if (messagehook_cpp::isInput(event->type())) Session.idleCounter = 0;
  // Keys typed into the viewer of the peer's screen are the peer's: no key of the program acts.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      Role<ScreenSharing>::Get().TakesKeysOf(receiver))
    return;

  switch (event->type()) {
    case QEvent::KeyPress:
      FullScreenKeys(*static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      if (!debugWord_) debugWord_ = std::make_unique<DebugWordRecognizer>(ReadDebugWord());
      if (debugWord_->Feed(receiver, event) && TntForm3) TntForm3->show();
      break;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) RepaintClickedContact();
      break;
    case QEvent::Wheel:
      ScrollContactBar(*static_cast<QWheelEvent*>(event));
      break;
    default:
      break;
  }
}

void TTntForm1::FullScreenKeys(const QKeyEvent& key) {
  if (key.isAutoRepeat()) return;
  FullScreenVideo& video = Role<FullScreenVideo>::Get();
  if (key.modifiers() & Qt::ControlModifier) {
    if (key.key() == Qt::Key_R && video.RemoteFullScreenEnabled()) video.ToggleRemoteFullScreen();
    if (key.key() == Qt::Key_L) video.ToggleLocalFullScreen();
  }
  if (key.key() == Qt::Key_Escape) {
    if (video.FullScreenTag() == 1)
      video.ToggleRemoteFullScreen();
    else if (video.FullScreenTag() == 2)
      video.ToggleLocalFullScreen();
  }
}

void TTntForm1::RepaintClickedContact() {
  try {
    const std::int32_t number = Role<ContactSelection>::Get().ClickedContact();
    if (number == 0 || !ContactBar) return;
    for (ContactGroup g : {ContactGroup::Friends, ContactGroup::Strangers, ContactGroup::BlackList})
      if (TOutlookButton* b = ContactBar->Button(g, number)) {
        b->update();
        return;
      }
  } catch (...) {
    // A repaint that fails changes nothing the click needs.
  }
}

void TTntForm1::ScrollContactBar(const QWheelEvent& wheel) {
  // The wheel turns what has the keyboard focus: the open group scrolls while the bar itself
  // has it, not while one of its headers does.
  if (!mxOutlookBar1 || QApplication::focusWidget() != mxOutlookBar1) return;
  TmxOutlookBarHeader* open = mxOutlookBar1->ActiveHeader();
  if (!open) return;
  if (wheel.angleDelta().y() > 0)
    open->ScrollUp();
  else
    open->ScrollDown();
}

void TTntForm1::ApplicationEvents1Deactivate() {
  // The emoticon palettes (one design name, any number of windows) and the custom search.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<vcl::TTntForm*>(top);
    if (form && form->designName() == QLatin1String("TntForm15")) form->hide();
  }
  if (TntForm23) TntForm23->hide();
}
