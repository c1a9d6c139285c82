#pragma once
// Turns the event loop until `done` holds, waiting for events rather than sleeping; bounded
// (a timer wakes each wait, 400 waits of 25 ms at most).
#include <QCoreApplication>
#include <QTimer>
#include <functional>

inline bool TurnUntil(const std::function<bool()>& done) {
  QTimer wake;
  wake.start(25);
  for (int turn = 0; turn < 400 && !done(); ++turn)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}
