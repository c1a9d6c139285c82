#include "client/session/serversession.h"

// The server session: the connect phases, the socket's events, the presence commands, the
// keep-alive and the login time-out.
#include <QPointer>
#include <vector>

#include "client/roles/callcontrol.h"
#include "client/roles/contactlists.h"
#include "client/roles/mainwindowshell.h"
#include "client/roles/mediadevices.h"
#include "client/roles/messagewindows.h"
#include "client/roles/profileedit.h"
#include "client/roles/searchresults.h"
#include "client/roles/udpregistrar.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/seam/timerpool.h"
#include "client/session/accountoptions.h"
#include "client/session/accountrequests.h"
#include "client/session/connection.h"
#include "client/session/pingwatchdog.h"
#include "client/session/serverports.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "platform/net/namelookup.h"
#include "platform/net/pinger.h"
#include "platform/net/serversocket.h"
#include "platform/vcl/form.h"
#include "platform/win/messages.h"

namespace {

constexpr int kSessionLimitMs = 29000;  // a connect that has not become a session by then fails
constexpr int kKeepAliveGiveUp = 5;
constexpr int kIdleKeepAlivesToAway = 11;

QPointer<ServerSession>& currentSession() {
  static QPointer<ServerSession> session;
  return session;
}

std::vector<std::function<void()>>& connectionWork() {
  static std::vector<std::function<void()>> work;
  return work;
}

void setLoginTimeout(bool on) {
  if (TQVTimerItem* item = TimerItem(15)) item->SetEnabled(on);
}
bool loginTimeoutRunning() {
  const TQVTimerItem* item = TimerItem(15);
  return item && item->Enabled();
}

}  // namespace

ServerSession* TheServerSession() {
  return currentSession().data();
}

ServerSession& MakeServerSession(QObject& owner) {
  ServerSession* session = currentSession().data();
  if (!session || session->parent() != &owner)
    currentSession() = session = new ServerSession(&owner);
  return *session;
}

void AddConnectionWork(std::function<void()> work) {
  if (work) connectionWork().push_back(std::move(work));
}

ServerSession::ServerSession(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("ServerSession"));
  WSocket1 = vcl::named(new net::ServerSocket(this), "WSocket1", "TWSocket");
  SetServerLookup(new net::NameLookup(this));
  connect(WSocket1, &net::ServerSocket::connected, this, [this] { SocketConnected(0); });
  connect(WSocket1, &net::ServerSocket::closed, this, &ServerSession::SocketClosed);
}

ServerSession::~ServerSession() = default;

void ServerSession::SetServerLookup(net::NameLookup* lookup) {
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

void ServerSession::StartWatchdog(std::unique_ptr<PingWatchdog> watchdog) {
  StopWatchdog();
  watchdog_ = watchdog
                  ? std::move(watchdog)
                  : std::make_unique<PingWatchdog>(net::createPinger(ServerTcpPort()), parent());
  watchdog_->setHost(ServerHostOf(LoginAccount.record.serverHost()));
  watchdog_->start();
}

void ServerSession::StopWatchdog() {
  if (watchdog_) watchdog_->stop();
}

void ServerSession::ConnectStep() {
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
        win::postAppMessage(parent(), win::WM_SEND_PENDING);
      } else if (Session.state.load() == SessionClosed) {
        // The tunnel was refused and the connection is gone: nothing may be sent on it.
        GoOffline(62);
      }
      return;
    default:
      return;
  }
}

void ServerSession::SocketConnected(int error) {
  if (error != 0) return;  // phase 2 sees the socket's state
  ServerReceiveBuffer.Clear();
  for (const auto& work : connectionWork()) work();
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

void ServerSession::SocketClosed(int) {
  const int phase = Session.connectPhase;
  if (Session.reloginWish.load() && Session.state.load() == SessionLoggedIn)
    Session.rememberedPresence = Session.currentPresence;
  Session.currentPresence = PresenceOnline;
  Session.onlineUsers = 0;
  // The replies of the account requests would have come on this connection.
  AccountRequests.registration = false;
  AccountRequests.passwordChange = false;
  AccountRequests.profileUpdate = false;
  Role<ProfileEdit>::Get().EnableSave();
  Role<ProfileEdit>::Get().EnablePasswordChange();
  CloseQuestionBoxes();
  ShowPresenceStatus(PresenceOffline, true);
  setLoginTimeout(false);
  Session.state.store(SessionClosed);
  Role<MainWindowShell>::Get().SetCycleIcons(false);
  EndLoginAttempt();
  Role<ContactLists>::Get().MarkAllOffline();
  Role<SearchResults>::Get().CloseWindow();
  // No acknowledgement comes on a connection that is gone.
  Role<MessageWindows>::Get().ConnectionLost();
  // A connection that ends before it became a session is a failed attempt, and says so.
  if (phase == 2 || phase == 3) GoOffline(62);
}

int ServerSession::SendPendingFrame() {
  // Only on a connection that stands and has not logged in yet.
  if (Session.state.load() != SessionConnected || !WSocket1->isConnected()) return 1;
  switch (Session.login.pendingAction) {
    case 'R':
      // Only a reply to this frame may create an account.
      AccountRequests.registration = WSocket1->send(Session.login.registrationFrame);
      setLoginTimeout(true);
      break;
    case 'L':
      SendLoginFrame();
      break;
    default:
      break;
  }
  return 1;
}

void ServerSession::LoginTimeoutTick() {
  setLoginTimeout(false);
  if (Session.state.load() == SessionLoggedIn) return;
  Session.currentPresence = PresenceOnline;
  GoOffline(84);
}

namespace {

// Whether a presence command must wait: a login is under way or the connection is between
// closed and logged in.
bool presenceBusy() {
  const int state = Session.state.load();
  return Session.loginAttempt || Role<MainWindowShell>::Get().CycleIcons() ||
         loginTimeoutRunning() || (state != SessionClosed && state != SessionLoggedIn);
}

void presenceCommand(std::uint8_t status, bool accountFirst) {
  Session.login.status = status;
  if (presenceBusy()) return;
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

void ServerSession::PresenceCommand(std::uint8_t status) {
  // Going online needs a loaded account; invisible and away are kept for the next login.
  presenceCommand(status, status == PresenceOnline);
}

void ServerSession::GoOfflineByUser() {
  Session.login.status = PresenceOnline;
  if (presenceBusy()) {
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
  Role<MainWindowShell>::Get().SetCycleIcons(false);
  // Without an open connection no closed handler runs; the attempt still ends here.
  setLoginTimeout(false);
  if (Session.loginAttempt) EndLoginAttempt();
}

void ServerSession::KeepAliveTick() {
  if (Session.state.load() != SessionLoggedIn || Quitting.load()) return;
  Role<UdpRegistrar>::Get().KeepAliveRefresh();
  if (++Session.keepAliveMisses >= kKeepAliveGiveUp) {
    GoOfflineByUser();
    DebugLog(QStringLiteral("Error, local counter reached, hangup server."), DebugMemo::Lower);
    return;
  }
  SendFrame(FrameKeepAlive, QByteArray());
  if (Session.currentPresence == PresenceOnline && CurrentOptions.autoLeave) {
    if (++Session.idleCounter >= kIdleKeepAlivesToAway) {
      Session.idleCounter = 0;
      PresenceCommand(PresenceAway);
    }
  } else {
    Session.idleCounter = 0;
  }
  Role<MediaDevices>::Get().Check(false);
}

void ServerSession::ServerReachable() {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return;
  }
  if (Quitting.load() || Session.state.load() != SessionClosed || loginTimeoutRunning()) return;
  StartLogin(true, Session.rememberedPresence, LoginAccount.record.passwordDigest(), false);
}

void ServerSession::HangUpDone() {
  DebugLog(QStringLiteral("Recived Idle Message"));
  ReportIdle();
  Role<CallControl>::Get().ClearCallSetupFlag();
}
