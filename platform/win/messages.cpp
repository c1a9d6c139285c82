#include "platform/win/messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

namespace win {

bool AppMessage::isAppMessage(const QEvent* e) {
  const int t = static_cast<int>(e->type());
  return t >= QEvent::User && t <= QEvent::MaxUser && dynamic_cast<const AppMessage*>(e) != nullptr;
}

static bool validType(unsigned msg) {
  return msg >= static_cast<unsigned>(QEvent::User) &&
         msg <= static_cast<unsigned>(QEvent::MaxUser);
}

bool postAppMessage(QObject* target, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                    QObject* object) {
  if (!target || !validType(msg)) return false;
  QCoreApplication::postEvent(target, new AppMessage(msg, wParam, lParam, object));
  return true;
}

bool sendAppMessage(QObject* target, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                    QObject* object) {
  if (!target || !validType(msg)) return false;
  AppMessage m(msg, wParam, lParam, object);
  return QCoreApplication::sendEvent(target, &m);
}

void postClose(QObject* window) {
  if (!window) return;
  QPointer<QObject> guard(window);
  QMetaObject::invokeMethod(
      window,
      [guard] {
        if (auto* w = qobject_cast<QWidget*>(guard.data())) w->close();
      },
      Qt::QueuedConnection);
}

}  // namespace win
