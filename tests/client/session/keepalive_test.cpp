// Auto-away, the watchdog's conditions and the UDP registration's port, without a server.
#include <QCoreApplication>
#include <QMenu>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QThread>
#include <QUdpSocket>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/pingwatchdog.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/ui/notices.h"
#include "platform/net/fakepinger.h"
#include "platform/net/udpsocket.h"
#include "sessionfixture.h"

namespace {

// One row of the auto-away table: the option, the starting presence, the tick at which input
// comes, how many keep-alive ticks run and the presence expected afterwards.
struct AwayCase {
  const char* name;
  bool autoLeave;
  std::uint8_t presence;
  int inputAtTick;  // the user touches the keyboard before this tick (0 = never)
  int ticks;
  std::uint8_t expected;
};

class AutoAway : public ConnectionFixture, public ::testing::WithParamInterface<AwayCase> {};

// Each tick runs the keep-alive timer once while logged in. Input at tick 5 sets idleCounter to 0
// before that tick runs, so ticks 5 to 14 are only ten idle ticks and the user stays online, while
// tick 15 is the eleventh and turns away.
TEST_P(AutoAway, FollowsElevenKeepAlivesWithoutInput) {
  const AwayCase& c = GetParam();
  CurrentOptions.autoLeave = c.autoLeave;
  Session.state.store(SessionLoggedIn);
  Session.currentPresence = c.presence;
  for (int tick = 1; tick <= c.ticks; ++tick) {
    if (tick == c.inputAtTick) Session.idleCounter = 0;
    // Clearing the misses before each tick keeps lost keep-alives from ending the session, so only
    // idleness is under test.
    Session.keepAliveMisses = 0;  // the server answers every keep-alive
    TntForm1->RxTimerEvent12Timer(nullptr);
  }
  EXPECT_EQ(Session.currentPresence, c.expected);
  // Auto-away changes only the presence and never the session state.
  EXPECT_EQ(Session.state.load(), SessionLoggedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoAway,
    ::testing::Values(AwayCase{"tenTicksStayOnline", true, PresenceOnline, 0, 10, PresenceOnline},
                      AwayCase{"theEleventhTurnsAway", true, PresenceOnline, 0, 11, PresenceAway},
                      AwayCase{"inputStartsAgain", true, PresenceOnline, 5, 14, PresenceOnline},
                      AwayCase{"inputThenEleven", true, PresenceOnline, 5, 15, PresenceAway},
                      AwayCase{"optionOffNever", false, PresenceOnline, 0, 40, PresenceOnline},
                      AwayCase{"invisibleStays", true, PresenceInvisible, 0, 40,
                               PresenceInvisible}),
    [](const auto& info) { return std::string(info.param.name); });

// The timer handler counts no keep-alive miss while the session is merely connected, nor while the
// client is quitting, even when logged in.
TEST_F(ConnectionFixture, NoKeepAliveWhileQuittingOrNotLoggedIn) {
  Session.state.store(SessionConnected);
  TntForm1->RxTimerEvent12Timer(nullptr);
  EXPECT_EQ(Session.keepAliveMisses, 0);
  Session.state.store(SessionLoggedIn);
  Quitting.store(true);
  TntForm1->RxTimerEvent12Timer(nullptr);
  EXPECT_EQ(Session.keepAliveMisses, 0);
}

// Counts WM_SERVER_REACHABLE.
class Reachable : public QObject {
 public:
  std::atomic<int> count{0};
  // Counts only the WM_SERVER_REACHABLE event and marks it handled. Every other event goes to
  // QObject as usual.
  bool event(QEvent* e) override {
    if (e->type() == static_cast<QEvent::Type>(win::WM_SERVER_REACHABLE)) {
      ++count;
      return true;
    }
    return QObject::event(e);
  }
};

// Session and the other client state are globals shared by every test, so they are reset before
// and after each test. The watchdog is stopped before the reset so its thread no longer reads
// them.
class Watchdog : public ::testing::Test {
 protected:
  void SetUp() override { ConnectionFixture::ResetClientState(); }
  void TearDown() override {
    if (dog) dog->stop();
    ConnectionFixture::ResetClientState();
  }
  // The injected sleep records each requested length and then blocks until the test releases a
  // permit. It polls every 10 ms and returns false once the watchdog is stopping, so stop() is
  // never stuck behind it. The raw pinger pointer stays valid only while dog, which owns it,
  // lives.
  void startStepped(bool answer) {
    pinger = new net::FakePinger(answer);
    dog = std::make_unique<PingWatchdog>(
        std::unique_ptr<net::Pinger>(pinger), &target,
        [this](int ms, std::mutex&, std::condition_variable&, const std::atomic<bool>& stopping) {
          {
            std::lock_guard<std::mutex> l(m);
            sleeps.push_back(ms);
          }
          while (!steps.tryAcquire(1, 10))
            if (stopping.load()) return false;
          return true;
        });
    dog->setHost("127.0.0.1");
    dog->start();
  }
  // Lets the thread through `n` sleeps and waits until it sleeps again.
  void step(int n) {
    // Counts the sleeps recorded so far, lets n of them end, and then waits for n new ones. The
    // wait is bounded at about 5000 tries of 1 ms, after which the test fails instead of hanging.
    size_t before;
    {
      std::lock_guard<std::mutex> l(m);
      before = sleeps.size();
    }
    steps.release(n);
    for (int i = 0; i < 5000; ++i) {
      {
        std::lock_guard<std::mutex> l(m);
        if (sleeps.size() >= before + n) return;
      }
      QThread::msleep(1);
    }
    FAIL() << "the watchdog did not come back to sleep";
  }
  // Returns a copy taken under the lock, because the watchdog thread appends to the same vector.
  std::vector<int> sleepsSoFar() {
    std::lock_guard<std::mutex> l(m);
    return sleeps;
  }

  Reachable target;
  net::FakePinger* pinger = nullptr;
  std::unique_ptr<PingWatchdog> dog;
  QSemaphore steps;
  std::mutex m;
  std::vector<int> sleeps;
};

// A ping happens only when the account is loaded, a relogin is wished and the session is not
// logged in. The first sleep is 30000 ms and the idle checks sleep 2000 ms. An answered ping posts
// one event to the target and is followed by a 10000 ms sleep.
TEST_F(Watchdog, PingsOnlyAfterALossOfALoadedAccount) {
  startStepped(true);
  step(1);  // the first long sleep
  step(1);  // nothing lost: no ping
  EXPECT_EQ(pinger->calls(), 0);
  Session.accountLoaded.store(true);  // given up by the user: no wish to log in again
  step(1);
  EXPECT_EQ(pinger->calls(), 0);
  Session.accountLoaded.store(true);
  Session.reloginWish.store(true);
  Session.state.store(SessionLoggedIn);
  step(1);
  EXPECT_EQ(pinger->calls(), 0);
  Session.state.store(SessionClosed);
  step(1);
  EXPECT_EQ(pinger->calls(), 1);
  // The watchdog posts from its own thread, so the event reaches the target only when posted
  // events are delivered here.
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(target.count.load(), 1);
  EXPECT_EQ(sleepsSoFar(), (std::vector<int>{30000, 2000, 2000, 2000, 2000, 10000}));
}

// With every ping unanswered, nothing is posted and every sleep after the first stays at 2000 ms.
TEST_F(Watchdog, NoAnswerNoMessageAndTheShortInterval) {
  Session.accountLoaded.store(true);
  Session.reloginWish.store(true);
  startStepped(false);
  step(3);
  EXPECT_GE(pinger->calls(), 2);
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(target.count.load(), 0);
  for (size_t i = 1; i < sleepsSoFar().size(); ++i) EXPECT_EQ(sleepsSoFar()[i], 2000);
}

// Without an injected sleep the real one is used, and stop() must wake it instead of waiting out
// its 30 seconds. Calling stop() a second time on a stopped watchdog is part of the test.
TEST_F(Watchdog, StopEndsARealSleepAtOnce) {
  PingWatchdog dog(std::make_unique<net::FakePinger>(true), &target);
  dog.start();
  ASSERT_TRUE(dog.running());
  dog.stop();  // returns although the first sleep is 30 s long
  EXPECT_FALSE(dog.running());
  dog.stop();
}

// A pinger that blocks until the test opens its gate, as a ping of a host that does not
// answer or a name the resolver hangs on does. The gate outlives the pinger, so the test sees
// when the pinger returned and when it was freed.
struct PingGate {
  // The mutex guards the four flags, and cv wakes anyone waiting on one of them.
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, open = false, returned = false, freed = false;
  // The member pointer picks which flag to raise. The notify comes after the lock is released.
  void set(bool PingGate::*flag) {
    {
      std::lock_guard<std::mutex> l(m);
      this->*flag = true;
    }
    cv.notify_all();
  }
  bool is(bool PingGate::*flag) {
    std::lock_guard<std::mutex> l(m);
    return this->*flag;
  }
  // Returns false if the flag is still down when the bound runs out.
  bool waitFor(bool PingGate::*flag, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, bound, [&] { return this->*flag; });
  }
};

class BlockingPinger : public net::Pinger {
 public:
  explicit BlockingPinger(std::shared_ptr<PingGate> gate) : gate_(std::move(gate)) {}
  // Raises freed when the pinger is destroyed, which tells the test when the watchdog's thread let
  // go of it.
  ~BlockingPinger() override { gate_->set(&PingGate::freed); }
  bool ping(const QString&, int) override {
    gate_->set(&PingGate::entered);
    // Blocks the ping until the gate opens, for up to an hour.
    gate_->waitFor(&PingGate::open, std::chrono::hours(1));
    gate_->set(&PingGate::returned);
    return true;  // the server answered, late
  }
  QString method() const override { return QStringLiteral("blocking"); }

 private:
  std::shared_ptr<PingGate> gate_;
};

TEST_F(Watchdog, StopDoesNotWaitForABlockedPingAndTheLateAnswerTouchesNothing) {
  Session.accountLoaded.store(true);
  Session.reloginWish.store(true);
  Session.state.store(SessionClosed);
  auto gate = std::make_shared<PingGate>();
  auto reachable = std::make_unique<Reachable>();
  auto watchdog = std::make_unique<PingWatchdog>(
      std::make_unique<BlockingPinger>(gate), reachable.get(),
      [](int, std::mutex&, std::condition_variable&, const std::atomic<bool>& stopping) {
        // The sleep returns at once unless the watchdog is stopping, so the thread goes straight
        // into the blocking ping.
        return !stopping.load();  // no waiting: straight to the ping
      });
  watchdog->setHost("127.0.0.1");
  watchdog->start();
  // The stop below must happen while the ping is inside the gate.
  ASSERT_TRUE(gate->waitFor(&PingGate::entered, std::chrono::seconds(10)));

  // Only a bound for a watchdog that waits for the ping: the gate opens by itself later.
  std::thread opener([gate] {
    // Opens the gate after 5 seconds if the test has not opened it yet. A stop that waits for the
    // ping then ends with a failed check instead of hanging.
    if (!gate->waitFor(&PingGate::open, std::chrono::seconds(5))) gate->set(&PingGate::open);
  });
  watchdog->stop();
  // Read right after stop(): if stop had waited for the ping, returned would already be set.
  const bool stillBlocked = !gate->is(&PingGate::returned);
  EXPECT_TRUE(stillBlocked) << "the close waited for the blocked ping";
  EXPECT_FALSE(watchdog->running());

  // The watchdog is gone before the ping comes back with its answer; the answer is dropped:
  // the window it would go to may be gone too.
  watchdog.reset();
  // Lets the late ping return only after the watchdog is destroyed.
  gate->set(&PingGate::open);
  opener.join();
  // The pinger is freed only after its ping returns, so it outlives the watchdog that owned it.
  ASSERT_TRUE(gate->waitFor(&PingGate::freed, std::chrono::seconds(10)));
  QCoreApplication::sendPostedEvents(reachable.get());
  // The late answer posts nothing to the window object.
  EXPECT_EQ(reachable->count.load(), 0);
}

// The sink socket stands in for the server's UDP port, and the environment variable points the
// registration at it. The token 1, 2, 3, 4 becomes the first four bytes of every datagram.
class VideoPort : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(sink.bind(QHostAddress::LocalHost, 0));
    qputenv("TOLBRIN_SERVER_UDP_PORT", QByteArray::number(sink.localPort()));
    Session.serverAddress = "127.0.0.1";
    OwnPunchToken = {1, 2, 3, 4};
  }
  QByteArray received() {
    // Polls up to 500 times for 10 ms each and returns an empty array if no datagram came.
    for (int i = 0; i < 500 && !sink.hasPendingDatagrams(); ++i) sink.waitForReadyRead(10);
    return sink.hasPendingDatagrams() ? sink.receiveDatagram().data() : QByteArray();
  }
  // A free UDP port (bound and released).
  static quint16 freePort() {
    QUdpSocket s;
    s.bind(QHostAddress::Any, 0);
    return s.localPort();
  }
  QUdpSocket sink;
};

// With no video port set, the socket gets an ephemeral port. That port is sent low byte first in
// bytes 4 and 5 and is recorded as learntLocalPort, with no notice shown.
TEST_F(VideoPort, WithoutOneTheEphemeralPortIsTold) {
  SendUdpRegistrationChecked(true);
  const QByteArray d = received();
  ASSERT_EQ(d.size(), 6);
  const quint16 port = TntForm1->NMUDP1->localPort();
  EXPECT_NE(port, 0);
  EXPECT_EQ(d, QByteArray("\x01\x02\x03\x04") + char(port & 0xFF) + char(port >> 8));
  EXPECT_EQ(Registration.learntLocalPort, port);
  EXPECT_TRUE(noticeLines().isEmpty());
}

// A free video port is bound as it is, and the same number goes out in the last two bytes.
TEST_F(VideoPort, AFreeOneIsBoundAndTold) {
  Registration.videoPort = freePort();
  SendUdpRegistrationChecked(true);
  const QByteArray d = received();
  ASSERT_EQ(d.size(), 6);
  EXPECT_EQ(TntForm1->NMUDP1->localPort(), Registration.videoPort);
  EXPECT_EQ(static_cast<quint8>(d[4]) | static_cast<quint8>(d[5]) << 8, Registration.videoPort);
  EXPECT_TRUE(noticeLines().isEmpty());
}

// The other socket holds the video port exclusively. The plain send shows no notice, while the
// checked send shows notice 83 and reports the port it actually got. learntLocalPort still holds
// the requested video port.
TEST_F(VideoPort, ATakenOneWarnsOnlyInTheCheckedFormAndTellsTheRealPort) {
  QUdpSocket other;
  ASSERT_TRUE(other.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
  Registration.videoPort = other.localPort();
  SendUdpRegistration(true);
  received();
  EXPECT_TRUE(noticeLines().isEmpty());
  SendUdpRegistrationChecked(true);
  const QByteArray d = received();
  ASSERT_EQ(d.size(), 6);
  const quint16 real = TntForm1->NMUDP1->localPort();
  EXPECT_NE(real, Registration.videoPort);
  EXPECT_EQ(static_cast<quint8>(d[4]) | static_cast<quint8>(d[5]) << 8, real);
  EXPECT_EQ(Registration.learntLocalPort, Registration.videoPort);
  EXPECT_EQ(noticeLines(), QList<int>{83});
}

// Whatever the server address is (empty, a name or an IP), the only warning comes from a taken
// video port.
TEST_F(VideoPort, OnlyAFailedBindToTheVideoPortWarnsWhetherOrNotAServerAddressIsKnown) {
  QUdpSocket other;
  ASSERT_TRUE(other.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
  const struct {
    const char* name;
    const char* server;
    bool fixedPort;
    bool taken;
    bool warns;
  } cases[] = {
      {"no address, no video port", "", false, false, false},
      {"no address, a free video port", "", true, false, false},
      {"no address, a taken video port", "", true, true, true},
      {"an address that is no address, a free video port", "server.example", true, false, false},
      {"an address, a free video port", "127.0.0.1", true, false, false},
      {"an address, a taken video port", "127.0.0.1", true, true, true},
  };
  for (const auto& c : cases) {
    // Each row closes the socket and deletes open notices, so no bind or notice carries over from
    // the row before.
    TntForm1->NMUDP1->close();
    for (TTntForm22* n : OpenNotices()) delete n;
    Session.serverAddress = c.server;
    Registration.videoPort = !c.fixedPort ? 0 : c.taken ? other.localPort() : freePort();
    SendUdpRegistrationChecked(true);
    EXPECT_EQ(noticeLines(), c.warns ? QList<int>{83} : QList<int>{}) << c.name;
  }
}

// With no token yet and false passed, the datagram is only four zero bytes, with no port after
// them.
TEST_F(VideoPort, BeforeTheFirstLoginTheTokenIsZero) {
  OwnPunchToken = {};
  SendUdpRegistration(false);
  EXPECT_EQ(received(), QByteArray(4, '\0'));
}

}  // namespace

namespace {

// A click starts timer 11, and a double-click stops it, so the menu that a single click would open
// on that timer's tick does not appear.
TEST_F(ConnectionFixture, ADoubleClickOnTheTrayDoesNotAlsoOpenTheStatusMenu) {
  TntForm1->CoolTrayIcon1Click();
  EXPECT_TRUE(TntForm1->timerItem(11)->Enabled());
  TntForm1->CoolTrayIcon1DblClick();
  EXPECT_FALSE(TntForm1->timerItem(11)->Enabled());
  // A single click opens it, unless a login is under way.
  TntForm1->CoolTrayIcon1Click();
  // While a login attempt is under way, the timer's tick leaves the status menu hidden.
  Session.loginAttempt = true;
  TntForm1->RxTimerEvent11Timer(nullptr);
  EXPECT_FALSE(TntForm1->TntPopupMenu2->isVisible());
  Session.loginAttempt = false;
  TntForm1->CoolTrayIcon1Click();
  TntForm1->RxTimerEvent11Timer(nullptr);
  EXPECT_TRUE(TntForm1->TntPopupMenu2->isVisible());
  TntForm1->TntPopupMenu2->hide();
}

}  // namespace
