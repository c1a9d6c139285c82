// The network code as tolbi takes it, from a module loaded at the first connection or
// download: without the module a connection must end as one that cannot get through, once and
// from the event loop, a download must not start, and the reason must be printed once; with
// it, the connection must be that of the code linked in.
#include "platform/net/netmodule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>

#include "nettestutil.h"
#include "platform/net/httpdownload.h"
#include "platform/net/qtnetserver.h"
#include "platform/net/serversocket.h"

namespace netmodule_test {

using net::NetModule;
using net::ServerSocket;
using nettest::settle;
using nettest::waitUntil;

const QString kStage = QStringLiteral(TOLBRIN_STAGE_DIR);

// Connections and downloads of the test use `module` while this lives.
class ChosenModule {
 public:
  explicit ChosenModule(NetModule& module) { net::setNetworkModule(&module); }
  ~ChosenModule() { net::setNetworkModule(nullptr); }
};

// What the process writes to its standard error while this lives.
class CapturedErrors {
 public:
  CapturedErrors() {
    file_.open();
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_.handle(), STDERR_FILENO);
  }
  ~CapturedErrors() { Restore(); }
  QByteArray Text() {
    Restore();
    QFile f(file_.fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_ = -1;
};

TEST(NetModule, WithoutTheModuleAConnectFailsOnceFromTheEventLoopAndNothingDownloads) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QTemporaryDir dir;
  const struct {
    const char* what;
    std::string file;
    const char* printed;  // the reason, on standard error
  } cases[] = {
      {"no such file", "/nonexistent/folder/libtolbrinnet.so", "cannot load a library"},
      {"no such library on the run path", "libtolbrinnet-missing.so", "cannot load a library"},
      // A library that loads but is not the network module.
      {"another library", "libz.so.1", "has no tolbrinNetworkServer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NetModule module(c.file);
    ChosenModule chosen(module);
    CapturedErrors errors;
    for (int attempt = 0; attempt < 2; ++attempt) {
      ServerSocket s;
      QSignalSpy connected(&s, &ServerSocket::connected);
      QSignalSpy closed(&s, &ServerSocket::closed);
      ASSERT_TRUE(s.connectTo("127.0.0.1", server.serverPort()));
      EXPECT_EQ(closed.count(), 0);  // never from inside connectTo()
      ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
      EXPECT_EQ(closed.at(0).at(0).toInt(), net::kNetworkError);
      EXPECT_EQ(s.state(), ServerSocket::State::Closed);
      EXPECT_FALSE(s.errorString().isEmpty());
      EXPECT_TRUE(s.localAddress().isNull());
      EXPECT_FALSE(s.send(QByteArray("x")));
      settle();
      EXPECT_EQ(closed.count(), 1);
      EXPECT_EQ(connected.count(), 0);
    }
    EXPECT_FALSE(server.hasPendingConnections());

    auto download = net::createHttpDownload();
    const QString target = dir.filePath(QStringLiteral("setup.exe"));
    EXPECT_FALSE(download->start(QUrl(QStringLiteral("http://127.0.0.1:9/setup.exe")), target));
    EXPECT_FALSE(download->running());
    EXPECT_FALSE(QFile::exists(target));
    download->abort();

    const QByteArray printed = errors.Text();
    EXPECT_EQ(printed.count(c.printed), 1) << printed.toStdString();
    EXPECT_EQ(module.Server(), nullptr);
  }
}

TEST(NetModule, TheModuleConnectsAsTheLinkedCodeDoes) {
  NetModule module((kStage + QStringLiteral("/libtolbrinnet.so")).toStdString());
  ChosenModule chosen(module);
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

  ServerSocket s;
  QSignalSpy closed(&s, &ServerSocket::closed);
  ASSERT_TRUE(s.connectTo("127.0.0.1", server.serverPort()));
  ASSERT_TRUE(module.Loaded());
  // The module's objects are its own, not those the test links.
  ASSERT_NE(module.Server(), nullptr);
  EXPECT_NE(module.Server(), net::QtNetworkServer());
  ASSERT_TRUE(waitUntil([&] { return s.isConnected(); }));
  if (!server.hasPendingConnections()) server.waitForNewConnection(5000);
  QTcpSocket* peer = server.nextPendingConnection();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(s.localAddress().toString(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(s.peerAddress().toString(), QStringLiteral("127.0.0.1"));

  EXPECT_TRUE(s.send(QByteArray("ping")));
  ASSERT_TRUE(waitUntil([&] { return peer->bytesAvailable() >= 4; }));
  EXPECT_EQ(peer->readAll(), QByteArray("ping"));
  QByteArray received;
  QObject::connect(&s, &ServerSocket::dataAvailable, [&] { received += s.readAll(); });
  peer->write("pong");
  peer->disconnectFromHost();
  // The peer's last bytes come before the one end of the session.
  ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
  EXPECT_EQ(received, QByteArray("pong"));
  EXPECT_EQ(closed.at(0).at(0).toInt(), net::kClosedNormally);

  // A refusal inside the module reaches the socket as the refusal it is.
  ServerSocket refused;
  QSignalSpy refusedClosed(&refused, &ServerSocket::closed);
  ASSERT_TRUE(refused.connectTo("127.0.0.1", nettest::closedTcpPort()));
  ASSERT_TRUE(waitUntil([&] { return refusedClosed.count() == 1; }));
  EXPECT_EQ(refusedClosed.at(0).at(0).toInt(), net::kConnectRefused);
}

}  // namespace netmodule_test
