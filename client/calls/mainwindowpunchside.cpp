/*
 * Adapts PunchSide to the program. Probes go through the sender source, buffers are set on
 * CallUdpSocket, timer items 5 and 16 are looked up by number, and the set-up timer goes through
 * Start/StopCallSetupTimer. The remote texts land in CallSetup, and Host and Dial call HostCall
 * and DialCall.
 */
#include "client/calls/mainwindowpunchside.h"

#include <QWidget>

#include "client/calls/callcomponents.h"
#include "client/calls/callsetup.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/timerpool.h"
#include "platform/net/udpsocket.h"
#include "platform/win/messagebox.h"

void MainWindowPunchSide::SendProbes(std::uint32_t ip, std::uint16_t port, int count) {
  // Fetched on each call, so either a test's sender or the current socket's sender is used.
  const std::shared_ptr<ProbeSender> sender = sender_();
  for (int i = 0; i < count; ++i) sender->SendProbe(ip, port);
}

void MainWindowPunchSide::EnlargeSocketBuffers(int bytes) {
  net::UdpSocket* socket = CallUdpSocket();
  if (!socket) return;
  socket->setSendBufferSize(bytes);
  socket->setReceiveBufferSize(bytes);
}

void MainWindowPunchSide::ArmItem5(int ms) {
  // Each timer-item step does nothing when the main window has no such item.
  if (TQVTimerItem* t = TimerItem(5)) {
    // The interval is 16-bit; the punch's 1000 and 100 ms fit.
    t->SetInterval(static_cast<std::uint16_t>(ms));
    t->SetEnabled(true);
  }
}

void MainWindowPunchSide::StopItem5() {
  if (TQVTimerItem* t = TimerItem(5)) t->SetEnabled(false);
}

void MainWindowPunchSide::SetItem16(bool on) {
  if (TQVTimerItem* t = TimerItem(16)) t->SetEnabled(on);
}

void MainWindowPunchSide::StartSetupTimer(int ms) {
  StartCallSetupTimer(ms);
}

void MainWindowPunchSide::StopSetupTimer() {
  StopCallSetupTimer();
}

void MainWindowPunchSide::Trace(const QString& line) {
  DebugLog(line);
}

void MainWindowPunchSide::ConfirmStep(const QString& text, const QString& caption) {
  win::messageBoxes().show(qobject_cast<QWidget*>(MainWindowObject()), text, caption,
                           win::BoxIcon::None, win::BoxButtons::Ok);
}

void MainWindowPunchSide::SetRemote(const QString& address, std::uint16_t port) {
  CallSetup.remoteAddressText = address;
  CallSetup.remotePortText = QString::number(port);
}

void MainWindowPunchSide::Host() {
  HostCall();
}

void MainWindowPunchSide::Dial() {
  DialCall();
}
