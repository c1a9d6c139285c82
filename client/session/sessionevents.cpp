// The main window's side of the server session: the socket's and the tray icon's events, the
// connect phases, the status menu, the keep-alive and the login time-out.
#include <QCursor>
#include <QMenu>

#include "client/session/accountoptions.h"
#include "client/app/appstate.h"
#include "client/session/connection.h"
#include "client/ui/debuglog.h"
#include "client/session/loginwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/ui/notices.h"
#include "client/session/accountrequests.h"
#include "client/session/pingwatchdog.h"
#include "client/ui/questionbox.h"
#include "client/session/serverports.h"
#include "client/session/session.h"
#include "client/app/role.h"
#include "client/callwindow/mediadevices.h"
#include "client/calls/callcontrol.h"
#include "client/contacts/contactlists.h"
#include "client/messages/pendingmessages.h"
#include "client/social/registrationwizard.h"
#include "client/social/searchresults.h"
#include "client/ui/uihelpers.h"
#include "client/calls/udpregistration.h"
#include "platform/net/namelookup.h"
#include "platform/net/pinger.h"
#include "platform/net/serversocket.h"
#include "platform/vcl/trayicon.h"

namespace {

constexpr int kCycleMs = 200;
constexpr int kSessionLimitMs = 29000;  // a connect that has not become a session by then fails
constexpr int kKeepAliveGiveUp = 5;
constexpr int kIdleKeepAlivesToAway = 11;
constexpr int kAnimationSteps = 5;

}  // namespace

void TTntForm1::BuildSessionComponents() {
  TrayCycle = vcl::named(new QTimer(this), "TrayCycle", "TTimer");
  TrayCycle->setInterval(kCycleMs);
  connect(TrayCycle, &QTimer::timeout, this, &TTntForm1::CoolTrayIcon1Cycle);
  SetServerLookup(new net::NameLookup(this));
  connect(WSocket1, &net::ServerSocket::connected, this, [this] { WSocket1SessionConnected(0); });
  connect(WSocket1, &net::ServerSocket::closed, this, &TTntForm1::WSocket1SessionClosed);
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
}

void TTntForm1::SetServerLookup(net::NameLookup* lookup) {
  delete ServerLookup;
  ServerLookup = vcl::named(lookup, "lookup", "TThread");
  lookup->setParent(this);
  connect(ServerLookup, &net::NameLookup::finished, this,
          [](bool ok, const QString& address, quint64) {
            // The lookup drops results of a lookup that is no longer the current one.
            if (ok) Session.serverAddress = address;
            Session.lookupStatus.store(ok ? 1 : 255);
          });
}

void TTntForm1::StartWatchdog(std::unique_ptr<PingWatchdog> watchdog) {
  StopWatchdog();
  Watchdog = watchdog ? std::move(watchdog)
                      : std::make_unique<PingWatchdog>(net::createPinger(ServerTcpPort()), this);
  Watchdog->setHost(ServerHostOf(LoginAccount.record.serverHost()));
  Watchdog->start();
}

void TTntForm1::StopWatchdog() {
  if (Watchdog) Watchdog->stop();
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

  const qint64 elapsed = ConnectionNow() - Session.phase3Start;
  const bool cancelled = Session.login.pendingAction == 'N';
  switch (Session.connectPhase) {
    case 1:
      switch (Session.lookupStatus.load()) {
        case 0:
          // A resolver that hangs ends the attempt like one that found nothing.
          if (elapsed >= kSessionLimitMs) GoOffline(cancelled ? 0 : 29);
          return;
        case 255:
          GoOffline(cancelled ? 0 : 29);
          return;
        default:
          if (cancelled)
            GoOffline(0);
          else
            ConnectSocket();
          return;
      }
    case 2:
      if (WSocket1->isConnecting()) return;  // bounded by the socket's own connect time-out
      if (WSocket1->isConnected()) {
        Session.connectPhase = 3;
        Session.phase3Start = ConnectionNow();
      } else {
        GoOffline(62);
      }
      return;
    case 3:
      if (elapsed / 1000 >= kSessionLimitMs / 1000) {
        GoOffline(62);
      } else if (Session.state.load() == SessionConnected) {
        Session.connectPhase = 0;
        win::postAppMessage(this, win::WM_SEND_PENDING);
      } else if (Session.state.load() == SessionClosed) {
        // The tunnel was refused and the connection is gone: nothing may be sent on it.
        GoOffline(62);
      }
      return;
    default:
      return;
  }
}

void TTntForm1::WSocket1SessionConnected(int error) {
  if (error != 0) return;  // phase 2 sees the socket's state
  ServerReceiveBuffer.Clear();
  Role<SearchResults>::Get().ClearRows();
  const int state = Session.state.load();
  if (state == SessionClosed || state == SessionConnecting) {
    Session.state.store(SessionConnected);
  } else if (state == SessionConnectingHttp) {
    const LoginRecord& r = LoginAccount.record;
    WSocket1->send(HttpConnectRequest(ServerHostOf(r.serverHost()), ServerTcpPort(), r.proxyUser(),
                                      r.proxyPassword()));
  }
}

void TTntForm1::WSocket1SessionClosed(int) {
  const int phase = Session.connectPhase;
  if (Session.reloginWish.load() && Session.state.load() == SessionLoggedIn)
    Session.rememberedPresence = Session.currentPresence;
  Session.currentPresence = PresenceOnline;
  Session.onlineUsers = 0;
  AccountRequests.registration = false;  // its reply would have come on this connection
  CloseQuestionBoxes();
  ShowPresenceStatus(PresenceOffline, true);
  timerItem(15)->SetEnabled(false);
  Session.state.store(SessionClosed);
  SetCycleIcons(false);
  EndLoginAttempt();
  Role<ContactLists>::Get().MarkAllOffline();
  Role<SearchResults>::Get().CloseWindow();
  // A connection that ends before it became a session is a failed attempt, and says so.
  if (phase == 2 || phase == 3) GoOffline(62);
}

int TTntForm1::SendPendingFrame() {
  // Only on a connection that stands and has not logged in yet.
  if (Session.state.load() != SessionConnected || !WSocket1->isConnected()) return 1;
  switch (Session.login.pendingAction) {
    case 'R':
      // Only a reply to this frame may create an account.
      AccountRequests.registration = WSocket1->send(Session.login.registrationFrame);
      timerItem(15)->SetEnabled(true);
      break;
    case 'L':
      SendLoginFrame();
      break;
    default:
      break;
  }
  return 1;
}

void LoginTimeoutTick() {
  TTntForm1* w = TntForm1;
  if (!w) return;
  w->timerItem(15)->SetEnabled(false);
  if (Session.state.load() == SessionLoggedIn) return;
  Session.currentPresence = PresenceOnline;
  GoOffline(84);
}

namespace {

// Whether a presence command must wait: a login is under way or the connection is between
// closed and logged in.
bool presenceBusy(TTntForm1& w) {
  const int state = Session.state.load();
  return Session.loginAttempt || w.CycleIcons() || w.timerItem(15)->Enabled() ||
         (state != SessionClosed && state != SessionLoggedIn);
}

void presenceCommand(TTntForm1& w, std::uint8_t status, bool accountFirst) {
  Session.login.status = status;
  if (presenceBusy(w)) return;
  if (accountFirst && !Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return;
  }
  if (Session.state.load() != SessionLoggedIn) {
    if (Session.accountLoaded.load())
      StartLogin(true, status, LoginAccount.record.passwordDigest(), false);
    else
      ShowNoticeLine(94);
    return;
  }
  if (Session.currentPresence == status) return;
  Session.currentPresence = status;
  SendFrame(FramePresence, QByteArray(1, static_cast<char>(status)));
  ShowPresenceStatus(status, true);
}

}  // namespace

void TTntForm1::N88Click() {
  presenceCommand(*this, PresenceOnline, true);
}
void TTntForm1::N17Click() {
  presenceCommand(*this, PresenceInvisible, false);
}
void TTntForm1::N15Click() {
  presenceCommand(*this, PresenceAway, false);
}

void TTntForm1::N19Click() {
  Session.login.status = PresenceOnline;
  if (presenceBusy(*this)) {
    if (Session.login.pendingAction != 'L') return;
    if (Session.connectPhase == 1) {
      // The lookup cannot be stopped midway; the phase step ends the attempt silently once
      // it has finished.
      Session.currentPresence = PresenceOnline;
      Session.login.pendingAction = 'N';
      Session.reloginWish.store(false);
      return;
    }
  }
  Session.currentPresence = PresenceOnline;
  ShowPresenceStatus(PresenceOffline, true);
  Session.state.store(SessionClosed);
  Session.reloginWish.store(false);
  Session.connectPhase = 0;
  WSocket1->close();  // the closed handler does the rest when a connection was open
  SetCycleIcons(false);
  // Without an open connection no closed handler runs; the attempt still ends here.
  timerItem(15)->SetEnabled(false);
  if (Session.loginAttempt) EndLoginAttempt();
}

void KeepAliveTick() {
  TTntForm1* w = TntForm1;
  if (!w || Session.state.load() != SessionLoggedIn || Quitting.load()) return;
  if (NeedsShortRegistration()) SendUdpRegistration(false);
  if (++Session.keepAliveMisses >= kKeepAliveGiveUp) {
    w->N19Click();
    DebugLog(QStringLiteral("Error, local counter reached, hangup server."), DebugMemo::Lower);
    return;
  }
  SendFrame(FrameKeepAlive, QByteArray());
  if (Session.currentPresence == PresenceOnline && CurrentOptions.autoLeave) {
    if (++Session.idleCounter >= kIdleKeepAlivesToAway) {
      Session.idleCounter = 0;
      w->N15Click();
    }
  } else {
    Session.idleCounter = 0;
  }
  Role<MediaDevices>::Get().Check(false);
}

void TTntForm1::ServerReachable() {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return;
  }
  if (Quitting.load() || Session.state.load() != SessionClosed || timerItem(15)->Enabled()) return;
  StartLogin(true, Session.rememberedPresence, LoginAccount.record.passwordDigest(), false);
}

void TTntForm1::HangUpDone() {
  DebugLog(QStringLiteral("Recived Idle Message"));
  ReportIdle();
  Role<CallControl>::Get().ClearCallSetupFlag();
}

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
}
