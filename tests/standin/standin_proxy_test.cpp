// Logins that reach the stand-in server through the real proxies: tinyproxy (HTTP CONNECT)
// and danted (SOCKS5), both started on free loopback ports for the test.
#include <unistd.h>

#include "proxyprocess.h"
#include "standinfixture.h"
#include "support/tempdir.h"

class StandinProxy : public StandinFixture {
 protected:
  // As root the daemons drop to an unprivileged user for their work.
  static QString users(const char* privileged, const char* unprivileged) {
    return geteuid() == 0 ? QString(privileged) + "\n" + unprivileged : QString();
  }
  TestDir dir_;
};

TEST_F(StandinProxy, LoginThroughTinyproxyReachesTheServer) {
  const QString program = ProxyProcess::find("tinyproxy");
  if (program.isEmpty()) GTEST_SKIP() << "tinyproxy is not installed (scripts/install-deps.sh)";
  ProxyProcess proxy(program, "tinyproxy.conf.in", dir_.path(), {"-d", "-c", "@CONFIG@"},
                     {{"SERVER_PORT", QString::number(server_->tcpPort())},
                      {"USERS", users("User nobody", "Group nogroup")}});
  ASSERT_TRUE(proxy.ok()) << proxy.error().toStdString();

  const std::int32_t n = newAccount("alice", "pw");
  RawClient c;
  QByteArray status;
  ASSERT_TRUE(c.connectViaHttp(proxy.port(), server_->tcpPort(), &status));
  EXPECT_TRUE(status.startsWith("HTTP/1.0 200")) << status.toStdString();
  EXPECT_EQ(c.login(n, "pw"), 'O');
  EXPECT_TRUE(c.sync());
  EXPECT_EQ(server_->control("online"), QStringList{QString("%1 presence=0 busy=0").arg(n)});
}

TEST_F(StandinProxy, LoginThroughDantedReachesTheServer) {
  const QString program = ProxyProcess::find("danted");
  if (program.isEmpty()) GTEST_SKIP() << "danted is not installed (scripts/install-deps.sh)";
  ProxyProcess proxy(program, "danted.conf.in", dir_.path(),
                     {"-f", "@CONFIG@", "-p", "@DIR@/danted.pid"},
                     {{"USERS", users("user.privileged: root", "user.unprivileged: nobody")}});
  ASSERT_TRUE(proxy.ok()) << proxy.error().toStdString();

  const std::int32_t n = newAccount("bob", "pw");
  RawClient c;
  ASSERT_TRUE(c.connectViaSocks(proxy.port(), server_->tcpPort()));
  EXPECT_EQ(c.login(n, "pw"), 'O');
  EXPECT_TRUE(c.sync());
  EXPECT_EQ(server_->control("online"), QStringList{QString("%1 presence=0 busy=0").arg(n)});
}
