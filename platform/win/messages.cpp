#include "platform/win/messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace win {

namespace messages_detail {

// Qt's event queue hands a posted message to the receiving thread under a lock of its own,
// which the thread checker cannot see (Qt is not built with it). Without these two marks
// every field the posting thread wrote would look as if the receiving one raced with it.
void Handed(const QEvent* e) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<QEvent*>(e));
#else
  (void)e;
#endif
}

void Taken(const QEvent* e) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<QEvent*>(e));
#else
  (void)e;
#endif
}

}  // namespace messages_detail

void eventTaken(const QEvent* e) { messages_detail::Taken(e); }

namespace messages_detail {
// One mark for every queued call: the receiving side takes it before it reads anything the
// call carries.
char queuedCalls;
}  // namespace messages_detail

void postCall(QObject* target, std::function<void()> work) {
  if (!target || !work) return;
#if defined(__SANITIZE_THREAD__)
  __tsan_release(&messages_detail::queuedCalls);
#endif
  QMetaObject::invokeMethod(
      target,
      [work = std::move(work)] {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(&messages_detail::queuedCalls);
#endif
        work();
      },
      Qt::QueuedConnection);
}

bool AppMessage::isAppMessage(const QEvent* e) {
  messages_detail::Taken(e);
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
  return postAppMessage(target, std::make_unique<AppMessage>(msg, wParam, lParam, object));
}

bool postAppMessage(QObject* target, std::unique_ptr<AppMessage> message) {
  if (!target || !message || !validType(message->msg())) return false;
  messages_detail::Handed(message.get());
  QCoreApplication::postEvent(target, message.release());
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
