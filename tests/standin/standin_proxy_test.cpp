// Logins that reach the stand-in server through the real proxies: tinyproxy (HTTP CONNECT)
// and danted (SOCKS5), both started on free loopback ports for the test.
#include "standinfixture.h"
#include "support/proxyprocess.h"

using Kind = ProxyProcess::Kind;

class StandinProxy : public StandinFixture {};

TEST_F(StandinProxy, LoginThroughTinyproxyReachesTheServer) {
  // Each test skips rather than fails when its proxy program is missing.
  if (!ProxyProcess::installed(Kind::Tinyproxy))
    GTEST_SKIP() << "tinyproxy is not installed (scripts/install-deps.sh)";
  const auto proxy = ProxyProcess::start(Kind::Tinyproxy);
  // If the proxy fails to start, the reason from lastFailure is printed.
  ASSERT_TRUE(proxy) << ProxyProcess::lastFailure().toStdString();

  const std::int32_t n = newAccount("alice", "pw");
  RawClient c;
  QByteArray status;
  // Opens a tunnel to the server's port and hands back the proxy's status line, which must report
  // 200 before any frame is sent.
  ASSERT_TRUE(c.connectViaHttp(proxy->port(), server_->tcpPort(), &status));
  EXPECT_TRUE(status.startsWith("HTTP/1.0 200")) << status.toStdString();
  EXPECT_EQ(c.login(n, "pw"), 'O');
  EXPECT_TRUE(c.sync());
  // Exactly this account is online with presence 0, so the login went through the tunnel.
  EXPECT_EQ(server_->control("online"), QStringList{QString("%1 presence=0 busy=0").arg(n)});
}

TEST_F(StandinProxy, LoginThroughDantedReachesTheServer) {
  if (!ProxyProcess::installed(Kind::Danted))
    GTEST_SKIP() << "danted is not installed (scripts/install-deps.sh)";
  const auto proxy = ProxyProcess::start(Kind::Danted);
  ASSERT_TRUE(proxy) << ProxyProcess::lastFailure().toStdString();

  const std::int32_t n = newAccount("bob", "pw");
  RawClient c;
  // SOCKS5 gives no status line to check here; the login reply and the online list show the tunnel
  // works.
  ASSERT_TRUE(c.connectViaSocks(proxy->port(), server_->tcpPort()));
  EXPECT_EQ(c.login(n, "pw"), 'O');
  EXPECT_TRUE(c.sync());
  EXPECT_EQ(server_->control("online"), QStringList{QString("%1 presence=0 busy=0").arg(n)});
}
