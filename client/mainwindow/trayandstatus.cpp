// The main window's tray icon and status menu: building them, their events and the connect
// animation. The session itself (connect phases, presence commands, socket events) is the
// server session's (client/session/serversession.h); the main window's handlers forward to it.
#include <QCursor>
#include <QMenu>
#include <QTimer>

#include "client/mainwindow/mainwindow.h"
#include "client/roles/pendingmessages.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/pingwatchdog.h"
#include "client/session/serversession.h"
#include "client/session/session.h"
#include "client/ui/commandpictures.h"
#include "client/ui/questionbox.h"
#include "platform/net/serversocket.h"
#include "platform/vcl/trayicon.h"

namespace {

constexpr int kCycleMs = 200;
constexpr int kAnimationSteps = 5;

}  // namespace

void TTntForm1::BuildSessionComponents() {
  // The connect animation; each of its steps is one of the session's connect phases.
  TrayCycle = vcl::named(new QTimer(this), "TrayCycle", "TTimer");
  TrayCycle->setInterval(kCycleMs);
  connect(TrayCycle, &QTimer::timeout, this, &TTntForm1::CoolTrayIcon1Cycle);
  connect(CoolTrayIcon1, &vcl::TrayIcon::Click, this, [this] {
    CoolTrayIcon1MouseDown(QCursor::pos());
    CoolTrayIcon1Click();
  });
  connect(CoolTrayIcon1, &vcl::TrayIcon::DblClick, this, &TTntForm1::CoolTrayIcon1DblClick);

  TntPopupMenu2 = vcl::named(new QMenu(this), "TntPopupMenu2", "TTntPopupMenu");
  const struct {
    QAction** item;
    const char* name;
    const char* caption;
    void (TTntForm1::*click)();
  } items[] = {{&N88, "N88", "上线", &TTntForm1::N88Click},
               {&N17, "N17", "隐身", &TTntForm1::N17Click},
               {&N15, "N15", "离开", &TTntForm1::N15Click},
               {&N19, "N19", "离线", &TTntForm1::N19Click}};
  for (const auto& i : items) {
    *i.item =
        vcl::named(TntPopupMenu2->addAction(QString::fromUtf8(i.caption)), i.name, "TTntMenuItem");
    connect(*i.item, &QAction::triggered, this, i.click);
  }
  ShowCommandPicture(TntPopupMenu2, N88, CommandPicture::Online);
  ShowCommandPicture(TntPopupMenu2, N17, CommandPicture::Invisible);
  ShowCommandPicture(TntPopupMenu2, N15, CommandPicture::Away);
  ShowCommandPicture(TntPopupMenu2, N19, CommandPicture::Offline);
}

void TTntForm1::AttachServerSession() {
  // The session feature made the session as the creation ended; the window keeps its names
  // for it and reads the connection.
  Server = TheServerSession();
  WSocket1 = Server ? Server->Socket() : nullptr;
  if (WSocket1)
    connect(WSocket1, &net::ServerSocket::dataAvailable, this, &TTntForm1::WSocket1DataAvailable);
}

void TTntForm1::SetCycleIcons(bool on) {
  cycleIcons_ = on;
  if (on && !cycleByHand) {
    if (!TrayCycle->isActive()) TrayCycle->start();
  } else {
    TrayCycle->stop();
  }
}

void TTntForm1::CoolTrayIcon1Cycle() {
  if (!cycleIcons_) return;
  cycleIndex_ = (cycleIndex_ + 1) % kAnimationSteps;
  CoolTrayIcon1->setIconIndex(cycleIndex_, cycleIndex_ < ImageList7.Count()
                                               ? QIcon(ImageList7.pixmap(cycleIndex_))
                                               : QIcon());
  ShowPresenceStatus(static_cast<std::uint8_t>(cycleIndex_ == 4 ? 0 : cycleIndex_), false);
  if (Server) Server->ConnectStep();
}

void TTntForm1::WSocket1SessionConnected(int error) { Server->SocketConnected(error); }
void TTntForm1::WSocket1SessionClosed(int error) { Server->SocketClosed(error); }
int TTntForm1::SendPendingFrame() { return Server->SendPendingFrame(); }
void TTntForm1::ServerReachable() { Server->ServerReachable(); }
void TTntForm1::HangUpDone() { Server->HangUpDone(); }
void TTntForm1::N88Click() { Server->PresenceCommand(PresenceOnline); }
void TTntForm1::N17Click() { Server->PresenceCommand(PresenceInvisible); }
void TTntForm1::N15Click() { Server->PresenceCommand(PresenceAway); }
void TTntForm1::N19Click() { Server->GoOfflineByUser(); }
void TTntForm1::StartWatchdog(std::unique_ptr<PingWatchdog> watchdog) {
  if (Server) Server->StartWatchdog(std::move(watchdog));
}
void TTntForm1::StopWatchdog() {
  if (Server) Server->StopWatchdog();
}
void TTntForm1::SetServerLookup(net::NameLookup* lookup) { Server->SetServerLookup(lookup); }

namespace {

// A window or box that the tray's menu and double click must not pop up over.
bool trayBlocked() {
  return Role<RegistrationWizard>::Get().Visible() || (TntForm11 && TntForm11->isVisible()) ||
         !OpenQuestionBoxes().isEmpty();
}

}  // namespace

void TTntForm1::CoolTrayIcon1MouseDown(const QPoint& globalPos) {
  trayMouseDown_ = globalPos;
}

void TTntForm1::CoolTrayIcon1Click() {
  timerItem(11)->SetEnabled(true);
}

void TTntForm1::RxTimerEvent11Timer(QObject*) {
  timerItem(11)->SetEnabled(false);
  if (trayBlocked() || Session.loginAttempt) return;
  TntPopupMenu2->popup(trayMouseDown_);
}

void TTntForm1::CoolTrayIcon1DblClick() {
  // The first click of a double click armed the status menu; it must not open now.
  timerItem(11)->SetEnabled(false);
  if (trayBlocked()) return;
  if (Role<PendingMessages>::Get().ShowPending()) return;
  ShowMainWindow();
  if (const DockState* dock = GetDockState(); dock && dock->docked && dock->hidden)
    Docking.DockSlideIn();
}
