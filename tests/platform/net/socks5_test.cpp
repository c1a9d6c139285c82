// The server connection through SOCKS5: a real danted for the method without
// authentication, a SOCKS5 server inside the test for the user/password exchange.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include "nettestutil.h"
#include "platform/net/serversocket.h"
#include "support/proxyprocess.h"
#include "tinysocks5.h"

using net::ServerSocket;
using nettest::settle;
using nettest::waitUntil;

namespace {

class Socks5Test : public ::testing::Test {
 protected:
  // The target server listens on a free loopback port.
  void SetUp() override { ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }

  // Returns nullptr if no connection arrives before waitUntil gives up.
  QTcpSocket* acceptPeer() {
    waitUntil([&] { return server_.hasPendingConnections(); });
    return server_.nextPendingConnection();
  }

  // Sends both ways over an established session.
  void expectRelay(ServerSocket& s, QTcpSocket* peer) {
    // A failed ASSERT here returns only from this helper. The calling test then goes on to its
    // next line.
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(s.send(QByteArray("ping")));
    ASSERT_TRUE(waitUntil([&] { return peer->bytesAvailable() >= 4; }));
    EXPECT_EQ(peer->readAll(), QByteArray("ping"));
    QByteArray back;
    QObject::connect(&s, &ServerSocket::dataAvailable, [&] { back += s.readAll(); });
    peer->write("pong");
    ASSERT_TRUE(waitUntil([&] { return back.size() >= 4; }));
    EXPECT_EQ(back, QByteArray("pong"));
  }

  QTcpServer server_;
};

// external is the address the proxy connects out from. start returns null on failure, and
// lastFailure gives the cause.
std::unique_ptr<ProxyProcess> startDanted(const QString& external = "127.0.0.1") {
  ProxyProcess::Options options;
  options.externalAddress = external;
  return ProxyProcess::start(ProxyProcess::Kind::Danted, options);
}

TEST_F(Socks5Test, ThroughDantedWithoutAuthentication) {
  // The test is skipped, not failed, where danted is not installed.
  if (!ProxyProcess::installed(ProxyProcess::Kind::Danted)) GTEST_SKIP() << "no danted";
  // The proxy connects out from another loopback address, so the server sees the proxy,
  // while the socket still reports this machine's own end of its connection.
  auto proxy = startDanted("127.0.0.3");
  ASSERT_TRUE(proxy) << ProxyProcess::lastFailure();
  ServerSocket s;
  QSignalSpy closed(&s, &ServerSocket::closed);
  s.setSocks5Proxy(proxy->host(), proxy->port());
  ASSERT_TRUE(s.connectTo("127.0.0.1", server_.serverPort()));
  // The wait ends on either outcome, up to 10000 ms, so a failure stops early with the proxy's log
  // attached.
  ASSERT_TRUE(waitUntil([&] { return s.isConnected() || closed.count() > 0; }, 10000))
      << proxy->log();
  ASSERT_TRUE(s.isConnected()) << s.errorString() << proxy->log();
  QTcpSocket* peer = acceptPeer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->peerAddress().toString(), "127.0.0.3");
  EXPECT_EQ(s.localAddress().toString(), "127.0.0.1");
  // peerAddress reports the target, not the proxy.
  EXPECT_EQ(s.peerAddress(), QHostAddress("127.0.0.1"));
  expectRelay(s, peer);
  peer->close();
  ASSERT_TRUE(waitUntil([&] { return closed.count() > 0; }));
  settle();
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(Socks5Test, FailuresThroughTheProxyGiveOneClosedWithTheirReason) {
  if (!ProxyProcess::installed(ProxyProcess::Kind::Danted)) GTEST_SKIP() << "no danted";
  auto proxy = startDanted();
  ASSERT_TRUE(proxy) << ProxyProcess::lastFailure();
  const struct {
    const char* name;
    quint16 proxyPort;
    int reason;
  } cases[] = {
      {"target refuses", proxy->port(), net::kConnectRefused},
      {"no proxy there", nettest::closedTcpPort(), net::kProxyFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerSocket s;
    QSignalSpy connected(&s, &ServerSocket::connected);
    QSignalSpy closed(&s, &ServerSocket::closed);
    s.setSocks5Proxy("127.0.0.1", c.proxyPort);
    // The target is a closed port in both cases, so no case can connect.
    ASSERT_TRUE(s.connectTo("127.0.0.1", nettest::closedTcpPort()));
    ASSERT_TRUE(waitUntil([&] { return closed.count() > 0; }, 10000));
    settle();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), c.reason) << s.errorString();
    EXPECT_EQ(connected.count(), 0);
  }
}

TEST_F(Socks5Test, WithAUserOnlyTheLoginMethodIsOfferedAndTheLoginBytesAreExact) {
  TinySocks5 socks;
  ASSERT_TRUE(socks.listen());
  socks.requireLogin("alice", "s3cret");
  ServerSocket s;
  s.setSocks5Proxy("127.0.0.1", socks.port(), "alice", "s3cret");
  ASSERT_TRUE(s.connectTo("127.0.0.1", server_.serverPort()));
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  EXPECT_EQ(socks.offeredMethods(), QByteArray("\x02", 1));
  // The literal is split so that the hex escape before the user name does not take in its leading
  // letter. Each length byte, 5 and then 6, counts the text that follows it.
  EXPECT_EQ(socks.loginBytes(), QByteArray("\x01\x05"
                                           "alice"
                                           "\x06"
                                           "s3cret"));
  expectRelay(s, acceptPeer());
}

TEST_F(Socks5Test, WithoutAUserOnlyNoAuthenticationIsOffered) {
  TinySocks5 socks;
  ASSERT_TRUE(socks.listen());
  ServerSocket s;
  s.setSocks5Proxy("127.0.0.1", socks.port());
  ASSERT_TRUE(s.connectTo("127.0.0.1", server_.serverPort()));
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  // With no user, the greeting offers only no authentication.
  EXPECT_EQ(socks.offeredMethods(), QByteArray("\x00", 1));
  // With no user set, no login bytes are sent.
  EXPECT_TRUE(socks.loginBytes().isEmpty());
  expectRelay(s, acceptPeer());
}

TEST_F(Socks5Test, ARefusedLoginOrAMissingUserEndsTheAttemptOnce) {
  const struct {
    const char* name;
    QString user;
    QString password;
  } cases[] = {
      {"wrong password", "alice", "guess"},
      {"no user given", "", ""},
  };
  // A wrong password is refused by the server's check. With no user given, the client offers no
  // login method, and the server refuses the greeting.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TinySocks5 socks;
    ASSERT_TRUE(socks.listen());
    socks.requireLogin("alice", "s3cret");
    ServerSocket s;
    QSignalSpy connected(&s, &ServerSocket::connected);
    QSignalSpy closed(&s, &ServerSocket::closed);
    s.setSocks5Proxy("127.0.0.1", socks.port(), c.user, c.password);
    ASSERT_TRUE(s.connectTo("127.0.0.1", server_.serverPort()));
    ASSERT_TRUE(waitUntil([&] { return closed.count() > 0; }));
    settle();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), net::kProxyFailed) << s.errorString();
    EXPECT_EQ(connected.count(), 0);
    // No case lets the proxy reach the target server.
    EXPECT_FALSE(server_.hasPendingConnections());
  }
}

TEST_F(Socks5Test, SwitchingBackToDirectConnectsWithoutTheProxy) {
  TinySocks5 socks;
  ASSERT_TRUE(socks.listen());
  ServerSocket s;
  s.setSocks5Proxy("127.0.0.1", socks.port());
  // setDirect drops the proxy that was set just before.
  s.setDirect();
  EXPECT_FALSE(s.usesSocks5());
  ASSERT_TRUE(s.connectTo("127.0.0.1", server_.serverPort()));
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  // No session at the proxy shows that the connection bypassed it.
  EXPECT_EQ(socks.sessions(), 0);
}

}  // namespace
