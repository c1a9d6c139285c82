// Logging in, losing the connection and giving up, against the stand-in server.
#include "client/session/session.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/debuglog.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/pingwatchdog.h"
#include "client/store/appstate.h"
#include "client/ui/debuglogwindow.h"
#include "platform/net/fakepinger.h"
#include "platform/net/namelookup.h"
#include "platform/net/serversocket.h"
#include "platform/net/udpsocket.h"
#include "platform/vcl/trayicon.h"
#include "sessionfixture.h"

namespace {

// Each test starts with the test server running. login selects the account and starts the attempt
// with the password's digest, as the dialog does after its button.
class SessionTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
  }
  void login(int number, const QString& password, std::uint8_t status = PresenceOnline) {
    selectAccount(number);
    StartLogin(true, status, DigestOf(password), false);
  }
  // A presence of -1 accepts any presence. Otherwise the line must also carry "presence=N".
  bool online(int number, int presence = -1) {
    for (const QString& line : server->control("online"))
      if (line.startsWith(QString("%1 ").arg(number)) &&
          (presence < 0 || line.contains(QString("presence=%1").arg(presence))))
        return true;
    return false;
  }
  // The body of the last login frame the stand-in received from the user.
  QByteArray lastLoginBody(int number) {
    QByteArray body;
    for (const QString& line : server->control(QString("log %1").arg(number))) {
      // Each log line holds the frame as hex in its third space-separated field; section(' ', 2)
      // takes that field alone.
      const QByteArray frame = QByteArray::fromHex(line.section(' ', 2).toLatin1());
      // Frames of at least three bytes starting with 'L' are taken as login frames, and the body
      // follows the three-byte head. A later login overwrites an earlier one, so the last one
      // wins; with none, the result is empty.
      if (frame.size() >= 3 && frame[0] == 'L') body = frame.mid(3);
    }
    return body;
  }
};

TEST_F(SessionTest, ADirectLoginLogsInAndRegistersTheUdpSocketThreeTimes) {
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  EXPECT_TRUE(Session.accountLoaded.load());  // the digest matched the stored one
  EXPECT_EQ(TntForm1->ElPanel2->text(), "10001");
  EXPECT_EQ(TntForm1->CoolTrayIcon1->Hint(), "Varnel 10001");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  EXPECT_NE(OwnPunchToken, (std::array<char, 4>{}));  // the token came first
  // Presence 0 is what the server lists for a plain online login, the same value the LoginBody
  // "online" case expects.
  EXPECT_TRUE(online(10001, 0));
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_FALSE(TntForm1->timerItem(15)->Enabled());
  EXPECT_TRUE(Session.reloginWish.load());
  UdpSeen seen;
  // Waits for three long registration forms. No short form goes out, and the private port they
  // carry equals the UDP socket's local port.
  ASSERT_TRUE(driveUntil([&] { return (seen = udpSeen(10001)).longForms == 3; }));
  EXPECT_EQ(seen.shortForms, 0);
  EXPECT_EQ(seen.privatePort, TntForm1->NMUDP1->localPort());
  EXPECT_EQ(Registration.learntLocalPort, TntForm1->NMUDP1->localPort());
  EXPECT_TRUE(noticeLines().isEmpty());
}

TEST_F(SessionTest, AWrongPasswordIsRefusedAndNotRetried) {
  addAccountRow(10001, "tolbrin1");
  login(10001, "wrong");
  EXPECT_FALSE(Session.accountLoaded.load());
  // Waits first for notice 60 and then for the close, so the notice list is complete when it is
  // compared.
  ASSERT_TRUE(driveUntil([&] { return noticeLines().contains(60); }));
  ASSERT_TRUE(driveUntil([&] { return Session.state.load() == SessionClosed; }));
  EXPECT_EQ(noticeLines(), QList<int>{60});
  // The refusal clears the relogin wish, so a wrong password is not retried.
  EXPECT_FALSE(Session.reloginWish.load());
  EXPECT_FALSE(Session.loginAttempt);
}

// One login-body case: the presence asked for, which devices the machine reports, the flag byte
// expected first in the body, and the presence value the server should list.
struct BodyCase {
  const char* name;
  std::uint8_t status;
  bool audio, video;
  std::uint8_t flags;
  int serverPresence;
};

class LoginBody : public SessionTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(LoginBody, CarriesEveryFieldAtItsPlace) {
  const BodyCase& c = GetParam();
  AudioInputPresent = c.audio;
  VideoDevicePresent = c.video;
  VideoDevicePresenceCounted = true;  // as after a device check
  addAccountRow(10002, "tolbrin2");
  selectAccount(10002);
  LoginAccount.InfoStamp = 7;
  LoginAccount.FriendStamp = 8;
  LoginAccount.BlackStamp = 9;
  Session.sysMsgStamp = 45000.25;
  StartLogin(true, c.status, DigestOf("tolbrin2"), false);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  EXPECT_TRUE(online(10002, c.serverPresence));
  const QByteArray b = lastLoginBody(10002);
  // 42 bytes are flags 1, address 4, two single bytes, number 4, digest 20, three stamps and the
  // notice time 8: 1+4+1+1+4+20+3+8 = 42.
  ASSERT_EQ(b.size(), 42);
  EXPECT_EQ(static_cast<std::uint8_t>(b[0]), c.flags);
  EXPECT_EQ(b.mid(1, 4), QByteArray("\x7f\x00\x00\x01", 4));  // 127.0.0.1 as on the wire
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b[6], 2);
  // The number is little-endian: 0x12 + 0x27·256 = 18 + 9984 = 10002.
  EXPECT_EQ(b.mid(7, 4), QByteArray("\x12\x27\x00\x00", 4));  // 10002
  EXPECT_EQ(b.mid(11, 20), DigestOf("tolbrin2"));
  // The three stamps set above take one byte each, in the order info, friend, black.
  EXPECT_EQ(b.mid(31, 3), QByteArray("\x07\x08\x09"));
  double stamp = 0;
  // memcpy reads the eight bytes as a double in the host's byte order, so the value given to
  // Session.sysMsgStamp must come back exactly.
  std::memcpy(&stamp, b.constData() + 34, 8);
  EXPECT_EQ(stamp, 45000.25);
  // The same address read as a little-endian integer: the bytes 7f 00 00 01 give 0x0100007f.
  EXPECT_EQ(Session.reportedLocalAddress, 0x0100007fu);
  EXPECT_EQ(Session.lastDigest, DigestOf("tolbrin2"));
  // The device flags are globals, so they are put back for the tests that follow.
  AudioInputPresent = VideoDevicePresent = false;
}

// Start-up does not count the cameras (that would load the capture library for the login
// window): the first login frame does, and a machine without one says so.
TEST_F(SessionTest, TheFirstLoginCountsTheCameras) {
  AudioInputPresent = VideoDevicePresent = true;  // as start-up leaves them
  VideoDevicePresenceCounted = false;
  addAccountRow(10002, "tolbrin2");
  selectAccount(10002);
  StartLogin(true, PresenceOnline, DigestOf("tolbrin2"), false);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  const QByteArray b = lastLoginBody(10002);
  ASSERT_EQ(b.size(), 42);
  EXPECT_EQ(static_cast<std::uint8_t>(b[0]), 0x02) << "no camera here, a microphone assumed";
  // The login counted the cameras itself, found none and cleared VideoDevicePresent.
  EXPECT_TRUE(VideoDevicePresenceCounted);
  EXPECT_FALSE(VideoDevicePresent);
  AudioInputPresent = false;
}

// Each case's name field becomes the suffix of its test name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginBody,
    ::testing::Values(BodyCase{"online", PresenceOnline, false, false, 0x00, 0},
                      BodyCase{"onlineBothDevices", PresenceOnline, true, true, 0x06, 0},
                      BodyCase{"invisibleWithCamera", PresenceInvisible, false, true, 0xF4, 1},
                      BodyCase{"awayWithMicrophone", PresenceAway, true, false, 0x03, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, NoLoginReplyGivesTheTimeOutLine) {
  // A server that accepts the connection and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  // Sets TOLBRIN_SERVER_PORT to the silent server's port, so the login goes there instead of to
  // the test server.
  qputenv("TOLBRIN_SERVER_PORT", QByteArray::number(silent.serverPort()));
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  // Timer 15 comes on once the login frame is out. It is fired by hand here instead of waiting for
  // its interval, which gives notice 84 and closes the attempt.
  ASSERT_TRUE(driveUntil([&] { return TntForm1->timerItem(15)->Enabled(); }));
  EXPECT_TRUE(Session.loginAttempt);
  TntForm1->RxTimerEvent15Timer(nullptr);
  EXPECT_EQ(noticeLines(), QList<int>{84});
  EXPECT_EQ(Session.state.load(), SessionClosed);
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_FALSE(TntForm1->CycleIcons());
  EXPECT_EQ(TntForm1->QvSpeedButton3->text(), "L93");
  // The wish stays: the watchdog tries again once the server answers.
  EXPECT_TRUE(Session.reloginWish.load());
}

// Listening and then closing at once leaves a port that nothing listens on, so the connect is
// refused.
TEST_F(SessionTest, ARefusedConnectGivesTheConnectionLine) {
  QTcpServer closedPort;
  ASSERT_TRUE(closedPort.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closedPort.serverPort();
  closedPort.close();
  qputenv("TOLBRIN_SERVER_PORT", QByteArray::number(port));
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return !Session.loginAttempt; }));
  EXPECT_EQ(noticeLines(), QList<int>{62});
  EXPECT_EQ(Session.state.load(), SessionClosed);
}

// A pinger that answers as told and a watchdog stepped by the test: each of its sleeps waits
// until the test lets it go on.
struct SteppedWatchdog {
  // Handed to the watchdog's unique_ptr in make, which then owns it. The raw pointer stays usable
  // for steering the answers while the watchdog lives, and make may run only once.
  net::FakePinger* pinger = new net::FakePinger(false);
  QSemaphore steps;
  std::unique_ptr<PingWatchdog> make(QObject* target) {
    return std::make_unique<PingWatchdog>(
        std::unique_ptr<net::Pinger>(pinger), target,
        [this](int, std::mutex&, std::condition_variable&, const std::atomic<bool>& stopping) {
          // Stands in place of the watchdog's sleep. It waits in 20 ms slices for a token from
          // steps and returns false once stopping is set, so a stop is noticed even when no token
          // comes.
          while (!steps.tryAcquire(1, 20))
            if (stopping.load()) return false;
          return !stopping.load();
        });
  }
};

TEST_F(SessionTest, ALostConnectionGoesOfflineQuietlyAndTheWatchdogLogsInAgain) {
  SteppedWatchdog w;
  TntForm1->StartWatchdog(w.make(TntForm1));
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1", PresenceAway);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  ASSERT_EQ(Session.currentPresence, PresenceAway);

  // drop gives no output lines; the client only sees its connection close.
  ASSERT_EQ(server->control("drop 10001"), QStringList{});
  ASSERT_TRUE(driveUntil([&] { return Session.state.load() == SessionClosed; }));
  EXPECT_TRUE(noticeLines().isEmpty());
  // The drop shows no notice. The presence is reset to online while away is remembered for the
  // next login.
  EXPECT_EQ(Session.currentPresence, PresenceOnline);
  EXPECT_EQ(Session.rememberedPresence, PresenceAway);
  EXPECT_EQ(TntForm1->QvSpeedButton3->text(), "L93");
  EXPECT_TRUE(Session.reloginWish.load());

  // The server does not answer yet: no login.
  w.steps.release(3);  // the first sleep and two rounds
  // Two ping rounds answered false start no login, and the pinger was aimed at the server's
  // address.
  ASSERT_TRUE(driveUntil([&] { return w.pinger->calls() >= 2; }));
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_EQ(w.pinger->hosts().value(0), "127.0.0.1");
  // Now it does: the next round logs in with the presence it had.
  w.pinger->setAnswer(true);
  w.steps.release(1);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  // Presence 2 is away, the same value the awayWithMicrophone case expects, so the remembered
  // presence was used.
  EXPECT_TRUE(online(10001, 2));
  TntForm1->StopWatchdog();
}

TEST_F(SessionTest, FiveMissedKeepAlivesGoOfflineWithoutLoggingInAgain) {
  // This form's memo receives the debug log. It is created for this test and deleted at its end.
  TntForm3 = new TTntForm3;
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  ASSERT_EQ(server->control("keepalive off"), QStringList{});
  // RxTimerEvent12Timer is the keep-alive tick. With the server silent, each of the first four
  // ticks counts a miss and keeps the session.
  for (int i = 1; i <= 4; ++i) {
    TntForm1->RxTimerEvent12Timer(nullptr);
    EXPECT_EQ(Session.state.load(), SessionLoggedIn) << i;
    EXPECT_EQ(Session.keepAliveMisses, i);
  }
  // The fifth miss closes the session and clears the relogin wish, so unlike a dropped connection
  // nothing logs in again.
  TntForm1->RxTimerEvent12Timer(nullptr);
  EXPECT_EQ(Session.state.load(), SessionClosed);
  EXPECT_FALSE(Session.reloginWish.load());
  ASSERT_TRUE(driveUntil([&] { return !online(10001); }));
  // The log is flushed so that the line is in the memo when it is read.
  FlushDebugLog();
  EXPECT_TRUE(
      TntForm3->TntMemo2()->toPlainText().contains("Error, local counter reached, hangup server."));
  delete TntForm3;
}

TEST_F(SessionTest, AnsweredKeepAlivesKeepTheSessionAndNeedNoShortRegistration) {
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  // While not directly reachable, each answered keep-alive also sends a short registration, so six
  // ticks give six short forms.
  DirectlyReachable = false;
  for (int i = 0; i < 6; ++i) {
    TntForm1->RxTimerEvent12Timer(nullptr);
    // Each tick must be answered and reset the miss counter before the next tick fires.
    ASSERT_TRUE(driveUntil([&] { return Session.keepAliveMisses == 0; })) << i;
  }
  EXPECT_TRUE(loggedIn());
  ASSERT_TRUE(driveUntil([&] { return udpSeen(10001).shortForms == 6; }));
  // Reachable without help: the refresh stops.
  DirectlyReachable = true;
  // Once reachable, the seventh tick sends no short form, and the count stays at six.
  TntForm1->RxTimerEvent12Timer(nullptr);
  ASSERT_TRUE(driveUntil([&] { return Session.keepAliveMisses == 0; }));
  EXPECT_EQ(udpSeen(10001).shortForms, 6);
}

TEST_F(SessionTest, PresenceCommandsTellTheServerOnlyChanges) {
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  TntForm1->N17Click();
  EXPECT_EQ(Session.currentPresence, PresenceInvisible);
  EXPECT_EQ(TntForm1->QvSpeedButton3->text(), "L91");
  ASSERT_TRUE(driveUntil([&] { return online(10001, 1); }));
  server->control("clear-log");
  // Repeating invisible sends nothing. Only the switch to away shows in the cleared log, as a
  // single line.
  TntForm1->N17Click();  // no change, nothing sent
  TntForm1->N15Click();
  ASSERT_TRUE(driveUntil([&] { return online(10001, 2); }));
  QStringList sent = server->control("log 10001");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(
      sent[0].endsWith("730100"
                       "02"));
}

// With no account selected, the presence command only gives notice 94 and starts nothing.
TEST_F(SessionTest, PresenceWithoutAnAccountAsksForOne) {
  TntForm1->N88Click();
  EXPECT_EQ(noticeLines(), QList<int>{94});
  EXPECT_FALSE(Session.loginAttempt);
}

TEST_F(SessionTest, OfflineDuringTheConnectEndsTheAttempt) {
  // The attempt is held in its connect phase by not stepping it.
  addAccountRow(10001, "tolbrin1");
  login(10001, "tolbrin1");
  // A numeric host needs no lookup, so StartLogin goes straight to phase 2. The named-server tests
  // stop in phase 1 while the name resolves.
  ASSERT_EQ(Session.connectPhase, 2);
  ASSERT_TRUE(Session.loginAttempt);
  // N19 is the offline command. Here it cancels the connect itself: nothing is left connecting, no
  // notice appears and no relogin is wished.
  TntForm1->N19Click();
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_FALSE(TntForm1->CycleIcons());
  EXPECT_EQ(Session.state.load(), SessionClosed);
  EXPECT_FALSE(TntForm1->WSocket1->isConnecting());
  EXPECT_FALSE(Session.reloginWish.load());
  EXPECT_TRUE(noticeLines().isEmpty());
  // A new attempt is possible at once.
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
}

// A resolver that waits until the test releases it, then maps the name it was asked for.
struct HeldResolver {
  // A count of tokens: each lookup takes one, so the test decides when a lookup may finish.
  QSemaphore release;
  std::atomic<int> asked{0};
  net::NameLookup* make() {
    return new net::NameLookup([this](const QString& host) -> std::optional<QHostAddress> {
      // asked is counted before blocking, so a test can see that a lookup has begun while it is
      // still held.
      ++asked;
      release.acquire();
      if (host == "server.test") return QHostAddress("127.0.0.1");
      return std::nullopt;
    });
  }
};

class NamedServer : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The resolver is a member and exists before SetUp runs, so its lookup can be installed on the
    // main window here.
    TntForm1->SetServerLookup(resolver.make());
  }
  void TearDown() override {
    // Ten tokens free any lookup still blocked, so its thread can finish before the fixture is
    // torn down.
    resolver.release.release(10);
    SessionTest::TearDown();
  }
  void useHost(const QString& host) {
    addAccountRow(10001, "tolbrin1");
    selectAccount(10001);
    // Replaces the host on the loaded account, so the next StartLogin has to resolve it.
    LoginAccount.record.setServerHost(host);
  }
  HeldResolver resolver;
};

TEST_F(NamedServer, ANameIsResolvedOffTheMainThreadFirst) {
  useHost("server.test");
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  EXPECT_EQ(Session.connectPhase, 1);
  // Twenty tray cycles leave the phase at 1 while the resolver is held.
  for (int i = 0; i < 20; ++i) TntForm1->CoolTrayIcon1Cycle();  // waits for the resolver
  EXPECT_EQ(Session.connectPhase, 1);
  resolver.release.release();
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  // The resolved address is the one kept for the connect.
  EXPECT_EQ(Session.serverAddress, "127.0.0.1");
}

TEST_F(NamedServer, ANameThatDoesNotResolveGivesItsLine) {
  useHost("nowhere.test");
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  resolver.release.release();
  ASSERT_TRUE(driveUntil([&] { return !Session.loginAttempt; }));
  EXPECT_EQ(noticeLines(), QList<int>{29});
}

// The host contains CR LF. It is refused before any lookup with the same notice 29 as a name that
// does not resolve, and asked stays 0.
TEST_F(NamedServer, AHostWithLineBreaksNeverReachesTheResolver) {
  useHost("server.test\r\nX: y");
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  ASSERT_TRUE(driveUntil([&] { return !Session.loginAttempt; }));
  EXPECT_EQ(noticeLines(), QList<int>{29});
  EXPECT_EQ(resolver.asked.load(), 0);
}

TEST_F(NamedServer, OfflineDuringTheLookupEndsSilentlyOnceItFinished) {
  useHost("server.test");
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  ASSERT_TRUE(driveUntil([&] { return resolver.asked.load() == 1; }));
  TntForm1->N19Click();
  // While the lookup runs, offline is only recorded as the pending action 'N'. It is carried out
  // once the lookup returns, ending the attempt without a notice or any connection.
  EXPECT_EQ(Session.login.pendingAction, 'N');
  EXPECT_TRUE(Session.loginAttempt);  // the lookup cannot be stopped halfway
  resolver.release.release();
  ASSERT_TRUE(driveUntil([&] { return !Session.loginAttempt; }));
  EXPECT_TRUE(noticeLines().isEmpty());
  EXPECT_EQ(Session.state.load(), SessionClosed);
  EXPECT_FALSE(TntForm1->WSocket1->isConnecting());
  EXPECT_FALSE(Session.reloginWish.load());
  EXPECT_TRUE(server->control("log").isEmpty());  // the server never saw a connection
}

// The clock is replaced and starts at 1000. At 28999 after the start the attempt still runs. At
// 29000 it ends with notice 29, though the resolver never answered.
TEST_F(NamedServer, AResolverThatHangsEndsTheAttemptAfterTheLimit) {
  qint64 now = 1000;
  // now is captured by reference, so each change to it moves the connection's clock before the
  // next tray cycle reads it.
  SetConnectionClock([&] { return now; });
  useHost("server.test");
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  now += 28999;
  TntForm1->CoolTrayIcon1Cycle();
  EXPECT_TRUE(Session.loginAttempt);
  now += 1;
  TntForm1->CoolTrayIcon1Cycle();
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_EQ(noticeLines(), QList<int>{29});
}

}  // namespace
