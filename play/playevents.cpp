#include "play/playevents.h"

#include <QCoreApplication>
#include <QEvent>

namespace play {

void PlayEvents::SetNotifyWindow(QObject* window, unsigned message) {
  auto t = std::make_shared<Target>();
  t->window = window;
  t->message = message;
  std::lock_guard lock(mu_);
  target_ = window ? std::move(t) : nullptr;
}

void PlayEvents::Add(PlayEvent e) {
  std::shared_ptr<Target> t;
  {
    std::lock_guard lock(mu_);
    queue_.push_back(e);
    if (queue_.size() > 256) queue_.pop_front();  // nobody takes them: keep the newest
    t = target_;
  }
  if (!t || !QCoreApplication::instance()) return;
  // The window may go meanwhile: it is looked at on its own thread only.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [t] {
        if (t->window)
          QCoreApplication::postEvent(t->window, new QEvent(static_cast<QEvent::Type>(t->message)));
      },
      Qt::QueuedConnection);
}

bool PlayEvents::GetEvent(PlayEvent* e) {
  std::lock_guard lock(mu_);
  if (queue_.empty()) return false;
  *e = queue_.front();
  queue_.pop_front();
  return true;
}

void PlayEvents::Clear() {
  std::lock_guard lock(mu_);
  queue_.clear();
}

}  // namespace play
