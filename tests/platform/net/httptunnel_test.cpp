// An HTTP proxy is reached with a plain connection; the CONNECT exchange is the caller's own.
// This shows that the socket carries it through a real tinyproxy, with and without a login.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "nettestutil.h"
#include "platform/net/serversocket.h"
#include "support/proxyprocess.h"

using net::ServerSocket;
using nettest::waitUntil;

namespace {

// Each case starts its own tinyproxy and writes a raw CONNECT through ServerSocket. The reply
// head, up to the blank line, must begin with the expected status. Only when the proxy answers 200
// does the test also check that later bytes reach the local QTcpServer unchanged.
TEST(HttpTunnel, ConnectThroughTinyproxyWithAndWithoutLogin) {
  if (!ProxyProcess::installed(ProxyProcess::Kind::Tinyproxy)) GTEST_SKIP() << "no tinyproxy";
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const QByteArray target = "127.0.0.1:" + QByteArray::number(server.serverPort());
  // The credentials are the base64 of "bob:pa55". The header carries its own CRLF, so with an
  // empty header the request simply ends with the blank line.
  const QByteArray basic =
      "Proxy-Authorization: Basic " + QByteArray("bob:pa55").toBase64() + "\r\n";
  const struct {
    const char* name;
    QString proxyUser;
    QByteArray header;
    QByteArray status;
  } cases[] = {
      {"open proxy", "", "", "HTTP/1.0 200"},
      {"login required, none sent", "bob", "", "HTTP/1.0 407"},
      {"login required and sent", "bob", basic, "HTTP/1.0 200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProxyProcess::Options options;
    options.user = c.proxyUser;
    options.password = "pa55";
    auto proxy = ProxyProcess::start(ProxyProcess::Kind::Tinyproxy, options);
    ASSERT_TRUE(proxy) << ProxyProcess::lastFailure();
    ServerSocket s;
    QByteArray reply;
    QObject::connect(&s, &ServerSocket::dataAvailable, [&] { reply += s.readAll(); });
    ASSERT_TRUE(s.connectTo(proxy->host(), proxy->port()));
    ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
    ASSERT_TRUE(s.send("CONNECT " + target + " HTTP/1.0\r\n" + c.header + "\r\n"));
    ASSERT_TRUE(waitUntil([&] { return reply.contains("\r\n\r\n"); }, 10000)) << proxy->log();
    EXPECT_TRUE(reply.startsWith(c.status)) << reply.constData();
    if (c.status.endsWith("200")) {
      ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
      QTcpSocket* peer = server.nextPendingConnection();
      ASSERT_TRUE(s.send(QByteArray("through")));
      // Waits until all 7 bytes of "through" have reached the peer.
      ASSERT_TRUE(waitUntil([&] { return peer->bytesAvailable() >= 7; }));
      EXPECT_EQ(peer->readAll(), QByteArray("through"));
    }
  }
}

}  // namespace
