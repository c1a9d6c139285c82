/*
 * Drives the client's connection to the server, from starting a login to going offline. StartLogin
 * stores the wanted presence and digest in Session.login, then either opens a connection through
 * ConnectToServer or sends the login frame at once with SendLoginFrame. ConnectToServer resolves a
 * host name or takes a dotted address directly, and ConnectSocket chooses a direct, HTTP-proxy or
 * SOCKS5 target from the login record. SendFrame is the one sending path, and it checks
 * Session.state. GoOffline and EndLoginAttempt undo the attempt's tray, status and animation
 * state, and a replaceable monotonic clock times the connect phases.
 */
#include "client/session/connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QtEndian>

#include "client/l10n/language.h"
#include "client/roles/callcontrol.h"
#include "client/roles/contactlists.h"
#include "client/roles/mainwindowshell.h"
#include "client/roles/mediadevices.h"
#include "client/roles/registrationwizard.h"
#include "client/roles/udpregistrar.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/seam/timerpool.h"
#include "client/session/accountoptions.h"
#include "client/session/loginwindow.h"
#include "client/session/pingwatchdog.h"
#include "client/session/serverports.h"
#include "client/session/serversession.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/settings.h"
#include "client/store/versioninfo.h"
#include "client/ui/notices.h"
#include "platform/net/ipv4.h"
#include "platform/net/namelookup.h"
#include "platform/net/serversocket.h"
#include "platform/util/bytes.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/codepage.h"

ReceiveBuffer ServerReceiveBuffer;

namespace {

// Gives milliseconds since the first call, because the timer starts on first use, so the first
// reading is near 0.
qint64 steadyNow() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}

// The clock is a function-local static, so it exists before SetConnectionClock or ConnectionNow
// first touch it.
std::function<qint64()>& connectionClock() {
  static std::function<qint64()> c = steadyNow;
  return c;
}

// Where the socket goes when the login record's proxy type is one we do not know: the
// settings of the last connection stay as they were.
struct SocketTarget {
  QString host;
  quint16 port = 0;
};
// Until a known proxy type has been handled, the host is empty and the port 0.
SocketTarget lastTarget;

// Values outside 1..65535 give 0, so a stored port never wraps when narrowed to 16 bits. For
// example, 8080 stays 8080, while 0 and 70000 both give 0.
quint16 toPort(std::int32_t v) {
  return v >= 1 && v <= 65535 ? static_cast<quint16>(v) : 0;
}

}  // namespace

void SetConnectionClock(std::function<qint64()> now) {
  // An empty function puts the built-in clock back, so a test can undo its own clock by passing
  // nullptr.
  connectionClock() = now ? std::move(now) : steadyNow;
}
qint64 ConnectionNow() {
  return connectionClock()();
}

QString ServerHostOf(const QString& stored) {
  // Only an empty stored host falls back to the default; any other text, even blanks, is used as
  // it stands.
  return stored.isEmpty() ? QString::fromLatin1(kDefaultServerHost) : stored;
}

void ShowAccountNumber(const QString& number) {
  Role<MainWindowShell>::Get().ShowAccountNumber(number);
}

void CloseServerConnection() {
  if (ServerSession* s = TheServerSession()) s->Socket()->close();
}

bool SendFrame(std::uint8_t code, const QByteArray& body) {
  ServerSession* s = TheServerSession();
  if (!s) return false;
  // Login and registration frames go out before Session.state reaches SessionLoggedIn, so they
  // need only a connected socket; every other frame waits for the login.
  const bool sessionFrame = code == FrameLogin || code == FrameRegister;
  if (sessionFrame ? !s->Socket()->isConnected() : Session.state.load() != SessionLoggedIn)
    return false;
  const QByteArray frame = BuildServerFrame(code, body);
  // An empty built frame counts as unsendable, and the socket is not touched.
  if (frame.isEmpty()) return false;
  // A failed send has closed the socket already; the closed handler follows.
  return s->Socket()->send(frame);
}

void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest, bool newAccount) {
  ServerSession* s = TheServerSession();
  if (!s) return;
  Role<CallControl>::Get().ClearCallSetupFlag();
  // The ping watchdog acts only while this wish is set, the account is loaded and the state is
  // SessionClosed.
  Session.reloginWish.store(true);
  Session.rememberedPresence = status;
  Role<MediaDevices>::Get().Check(false);
  // The attempt is marked before any connect, so ConnectToServer can restore it after closing the
  // old socket.
  BeginLoginAttempt();
  Session.connectPhase = 0;
  Role<MainWindowShell>::Get().SetCycleIcons(true);
  WriteLastUser(OwnUserNumber());
  // A digest equal to the stored one lets the known account show before the server answers: it is
  // marked loaded, its number is shown and its contact lists are built. A new account or a
  // different password skips this step.
  if (!newAccount && digest == LoginAccount.record.passwordDigest()) {
    Session.accountLoaded.store(true);
    ShowAccountNumber(QString::number(OwnUserNumber()));
    LoadContactLists();
  }
  Session.login.status = status;
  Session.login.pendingAction = 'L';
  Session.login.passwordDigest = digest;
  // The watchdog pings the same host that this login connects to.
  if (PingWatchdog* dog = s->Watchdog())
    dog->setHost(ServerHostOf(LoginAccount.record.serverHost()));
  // Without connect, the socket must already be open, because SendFrame refuses the login frame
  // otherwise.
  if (connect)
    ConnectToServer();
  else
    SendLoginFrame();
}

void ConnectToServer() {
  ServerSession* s = TheServerSession();
  if (!s) return;
  MainWindowShell& shell = Role<MainWindowShell>::Get();
  // Replacing an open connection must not end the attempt that asked for the new one: the
  // closed handler of the old one stops the attempt's guard and animation, so they are
  // restored.
  const bool attempt = Session.loginAttempt;
  const bool cycling = shell.CycleIcons();
  Session.connectPhase = 0;
  s->Socket()->close();
  if (attempt) BeginLoginAttempt();
  if (cycling) shell.SetCycleIcons(true);

  // A dotted IPv4 host connects now. Any other host goes through the name lookup, where
  // connectPhase 1 and phase3Start mark when the lookup began.
  const QString host = ServerHostOf(LoginAccount.record.serverHost());
  if (!net::isDottedIPv4(host)) {
    // The status is cleared before each lookup, so an earlier result does not count.
    Session.lookupStatus.store(0);
    Session.connectPhase = 1;
    Session.phase3Start = ConnectionNow();
    // Only a well-formed name reaches the resolver (and later the proxy's request line);
    // anything else fails like a name that does not resolve.
    if (net::isHostName(host))
      s->Lookup()->start(host);
    else
      Session.lookupStatus.store(255);
    return;
  }
  // ConnectSocket reads the server address from Session.serverAddress.
  Session.serverAddress = host;
  ConnectSocket();
}

void ConnectSocket() {
  ServerSession* session = TheServerSession();
  if (!session) return;
  net::ServerSocket* s = session->Socket();
  const LoginRecord& r = LoginAccount.record;
  // For HTTP the target is the proxy's own host and port, and SessionConnectingHttp sets this
  // apart from a direct connect. For SOCKS5 the target stays the server, and the proxy settings go
  // to the socket.
  switch (r.proxyType()) {
    case LoginRecord::ProxyDirect:
      Session.state.store(SessionConnecting);
      lastTarget = {Session.serverAddress, ServerTcpPort()};
      s->setDirect();
      break;
    case LoginRecord::ProxyHttp:
      Session.state.store(SessionConnectingHttp);
      lastTarget = {r.proxyHost(), toPort(r.proxyPort())};
      s->setDirect();
      break;
    case LoginRecord::ProxySocks5:
      Session.state.store(SessionConnecting);
      lastTarget = {Session.serverAddress, ServerTcpPort()};
      s->setSocks5Proxy(r.proxyHost(), toPort(r.proxyPort()), r.proxyUser(), r.proxyPassword());
      break;
    default:
      break;
  }
  // A connect already in progress is left alone, and its phase timer is not restarted.
  if (s->isConnecting()) return;
  Session.connectPhase = 2;
  Session.phase3Start = ConnectionNow();
  if (!s->connectTo(lastTarget.host, lastTarget.port)) GoOffline(62);
}

QByteArray HttpConnectRequest(const QString& serverHost, quint16 port, const QString& user,
                              const QString& password) {
  // Take host "srv", port 8000, user "a" and password "b". The request is "CONNECT srv:8000
  // HTTP/1.0", then "Proxy-Authorization: Basic YTpi", then the empty line that ends the headers.
  // With an empty user the password is ignored.
  QByteArray request =
      "CONNECT " + serverHost.toLatin1() + ':' + QByteArray::number(port) + " HTTP/1.0\r\n";
  if (!user.isEmpty()) {
    const QByteArray credentials =
        win::CodePage::encode(user) + ':' + win::CodePage::encode(password);
    request += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
  }
  return request + "\r\n";
}

QByteArray LoginFrameBody(std::uint8_t deviceFlags, std::uint8_t status, std::uint32_t localAddress,
                          int major, int minor, std::int32_t user, const QByteArray& digest,
                          std::uint8_t infoStamp, std::uint8_t friendStamp, std::uint8_t blackStamp,
                          double sysMsgStamp) {
  // Only the audio (0x02) and video (0x04) bits pass; invisible adds 0xF0 and away adds 0x01. For
  // example, audio, video and away give 0x07.
  std::uint8_t flags = deviceFlags & 0x06;
  if (status == PresenceInvisible) flags |= 0xF0;
  if (status == PresenceAway) flags |= 0x01;
  // The digest is cut or zero-padded to exactly kDigestSize bytes, so a short or empty digest
  // keeps every later field in place.
  QByteArray d = digest.left(LoginRecord::kDigestSize);
  d.append(LoginRecord::kDigestSize - d.size(), '\0');
  // The layout is flags 1, address 4, major 1, minor 1, user 4, digest 20, three stamps 3 and
  // notice stamp 8, which makes 42 bytes.
  util::ByteWriter w(42);
  w.u8(flags).raw32(localAddress).u8(static_cast<std::uint8_t>(major));
  w.u8(static_cast<std::uint8_t>(minor)).i32(user).bytes(d);
  w.u8(infoStamp).u8(friendStamp).u8(blackStamp).f64(sysMsgStamp);
  return w.take();
}

void SendLoginFrame() {
  ServerSession* s = TheServerSession();
  if (!s) return;
  Session.currentPresence = Session.login.status;
  const net::Ipv4Address local = s->Socket()->localAddress();
  // The address is put in network byte order here, and LoginFrameBody writes it unchanged.
  const std::uint32_t address = qToBigEndian(local.toIPv4Address());
  // A version "2.5" gives major 2 and minor 5; a missing or non-numeric part gives 0.
  const QStringList version = CurrentProgramVersion().shortVersion.split('.');
  // Video devices are counted only while the flag is unset. After that, every login frame reuses
  // VideoDevicePresent.
  if (!VideoDevicePresenceCounted) {
    if (Role<MediaDevices>::Get().VideoDeviceCount() == 0) VideoDevicePresent = false;
    VideoDevicePresenceCounted = true;
  }
  const std::uint8_t devices = (AudioInputPresent ? 0x02 : 0) | (VideoDevicePresent ? 0x04 : 0);
  const QByteArray body = LoginFrameBody(
      devices, Session.login.status, address, version.value(0).toInt(), version.value(1).toInt(),
      OwnUserNumber(), Session.login.passwordDigest, LoginAccount.InfoStamp,
      LoginAccount.FriendStamp, LoginAccount.BlackStamp, Session.sysMsgStamp);
  Session.reportedLocalAddress = address;
  Session.lastDigest = Session.login.passwordDigest;
  SendFrame(FrameLogin, body);
  // The time-out is armed even when SendFrame returned false.
  if (TQVTimerItem* timeout = TimerItem(15)) timeout->SetEnabled(true);
}

void GoOffline(int line) {
  ServerSession* s = TheServerSession();
  if (!s) return;
  ShowPresenceStatus(PresenceOffline, true);
  EndLoginAttempt();
  // The attempt is over before the socket closes, so its closed handler sees no connect
  // under way.
  Session.connectPhase = 0;
  // The name lookup is cancelled too, so none stays running once the session has ended.
  s->Lookup()->cancel();
  s->Socket()->close();
  Session.state.store(SessionClosed);
  Role<RegistrationWizard>::Get().EnableButtons();
  Role<MainWindowShell>::Get().SetCycleIcons(false);
  if (line != 0) ShowNoticeLine(line);
}

void ShowPresenceStatus(std::uint8_t status, bool withCaption) {
  MainWindowShell& shell = Role<MainWindowShell>::Get();
  shell.ShowStatusPicture(status);
  if (withCaption) shell.ShowStatusText(MessageLine(90 + status));
}

void BeginLoginAttempt() {
  if (!TheServerSession()) return;
  Role<MainWindowShell>::Get().ShowTrayMenu(false);
  Session.loginAttempt = true;
}

void EndLoginAttempt() {
  if (!TheServerSession()) return;
  Role<MainWindowShell>::Get().ShowTrayMenu(true);
  // The offline status is shown only when the attempt ends without a login.
  if (Session.state != SessionLoggedIn) ShowPresenceStatus(PresenceOffline, true);
  Session.loginAttempt = false;
  // A failed attempt without a tray: the main window stays on screen, from where the next
  // attempt starts.
  if (Session.state != SessionLoggedIn && !vcl::TrayIcon::available()) ShowMainWindow();
}

void EnableChatWindows() {
  // The send-message windows, one per contact, share the design name TntForm14.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<vcl::TTntForm*>(top);
    if (!form || form->designName() != QLatin1String("TntForm14")) continue;
    // A send-message window without this button is skipped.
    if (auto* send = form->findChild<QWidget*>(QStringLiteral("TntSpeedButton1")))
      send->setEnabled(true);
  }
}

void ReportBusy() {
  if (Session.state.load() == SessionLoggedIn) SendFrame(FrameCallState, QByteArray(1, 'B'));
}

void ReportIdle() {
  DebugLog(QStringLiteral("Do Idle CheckLogin"));
  if (Session.state.load() != SessionLoggedIn) return;
  DebugLog(QStringLiteral("Do Idle"));
  // The idle frame is 'I' followed by 11 zero bytes, 12 bytes in all.
  if (!SendFrame(FrameCallState, QByteArray(1, 'I') + QByteArray(11, '\0')))
    DebugLog(QStringLiteral("Idle Failed"));
  // The UDP registration runs three times, whether or not the idle frame went out.
  for (int i = 0; i < 3; ++i) Role<UdpRegistrar>::Get().Register();
}

void ShowMainWindow() {
  Role<MainWindowShell>::Get().ShowMainWindow();
}

void LoadContactLists() {
  // The contact groups are built first, so that the main window shows them filled; then the
  // login dialog's two options are kept in the account's own row.
  Role<ContactLists>::Get().Load();
  ShowMainWindow();
  if (Form37 && TntForm11) {
    db::Table& user = Form37->DBISAMTable1;
    // Nothing is stored when the table is closed or the own row is missing.
    if (user.Active() && user.Locate({QStringLiteral("ID")}, {OwnUserNumber()})) {
      user.Edit();
      const bool remember = TntForm11->TntCheckBox1->isChecked();
      user.FieldByName("autoLogin").SetAsBoolean(remember);
      user.FieldByName("hideLogin").SetAsBoolean(TntForm11->TntCheckBox2->isChecked());
      // The digest logs in like the password: the row keeps it only while it is remembered.
      user.FieldByName("record").SetAsBytes(StoredAccountRecord(LoginAccount.record, remember));
      // Post writes the edited row back to the table.
      user.Post();
    }
  }
}
