/*
 * Tests net::UdpSocket. Bind is covered first: ports are exclusive, one is free again as soon as
 * close() returns, and a failed re-bind keeps the port already held. The tests then check delivery
 * through datagramReceived with the sender's address and port, and the cases sendTo refuses.
 * Further tests call sendTo from a worker thread, both while the main thread sends and while it
 * closes the socket. Buffer sizes must carry over to later binds, and a handler that closes the
 * socket must get no further datagrams. Inbox records every datagramReceived in order.
 */
#include "platform/net/udpsocket.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>
#include <QUdpSocket>
#include <atomic>
#include <cerrno>
#include <thread>

#include "nettestutil.h"

using net::UdpSocket;
using nettest::settle;
using nettest::waitUntil;

namespace {

// sendTo is used only with IPv4 here, since an IPv6 destination is refused.
const QHostAddress kLoopback("127.0.0.1");

struct Datagram {
  QByteArray data;
  QHostAddress from;
  quint16 port;
};

// Collects what a socket receives.
struct Inbox {
  // The connection has no context object, so it lasts as long as the socket, and Inbox must stay
  // in scope while datagrams can arrive.
  explicit Inbox(UdpSocket& s) {
    QObject::connect(&s, &UdpSocket::datagramReceived,
                     [this](const QByteArray& d, const QHostAddress& a, quint16 p) {
                       got.append({d, a, p});
                     });
  }
  QList<Datagram> got;
};

TEST(UdpSocket, ATakenPortFailsToBindAndIsFreeAtOnceAfterClose) {
  UdpSocket holder;
  ASSERT_TRUE(holder.bind(0));
  const quint16 port = holder.localPort();
  // Binding port 0 takes a free port, and localPort reports the one chosen.
  ASSERT_NE(port, 0);

  UdpSocket other;
  EXPECT_FALSE(other.bind(port));
  // lastError reports the errno value of the failed bind.
  EXPECT_EQ(other.lastError(), EADDRINUSE);
  EXPECT_FALSE(other.isBound());

  holder.close();
  EXPECT_FALSE(holder.isBound());
  // After close() the socket holds no port and reports 0.
  EXPECT_EQ(holder.localPort(), 0);
  ASSERT_TRUE(other.bind(port));  // no waiting: the port is free as soon as close() returns
  EXPECT_EQ(other.localPort(), port);
}

// A Qt socket that asks to share its address still keeps us out: two sockets never split
// one port's datagrams.
TEST(UdpSocket, APortSharedByAnotherProgramStillFails) {
  QUdpSocket sharer;
  ASSERT_TRUE(sharer.bind(QHostAddress::AnyIPv4, 0,
                          QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
  UdpSocket s;
  EXPECT_FALSE(s.bind(sharer.localPort()));
}

TEST(UdpSocket, AFailedBindKeepsTheSocketItHad) {
  UdpSocket holder;
  ASSERT_TRUE(holder.bind(0));
  UdpSocket s;
  ASSERT_TRUE(s.bind(0));
  const quint16 mine = s.localPort();
  // Binding to a port another socket holds fails, and the socket keeps the port it already had.
  EXPECT_FALSE(s.bind(holder.localPort()));
  EXPECT_TRUE(s.isBound());
  EXPECT_EQ(s.localPort(), mine);
  EXPECT_TRUE(s.bind(mine));  // the port it holds: nothing to do
  EXPECT_EQ(s.localPort(), mine);

  // A successful re-bind lets go of the old port.
  ASSERT_TRUE(s.bind(0));
  EXPECT_NE(s.localPort(), mine);
  UdpSocket again;
  // A fresh socket can take the old port, which shows the re-bind released it.
  EXPECT_TRUE(again.bind(mine));
}

TEST(UdpSocket, DatagramsArriveWithTheSendersAddressAndBoundPort) {
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0));
  ASSERT_TRUE(sender.bind(0));
  Inbox inbox(receiver);
  const QByteArray token("\x01\x02\x03\x04", 4);
  ASSERT_TRUE(sender.sendTo(kLoopback, receiver.localPort(), token));
  ASSERT_TRUE(sender.sendTo(kLoopback, receiver.localPort(), QByteArray()));  // empty is a datagram
  ASSERT_TRUE(waitUntil([&] { return inbox.got.size() == 2; }));
  EXPECT_EQ(inbox.got[0].data, token);
  EXPECT_EQ(inbox.got[0].from.toString(), "127.0.0.1");
  // The reported sender port is the port the sender is bound to.
  EXPECT_EQ(inbox.got[0].port, sender.localPort());
  EXPECT_TRUE(inbox.got[1].data.isEmpty());
}

TEST(UdpSocket, SendToRefusesWhatCannotGo) {
  UdpSocket s;
  EXPECT_FALSE(s.sendTo(kLoopback, 9, QByteArray("x")));  // not bound
  ASSERT_TRUE(s.bind(0));
  // Each refusal covers one case: an IPv6 destination, a null address, then port 0.
  EXPECT_FALSE(s.sendTo(QHostAddress("::1"), 9, QByteArray("x")));
  EXPECT_FALSE(s.sendTo(QHostAddress(), 9, QByteArray("x")));
  EXPECT_FALSE(s.sendTo(kLoopback, 0, QByteArray("x")));
}

// The port search sends from a worker thread while the main thread keeps the socket.
TEST(UdpSocket, SendToFromAWorkerThreadArrives) {
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0));
  ASSERT_TRUE(sender.bind(0));
  Inbox inbox(receiver);
  const quint16 to = receiver.localPort();
  constexpr int kCount = 200;
  std::atomic<int> sent{0};
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) {
      if (sender.sendTo(kLoopback, to, QByteArray::number(i))) ++sent;
    }
  });
  // The main thread sends too, to its own destination, at the same time.
  UdpSocket second;
  ASSERT_TRUE(second.bind(0));
  Inbox secondInbox(second);
  // These 20 sends go through the same sender while the worker is still sending.
  for (int i = 0; i < 20; ++i) sender.sendTo(kLoopback, second.localPort(), "main");
  worker.join();
  // Every worker send reported success.
  EXPECT_EQ(sent, kCount);
  ASSERT_TRUE(
      waitUntil([&] { return inbox.got.size() == kCount && secondInbox.got.size() == 20; }));
  QSet<QByteArray> payloads;
  for (const Datagram& d : inbox.got) {
    payloads.insert(d.data);
    EXPECT_EQ(d.port, sender.localPort());
  }
  // 200 distinct payloads show that each datagram arrived once, none lost or repeated.
  EXPECT_EQ(payloads.size(), kCount);
  for (const Datagram& d : secondInbox.got) EXPECT_EQ(d.data, QByteArray("main"));
}

TEST(UdpSocket, CloseWhileAWorkerSendsIsSafe) {
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0));
  ASSERT_TRUE(sender.bind(0));
  const quint16 to = receiver.localPort();
  std::atomic<bool> started{false};
  std::atomic<int> failures{0};
  std::thread worker([&] {
    // The loop stops at the first failed send, which comes once close() has run, or after 20000
    // sends.
    for (int i = 0; i < 20000 && failures == 0; ++i) {
      if (!sender.sendTo(kLoopback, to, "probe")) ++failures;
      // started is set only after the first send, so close() comes while the worker is sending.
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  sender.close();
  worker.join();
  EXPECT_FALSE(sender.isBound());
  EXPECT_FALSE(sender.sendTo(kLoopback, to, "late"));
}

TEST(UdpSocket, BufferSizesApplyNowAndToLaterBinds) {
  UdpSocket s;
  ASSERT_TRUE(s.bind(0));
  // The size before the change is kept to prove that the setter had an effect.
  const int before = s.receiveBufferSize();
  ASSERT_TRUE(s.setReceiveBufferSize(160000));
  ASSERT_TRUE(s.setSendBufferSize(160000));
  // Checks use at least, not equality, because the system may give more than the requested size.
  EXPECT_GE(s.receiveBufferSize(), 160000);
  EXPECT_GE(s.sendBufferSize(), 160000);
  EXPECT_NE(s.receiveBufferSize(), before);
  // A re-bind replaces the socket, yet the sizes set earlier still apply.
  ASSERT_TRUE(s.bind(0));
  EXPECT_GE(s.receiveBufferSize(), 160000);
  EXPECT_GE(s.sendBufferSize(), 160000);
}

TEST(UdpSocket, AHandlerThatClosesTheSocketGetsNoMoreDatagrams) {
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0));
  ASSERT_TRUE(sender.bind(0));
  int calls = 0;
  QObject::connect(&receiver, &UdpSocket::datagramReceived, [&] {
    ++calls;
    receiver.close();
  });
  // Five datagrams are sent, but the handler closes the socket on the first one.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(sender.sendTo(kLoopback, receiver.localPort(), "x"));
  ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
  settle();
  // The datagrams still queued were not delivered after the close.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(receiver.isBound());
}

}  // namespace
