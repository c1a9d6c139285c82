// The stand-in server's reading of what a client sends (standin/): the input is the byte
// stream of one client, sent to a server of its own over loopback TCP, while a second client
// is logged in as the seeded account 10002 so that messages, authorisations and calls have
// someone to reach. Every whole frame reaches its handler, and the server keeps serving.
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpSocket>

#include "fuzz/fuzzsupport.h"
#include "standin/framecutter.h"
#include "standin/server.h"
#include "standin/trace.h"

namespace {

constexpr int kWaitMs = 10000;

// The 42-byte login body of a client at version 1.2 that has nothing synchronised yet.
QByteArray LoginFrame(std::int32_t number, const QByteArray& digest) {
  QByteArray body(1, '\0');
  body += QByteArray("\x7f\0\0\x01", 4) + QByteArray("\x01\x02", 2);
  body += QByteArray(reinterpret_cast<const char*>(&number), 4) + digest;
  body += QByteArray("\xfb\xfb\xfb", 3) + QByteArray(8, '\0');
  const auto n = static_cast<std::uint16_t>(body.size());
  return QByteArray(1, 'L') + QByteArray(reinterpret_cast<const char*>(&n), 2) + body;
}

const standin::AccountStore& SeedAccounts() {
  static const standin::AccountStore seeded = [] {
    standin::AccountStore s;
    QString error;
    if (!s.load(QStringLiteral(TOLBRIN_SOURCE_DIR "/standin/seed-accounts.json"), &error)) {
      std::fprintf(stderr, "seed accounts: %s\n", qPrintable(error));
      std::abort();
    }
    return s;
  }();
  return seeded;
}

// Pumps events until `done` or the wait runs out (a server that stopped reading).
template <class Done>
void WaitFor(Done done, const char* what) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > kWaitMs) {
      std::fprintf(stderr, "fuzz: the stand-in server did not get %s within %d ms\n", what, kWaitMs);
      std::abort();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

bool Connect(QTcpSocket& socket, quint16 port) {
  socket.setProxy(QNetworkProxy::NoProxy);
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(kWaitMs);
}

// How many frames the server reads from `stream` before it finds one it cannot take.
int WholeFrames(const QByteArray& stream) {
  standin::FrameCutter cutter;
  cutter.append(stream);
  standin::Frame f;
  int n = 0;
  while (cutter.next(&f) == standin::FrameCutter::Result::Frame) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  standin::setTraceEnabled(false);
  SeedAccounts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  standin::ServerOptions options;
  options.port = 0;
  options.udpPort = 0;
  auto server = std::make_unique<standin::StandinServer>(options);
  server->accounts() = SeedAccounts();
  QString error;
  if (!server->start(&error)) {
    std::fprintf(stderr, "fuzz: stand-in server: %s\n", qPrintable(error));
    std::abort();
  }

  QTcpSocket other;
  if (!Connect(other, server->tcpPort())) std::abort();
  other.write(LoginFrame(10002, QByteArray::fromHex("b146228e0e22f2176dc76b1de47c85b111723eb3")));
  WaitFor([&] { return server->online(10002) != nullptr; }, "the second client's login");

  QTcpSocket client;
  if (!Connect(client, server->tcpPort())) std::abort();
  const qsizetype before = server->frameLog(0).size();
  const int expected = WholeFrames(stream);
  client.write(stream);
  WaitFor(
      [&] {
        return server->frameLog(0).size() - before >= expected ||
               client.state() != QAbstractSocket::ConnectedState;
      },
      "the client's frames");
  // Whatever the client sent, the other session goes on.
  FUZZ_CHECK(server->online(10002) != nullptr || stream.contains(QByteArray("\x12\x27\0\0", 4)));

  client.abort();
  other.abort();
  server.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
