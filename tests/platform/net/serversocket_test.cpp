/*
 * Exercises net::ServerSocket, an outgoing TCP connection, against a QTcpServer that the fixture
 * opens on a free loopback port. The tests turn the event loop through waitUntil and settle and
 * watch the connected, dataAvailable and closed signals. They check that data comes before
 * closed(), that each session or attempt ends in exactly one closed() carrying a reason code, that
 * destruction ends a session without closed(), and that a pending closed() is delivered before the
 * next connect. nettest::RawPeer supplies a peer that can reset its connection, and StuckListener
 * a listener at which an attempt stays in Connecting.
 */
#include "platform/net/serversocket.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "nettestutil.h"

using net::ServerSocket;
using nettest::settle;
using nettest::waitUntil;

namespace {

class ServerSocketTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose a free port. An ASSERT inside SetUp stops the test before its
  // body runs if listening fails.
  void SetUp() override { ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }

  quint16 port() const { return server_.serverPort(); }

  // The server's end of the client's connection.
  QTcpSocket* acceptPeer() {
    // It blocks for up to 5000 ms only when nothing is queued yet. nextPendingConnection then
    // returns nullptr if no connection arrived, and callers assert on that.
    if (!server_.hasPendingConnections()) server_.waitForNewConnection(5000);
    // QTcpServer makes the accepted socket its child, so the peer lives as long as the fixture's
    // server.
    return server_.nextPendingConnection();
  }

  // Connects `s` to the local server and returns the server's end.
  QTcpSocket* connectPair(ServerSocket& s) {
    // The spy exists before connectTo, so a connected() that comes at once is still counted.
    QSignalSpy connected(&s, &ServerSocket::connected);
    EXPECT_TRUE(s.connectTo("127.0.0.1", port()));
    // ASSERT_* cannot be used in a function that returns a pointer, so failures here are only
    // recorded, and each caller checks the returned peer.
    EXPECT_TRUE(waitUntil([&] { return connected.count() == 1; }));
    return acceptPeer();
  }

  QTcpServer server_;
};

// Deterministic test bytes. The i / 251 term shifts the sequence after every 251 bytes, so it does
// not repeat every 256. For example, i = 1 gives 7, and i = 251 gives 1757 + 1 = 1758, which is
// 222 once truncated to a byte.
QByteArray pattern(int size) {
  QByteArray b(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>(i * 7 + i / 251);
  return b;
}

TEST_F(ServerSocketTest, ConnectsSendsReceivesAndReportsItsOwnAddress) {
  ServerSocket s;
  QSignalSpy closed(&s, &ServerSocket::closed);
  // Before any connection there is no local address to report.
  EXPECT_TRUE(s.localAddress().isNull());
  ASSERT_TRUE(s.connectTo("127.0.0.1", port()));
  // connectTo only starts the attempt, so right after it returns the state is still Connecting.
  EXPECT_EQ(s.state(), ServerSocket::State::Connecting);
  QTcpSocket* peer = nullptr;
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  peer = acceptPeer();
  ASSERT_NE(peer, nullptr);

  // The address the socket reports for itself is the one the server sees as its peer.
  EXPECT_EQ(s.localAddress(), peer->peerAddress());
  EXPECT_EQ(s.localAddress(), QHostAddress("127.0.0.1"));
  EXPECT_EQ(s.peerAddress(), QHostAddress("127.0.0.1"));
  EXPECT_EQ(s.peerPort(), port());

  EXPECT_TRUE(s.send(QByteArray("hello")));
  ASSERT_TRUE(waitUntil([&] { return peer->bytesAvailable() >= 5; }));
  EXPECT_EQ(peer->readAll(), QByteArray("hello"));

  // 300000 bytes arrive over many reads, so the handler below runs several times and drains the
  // socket on each turn.
  const QByteArray big = pattern(300000);
  QByteArray received;
  QObject::connect(&s, &ServerSocket::dataAvailable, [&] {
    while (s.bytesAvailable() > 0) received += s.readAll();
  });
  peer->write(big);
  ASSERT_TRUE(waitUntil([&] { return received.size() >= big.size(); }));
  EXPECT_EQ(received, big);
  EXPECT_EQ(closed.count(), 0);
}

// Qt announces new data only once; whatever a handler leaves behind must come round again.
TEST_F(ServerSocketTest, DataLeftByAHandlerIsAnnouncedAgain) {
  ServerSocket s;
  QTcpSocket* peer = connectPair(s);
  ASSERT_NE(peer, nullptr);
  QByteArray received;
  int calls = 0;
  QObject::connect(&s, &ServerSocket::dataAvailable, [&] {
    ++calls;
    received += s.read(1000);  // a handler with a small buffer
  });
  const QByteArray data = pattern(50000);
  peer->write(data);
  // Flushing pushes the whole 50000 bytes out now, instead of waiting for a later event loop turn.
  peer->flush();
  ASSERT_TRUE(waitUntil([&] { return received.size() == data.size(); }));
  EXPECT_EQ(received, data);
  EXPECT_GE(calls, 50);
}

TEST_F(ServerSocketTest, BytesSentJustBeforeThePeerClosesArriveBeforeClosed) {
  ServerSocket s;
  QTcpSocket* peer = connectPair(s);
  ASSERT_NE(peer, nullptr);
  QByteArray received;
  QByteArray receivedAtClose;
  QList<int> reasons;
  QObject::connect(&s, &ServerSocket::dataAvailable, [&] { received += s.readAll(); });
  // A snapshot of what has been read at the moment closed() fires proves that the data came before
  // the end, not after it.
  QObject::connect(&s, &ServerSocket::closed, [&](int reason) {
    reasons.append(reason);
    receivedAtClose = received;
  });
  peer->write("last words");
  // QTcpSocket::disconnectFromHost writes out bytes still pending before it closes, so "last
  // words" goes out ahead of the close.
  peer->disconnectFromHost();
  ASSERT_TRUE(waitUntil([&] { return !reasons.isEmpty(); }));
  // A short settle lets any late duplicate closed() arrive before reasons is checked.
  settle();
  EXPECT_EQ(receivedAtClose, QByteArray("last words"));
  EXPECT_EQ(reasons, QList<int>{net::kClosedNormally});
  EXPECT_EQ(s.state(), ServerSocket::State::Closed);
}

// A handler that read its bytes but left them for a later turn (the frame reader at its bound)
// still gets its last turn when the peer goes away: a last announcement before closed(), with
// nothing left to read.
TEST_F(ServerSocketTest, APeerThatGoesAwayGivesALastAnnouncementEvenWithNothingLeft) {
  ServerSocket s;
  QTcpSocket* peer = connectPair(s);
  ASSERT_NE(peer, nullptr);
  QByteArray read;
  QList<QString> events;
  QObject::connect(&s, &ServerSocket::dataAvailable, [&] {
    // The handler always reads everything, so on the final announcement bytesAvailable is 0.
    // deliveringLastBytes marks only that last turn.
    read += s.readAll();
    if (s.deliveringLastBytes()) events << QString("last, %1 left").arg(s.bytesAvailable());
  });
  QObject::connect(&s, &ServerSocket::closed, [&](int) { events << "closed"; });
  peer->write("held back");
  peer->flush();
  ASSERT_TRUE(waitUntil([&] { return read == "held back"; }));
  // Ordinary deliveries are not marked as last and do not close the socket.
  EXPECT_TRUE(events.isEmpty());
  peer->disconnectFromHost();
  ASSERT_TRUE(waitUntil([&] { return events.contains("closed"); }));
  settle();
  EXPECT_EQ(events, (QList<QString>{"last, 0 left", "closed"}));
}

// Each way a connection or an attempt can end, as covered by the table below.
enum class Ending {
  PeerCloses,
  LocalClose,
  LocalAbort,
  CloseRightAfterConnect,
  AbortRightAfterConnect,
  Refused,
  CloseWhileStuckConnecting,
  ConnectTimeOut,
};

// Every way a session or an attempt ends gives exactly one closed(), and the right reason.
TEST_F(ServerSocketTest, EveryEndGivesExactlyOneClosed) {
  const struct {
    Ending ending;
    const char* name;
    int reason;
    bool duringCall;  // closed() has come by the time close()/abort() returns
  } cases[] = {
      {Ending::PeerCloses, "peer closes", net::kClosedNormally, false},
      {Ending::LocalClose, "local close", net::kClosedNormally, true},
      {Ending::LocalAbort, "local abort", net::kClosedNormally, true},
      {Ending::CloseRightAfterConnect, "close right after connect", net::kClosedNormally, true},
      {Ending::AbortRightAfterConnect, "abort right after connect", net::kClosedNormally, true},
      {Ending::Refused, "refused", net::kConnectRefused, false},
      {Ending::CloseWhileStuckConnecting, "close while connecting", net::kClosedNormally, true},
      {Ending::ConnectTimeOut, "connect time-out", net::kConnectTimedOut, false},
  };
  // Each case builds a fresh socket and spies, and SCOPED_TRACE labels any failure with the case
  // name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerSocket s;
    // 400 ms bounds the attempts that are refused or that connect. The stuck cases set their own
    // value below.
    s.setConnectTimeout(400);
    QSignalSpy connected(&s, &ServerSocket::connected);
    QSignalSpy closed(&s, &ServerSocket::closed);
    // The listener is kept outside the switch, so it stays open until the checks at the end of
    // this iteration are done.
    std::unique_ptr<nettest::StuckListener> stuck;
    switch (c.ending) {
      case Ending::PeerCloses: {
        QTcpSocket* peer = connectPair(s);
        ASSERT_NE(peer, nullptr);
        peer->close();
        break;
      }
      case Ending::LocalClose:
      case Ending::LocalAbort:
        ASSERT_NE(connectPair(s), nullptr);
        c.ending == Ending::LocalClose ? s.close() : s.abort();
        break;
      case Ending::CloseRightAfterConnect:
      case Ending::AbortRightAfterConnect:
        // Closing before the event loop runs catches the socket in the middle of its attempt. No
        // connected() may follow.
        ASSERT_TRUE(s.connectTo("127.0.0.1", port()));
        c.ending == Ending::CloseRightAfterConnect ? s.close() : s.abort();
        break;
      case Ending::Refused:
        // Nothing listens on this port, so the attempt ends with kConnectRefused.
        ASSERT_TRUE(s.connectTo("127.0.0.1", nettest::closedTcpPort()));
        break;
      case Ending::CloseWhileStuckConnecting:
      case Ending::ConnectTimeOut:
        stuck = std::make_unique<nettest::StuckListener>();
        ASSERT_TRUE(stuck->ok());
        // 60000 ms keeps the time-out from firing before close() at about 200 ms. 400 ms lets the
        // ConnectTimeOut case end by itself.
        s.setConnectTimeout(c.ending == Ending::ConnectTimeOut ? 400 : 60000);
        ASSERT_TRUE(s.connectTo("127.0.0.1", stuck->port()));
        if (c.ending == Ending::CloseWhileStuckConnecting) {
          settle(200);
          ASSERT_EQ(s.state(), ServerSocket::State::Connecting);
          s.close();
        }
        break;
    }
    // For these cases closed() is emitted inside close() or abort(), before the event loop runs
    // again.
    if (c.duringCall) {
      EXPECT_EQ(closed.count(), 1);
    }
    ASSERT_TRUE(waitUntil([&] { return closed.count() > 0; }));
    // Waiting another 150 ms shows that no second closed() follows the first.
    settle(150);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), c.reason);
    EXPECT_EQ(s.state(), ServerSocket::State::Closed);
    // Only these three cases reach connected() before they end.
    const bool wasConnected = c.ending == Ending::PeerCloses || c.ending == Ending::LocalClose ||
                              c.ending == Ending::LocalAbort;
    EXPECT_EQ(connected.count(), wasConnected ? 1 : 0);
    // A close of a closed socket is no new end.
    s.close();
    // Neither abort() on a closed socket nor the close() before it adds a closed().
    s.abort();
    EXPECT_EQ(closed.count(), 1);
  }
}

TEST_F(ServerSocketTest, DestructionEndsASessionSilently) {
  // observer is the context of both connections and outlives both sockets, so any closed() emitted
  // during destruction would still be counted.
  QObject observer;
  int closedCalls = 0;
  {
    // The first socket is destroyed while still connecting, the second while connected.
    ServerSocket connecting;
    QObject::connect(&connecting, &ServerSocket::closed, &observer, [&] { ++closedCalls; });
    ASSERT_TRUE(connecting.connectTo("127.0.0.1", port()));
  }
  {
    ServerSocket connected;
    QObject::connect(&connected, &ServerSocket::closed, &observer, [&] { ++closedCalls; });
    ASSERT_NE(connectPair(connected), nullptr);
  }
  // Waiting lets any queued closed() arrive; there must be none.
  settle(150);
  EXPECT_EQ(closedCalls, 0);
}

// A connection the peer has reset: the next send fails, the socket is closed at once, and
// closed() follows from the event loop, not from inside send().
TEST_F(ServerSocketTest, AFailedSendClosesTheSocketAndClosedFollows) {
  nettest::RawPeer peer;
  ServerSocket s;
  QSignalSpy connected(&s, &ServerSocket::connected);
  QSignalSpy closed(&s, &ServerSocket::closed);
  ASSERT_TRUE(s.connectTo("127.0.0.1", peer.port()));
  ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
  ASSERT_TRUE(peer.accept());
  peer.reset();  // no event loop runs between the reset and the send
  // The send fails at once and puts the socket in Closed inside the call, but closed() is not yet
  // emitted.
  EXPECT_FALSE(s.send(pattern(1000)));
  EXPECT_EQ(s.state(), ServerSocket::State::Closed);
  EXPECT_EQ(closed.count(), 0);
  // Further sends on the closed socket also fail and add no signal.
  EXPECT_FALSE(s.send(QByteArray("again")));
  ASSERT_TRUE(waitUntil([&] { return closed.count() > 0; }));
  settle();
  ASSERT_EQ(closed.count(), 1);
  // The reason tells a failed send apart from a normal close.
  EXPECT_EQ(closed.at(0).at(0).toInt(), net::kSendFailed);
}

TEST_F(ServerSocketTest, AClosedStillToComeIsDeliveredBeforeTheNextConnect) {
  nettest::RawPeer peer;
  ServerSocket s;
  QSignalSpy connected(&s, &ServerSocket::connected);
  QList<QString> events;
  QObject::connect(&s, &ServerSocket::closed,
                   [&](int r) { events << QString("closed %1").arg(r); });
  QObject::connect(&s, &ServerSocket::connected, [&] { events << "connected"; });
  ASSERT_TRUE(s.connectTo("127.0.0.1", peer.port()));
  ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
  ASSERT_TRUE(peer.accept());
  peer.reset();
  // This leaves a closed() pending from the failed send.
  ASSERT_FALSE(s.send(pattern(1000)));
  // Starting a new attempt first delivers the pending closed(), so the old session's end is seen
  // before anything from the new one.
  ASSERT_TRUE(s.connectTo("127.0.0.1", port()));
  EXPECT_EQ(events, QList<QString>({"connected", QString("closed %1").arg(net::kSendFailed)}));
  ASSERT_TRUE(waitUntil([&] { return connected.count() == 2; }));
  settle();
  // The events are connected, then closed, then connected for the second session.
  EXPECT_EQ(events.size(), 3);
  EXPECT_TRUE(s.isConnected());
}

TEST_F(ServerSocketTest, ConnectToTakesAddressesAndHostNamesOnlyAndOnlyWhenClosed) {
  ServerSocket s;
  QSignalSpy closed(&s, &ServerSocket::closed);
  // Rejected forms include shortened or hexadecimal IPv4, empty text, an IPv6 literal, surrounding
  // spaces, an octet above 255, embedded spaces, a port suffix, control characters, malformed
  // labels and a user part.
  for (const char* host :
       {"127.1", "", "::1", " 127.0.0.1", "127.0.0.1 ", "127.0.0.256", "0x7f.0.0.1", "bad host",
        "host:443", "a\r\nb", "-lead.example", "trail-.example", "a..b", "user@host"}) {
    EXPECT_FALSE(s.connectTo(host, port())) << host;
  }
  // Port 0 is refused even with a valid address.
  EXPECT_FALSE(s.connectTo("127.0.0.1", 0));
  EXPECT_EQ(s.state(), ServerSocket::State::Closed);

  ASSERT_TRUE(s.connectTo("127.0.0.1", port()));
  EXPECT_FALSE(s.connectTo("127.0.0.1", port()));  // already connecting: refused, no effect
  EXPECT_FALSE(s.send(QByteArray("early")));       // not connected yet: nothing happens
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  // An established socket also refuses a second connectTo, and the refusal leaves the session as
  // it was.
  EXPECT_FALSE(s.connectTo("127.0.0.1", port()));
  settle();
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(s.isConnected());
}

// An HTTP proxy may be configured by name; the socket resolves it without blocking.
TEST_F(ServerSocketTest, AHostNameIsResolvedAndConnected) {
  ServerSocket s;
  ASSERT_TRUE(s.connectTo("localhost", port()));
  // With a host name, no peer address is known until resolution finishes after connectTo returns.
  EXPECT_TRUE(s.peerAddress().isNull());
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  EXPECT_EQ(s.peerAddress().toString(), "127.0.0.1");
  EXPECT_EQ(s.peerPort(), port());
  EXPECT_NE(acceptPeer(), nullptr);
}

TEST_F(ServerSocketTest, ASecondSessionOnTheSameObjectIsIndependent) {
  ServerSocket s;
  QSignalSpy closed(&s, &ServerSocket::closed);
  QTcpSocket* first = connectPair(s);
  ASSERT_NE(first, nullptr);
  // close() emits closed() inside the call, which the ASSERT just after it relies on.
  s.close();
  ASSERT_EQ(closed.count(), 1);
  QTcpSocket* second = connectPair(s);
  ASSERT_NE(second, nullptr);
  // The first connection's end, seen by its peer, is no event of the second session.
  ASSERT_TRUE(waitUntil([&] { return first->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(s.send(QByteArray("two")));
  ASSERT_TRUE(waitUntil([&] { return second->bytesAvailable() >= 3; }));
  EXPECT_EQ(second->readAll(), QByteArray("two"));
  settle();
  // The end of the first connection, seen by its peer, added no closed() to the second session.
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(ServerSocketTest, CloseLetsTheLastBytesReachThePeer) {
  ServerSocket s;
  QTcpSocket* peer = connectPair(s);
  ASSERT_NE(peer, nullptr);
  const QByteArray data = pattern(200000);
  // 200000 bytes are queued and close() is called at once. The peer must still receive every byte.
  ASSERT_TRUE(s.send(data));
  s.close();
  QByteArray got;
  ASSERT_TRUE(waitUntil([&] {
    // The peer reads on every poll, because data keeps arriving while the wait goes on.
    got += peer->readAll();
    return got.size() >= data.size();
  }));
  EXPECT_EQ(got, data);
}

}  // namespace
