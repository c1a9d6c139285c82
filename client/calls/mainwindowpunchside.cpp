#include "client/calls/mainwindowpunchside.h"

#include "client/calls/callsetup.h"
#include "client/mainwindow/mainwindow.h"
#include "client/ui/debuglog.h"
#include "platform/net/udpsocket.h"
#include "platform/win/messagebox.h"

namespace mainwindowpunchside_detail {

TQVTimerItem* Item(int index) {
  return TntForm1 ? TntForm1->timerItem(index) : nullptr;
}

}  // namespace mainwindowpunchside_detail

void MainWindowPunchSide::SendProbes(std::uint32_t ip, std::uint16_t port, int count) {
  const std::shared_ptr<ProbeSender> sender = sender_();
  for (int i = 0; i < count; ++i) sender->SendProbe(ip, port);
}

void MainWindowPunchSide::EnlargeSocketBuffers(int bytes) {
  if (!TntForm1 || !TntForm1->NMUDP1) return;
  TntForm1->NMUDP1->setSendBufferSize(bytes);
  TntForm1->NMUDP1->setReceiveBufferSize(bytes);
}

void MainWindowPunchSide::ArmItem5(int ms) {
  if (TQVTimerItem* t = mainwindowpunchside_detail::Item(5)) {
    t->SetInterval(static_cast<std::uint16_t>(ms));
    t->SetEnabled(true);
  }
}

void MainWindowPunchSide::StopItem5() {
  if (TQVTimerItem* t = mainwindowpunchside_detail::Item(5)) t->SetEnabled(false);
}

void MainWindowPunchSide::SetItem16(bool on) {
  if (TQVTimerItem* t = mainwindowpunchside_detail::Item(16)) t->SetEnabled(on);
}

void MainWindowPunchSide::StartSetupTimer(int ms) {
  if (!TntForm1) return;
  TntForm1->Timer1->stop();
  TntForm1->Timer1->setInterval(ms);
  TntForm1->Timer1->start();
}

void MainWindowPunchSide::StopSetupTimer() {
  if (TntForm1) TntForm1->Timer1->stop();
}

void MainWindowPunchSide::Trace(const QString& line) {
  DebugLog(line);
}

void MainWindowPunchSide::ConfirmStep(const QString& text, const QString& caption) {
  win::messageBoxes().show(TntForm1.data(), text, caption, win::BoxIcon::None, win::BoxButtons::Ok);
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
