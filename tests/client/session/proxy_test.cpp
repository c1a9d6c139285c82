// The same login from the login dialog, through real proxy daemons and a proxy that refuses.
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include "client/session/connection.h"
#include "client/store/loginrecord.h"
#include "client/session/loginwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/session.h"
#include "client/calls/udpidentity.h"
#include "platform/net/tinysocks5.h"
#include "sessionfixture.h"
#include "support/proxyprocess.h"

namespace {

// Every test needs the test server running before the proxy can reach it, so SetUp stops the test
// when the server cannot start.
class ProxyLogin : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
  }
  // Picks the account in the dialog and logs in with its password.
  void loginFromDialog(int number, const QString& password) {
    // Follows the dialog's own steps: select the number, type the password, then press login
    // through its handler.
    selectAccount(number);
    TntForm11->TntEdit1->setText(password);
    TntForm11->TntButton1Click();
  }
  // Reads the online list through the server's control channel. Matching "number " with its
  // trailing space keeps 10001 from matching a line for 100010.
  bool online(int number) {
    for (const QString& line : server->control("online"))
      if (line.startsWith(QString("%1 ").arg(number))) return true;
    return false;
  }
};

TEST_F(ProxyLogin, ThroughTinyproxy) {
  auto proxy = ProxyProcess::start(ProxyProcess::Kind::Tinyproxy);
  if (!proxy) GTEST_SKIP() << ProxyProcess::lastFailure();
  // The account row carries the HTTP proxy's host and port, so the login connects through it. When
  // the proxy program cannot start, the test is skipped with lastFailure's reason.
  addAccountRow(10001, "tolbrin1", false, false, LoginRecord::ProxyHttp, proxy->host(),
                proxy->port());
  loginFromDialog(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); })) << proxy->log().toStdString();
  EXPECT_TRUE(online(10001));
  EXPECT_NE(OwnPunchToken, (std::array<char, 4>{}));  // the token came first
}

TEST_F(ProxyLogin, ThroughTinyproxyWithAProxyUser) {
  ProxyProcess::Options o;
  o.user = "proxyuser";
  o.password = "proxypass";
  auto proxy = ProxyProcess::start(ProxyProcess::Kind::Tinyproxy, o);
  if (!proxy) GTEST_SKIP() << ProxyProcess::lastFailure();
  addAccountRow(10002, "tolbrin2", false, false, LoginRecord::ProxyHttp, proxy->host(),
                proxy->port(), "proxyuser", "proxypass");
  loginFromDialog(10002, "tolbrin2");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); })) << proxy->log().toStdString();
  EXPECT_TRUE(online(10002));
}

TEST_F(ProxyLogin, AProxyThatWantsAUserRefusesWithTheConnectionLine) {
  ProxyProcess::Options o;
  o.user = "proxyuser";
  o.password = "proxypass";
  auto proxy = ProxyProcess::start(ProxyProcess::Kind::Tinyproxy, o);
  if (!proxy) GTEST_SKIP() << ProxyProcess::lastFailure();
  addAccountRow(10001, "tolbrin1", false, false, LoginRecord::ProxyHttp, proxy->host(),
                proxy->port());
  loginFromDialog(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return !Session.loginAttempt; }));
  EXPECT_EQ(noticeLines(), QList<int>{62});
  EXPECT_EQ(Session.state.load(), SessionClosed);
  EXPECT_FALSE(online(10001));
}

TEST_F(ProxyLogin, AForbiddenTunnelGivesTheConnectionLine) {
  // A proxy of the test's own that answers every request with 403.
  QTcpServer proxy;
  ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
  QByteArray request;
  // Collects the request across reads and answers 403 only once the blank line ending the headers
  // has arrived.
  QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = proxy.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, &request] {
      request += s->readAll();
      if (request.contains("\r\n\r\n")) s->write("HTTP/1.1 403 Forbidden\r\n\r\n");
    });
  });
  addAccountRow(10001, "tolbrin1", false, false, LoginRecord::ProxyHttp, "127.0.0.1",
                proxy.serverPort());
  loginFromDialog(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return !Session.loginAttempt; }));
  EXPECT_EQ(noticeLines(), QList<int>{62});
  // The client sends one bare CONNECT to the server's TCP port in HTTP/1.0, with no header lines.
  // No user is set on the row.
  EXPECT_EQ(request,
            "CONNECT 127.0.0.1:" + QByteArray::number(server->tcpPort()) + " HTTP/1.0\r\n\r\n");
  // Timer 15 stays off because no login frame went through the refused tunnel.
  EXPECT_FALSE(TntForm1->timerItem(15)->Enabled());  // no login frame went out
}

TEST_F(ProxyLogin, ThroughDanted) {
  auto proxy = ProxyProcess::start(ProxyProcess::Kind::Danted);
  if (!proxy) GTEST_SKIP() << ProxyProcess::lastFailure();
  addAccountRow(10002, "tolbrin2", false, false, LoginRecord::ProxySocks5, proxy->host(),
                proxy->port());
  loginFromDialog(10002, "tolbrin2");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); })) << proxy->log().toStdString();
  EXPECT_TRUE(online(10002));
}

TEST_F(ProxyLogin, ThroughSocks5WithAProxyUser) {
  // danted checks users only against system accounts; this server insists on its own login.
  TinySocks5 proxy;
  ASSERT_TRUE(proxy.listen());
  proxy.requireLogin("socksuser", "sockspass");
  addAccountRow(10001, "tolbrin1", false, false, LoginRecord::ProxySocks5, "127.0.0.1",
                proxy.port(), "socksuser", "sockspass");
  loginFromDialog(10001, "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  // The client offers only method 0x02, the SOCKS5 username/password method, because the row
  // carries a user.
  EXPECT_EQ(proxy.offeredMethods(), QByteArray("\x02"));
  EXPECT_TRUE(online(10001));
}

}  // namespace
