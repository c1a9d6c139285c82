/*
 * Creates the call feature's socket and set-up timer as children of the main window and hands them
 * out through QPointer globals, which turn null when the window deletes them. Each timer helper
 * does nothing while there is no timer.
 */
#include "client/calls/callcomponents.h"

#include <QPointer>
#include <QTimer>

#include "client/calls/callsetup.h"
#include "platform/net/udpsocket.h"
#include "platform/vcl/form.h"

namespace callcomponents_cpp {
// Guarded: both go with the window's children.
QPointer<net::UdpSocket> socket;
QPointer<QTimer> setupTimer;
}  // namespace callcomponents_cpp

void MakeCallComponents(QObject* window) {
  using namespace callcomponents_cpp;
  if (!window) return;
  setupTimer = vcl::named(new QTimer(window), "Timer1", "TTimer");
  setupTimer->setInterval(kSetupTimerMs);
  // The timer is the connection's context object, so the connection ends together with the timer.
  QObject::connect(setupTimer, &QTimer::timeout, setupTimer, [] { CallSetupTimedOut(); });
  socket = vcl::named(new net::UdpSocket(window), "NMUDP1", "TNMUDP");
}

net::UdpSocket* CallUdpSocket() {
  return callcomponents_cpp::socket.data();
}

QTimer* CallSetupTimer() {
  return callcomponents_cpp::setupTimer.data();
}

void StartCallSetupTimer(int ms) {
  QTimer* timer = CallSetupTimer();
  if (!timer) return;
  // The timer is stopped before its period changes, so a timer that is already running starts over
  // with the full new period.
  timer->stop();
  timer->setInterval(ms);
  timer->start();
}

void StopCallSetupTimer() {
  if (QTimer* timer = CallSetupTimer()) timer->stop();
}

bool CallSetupTimerRunning() {
  const QTimer* timer = CallSetupTimer();
  return timer && timer->isActive();
}
