#include "client/seam/mainwindowparts.h"

#include <QPointer>

#include "client/seam/timerpool.h"

namespace mainwindowparts {

namespace {
// Guarded pointers: the pool goes with the window's children, before the window itself.
QPointer<QObject>& window() {
  static QPointer<QObject> w;
  return w;
}
QPointer<TQVTimerPool>& items() {
  static QPointer<TQVTimerPool> p;
  return p;
}
}  // namespace

void Show(QObject* window, TQVTimerPool* items) {
  mainwindowparts::window() = window;
  mainwindowparts::items() = items;
}

}  // namespace mainwindowparts

QObject* MainWindowObject() {
  return mainwindowparts::window().data();
}

TQVTimerItem* TimerItem(int index) {
  TQVTimerPool* pool = mainwindowparts::items().data();
  return pool ? pool->Timer(static_cast<std::uint16_t>(index)) : nullptr;
}
