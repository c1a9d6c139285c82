/*
 * Tests each Pinger from a worker thread, the way the watchdog uses them. The TCP probe counts a
 * host as up when a connect to its port succeeds in time. The ICMP pingers, in datagram or raw
 * mode, are skipped where the system does not allow them. createPinger's choice is checked against
 * the same availability order, and FakePinger returns a settable answer while recording the hosts
 * it is asked about.
 */
#include "platform/net/pinger.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <atomic>
#include <thread>

#include "nettestutil.h"
#include "platform/net/fakepinger.h"
#include "platform/net/icmppinger.h"
#include "platform/net/tcpprobepinger.h"

namespace {

// The watchdog pings from its own thread; so do these tests.
bool pingFromWorker(net::Pinger& pinger, const QString& host, int timeoutMs) {
  // The result is written on the worker and read here after join.
  std::atomic<bool> answered{false};
  std::thread worker([&] { answered = pinger.ping(host, timeoutMs); });
  worker.join();
  return answered;
}

TEST(TcpProbePinger, AListeningPortAnswersAClosedOneDoesNot) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  net::TcpProbePinger listening(server.serverPort());
  EXPECT_TRUE(pingFromWorker(listening, "127.0.0.1", 2000));
  EXPECT_TRUE(pingFromWorker(listening, "localhost", 2000));  // names are resolved

  net::TcpProbePinger closed(nettest::closedTcpPort());
  EXPECT_FALSE(pingFromWorker(closed, "127.0.0.1", 2000));
  // A probe on port 0 must never count as answered.
  net::TcpProbePinger noPort(0);
  EXPECT_FALSE(pingFromWorker(noPort, "127.0.0.1", 2000));
}

TEST(TcpProbePinger, AHostThatDoesNotAnswerInTimeCountsAsDown) {
  // The stuck listener leaves the connect hanging, so only the 300 ms timeout can end the ping,
  // and it must end with false.
  nettest::StuckListener stuck;
  ASSERT_TRUE(stuck.ok());
  net::TcpProbePinger probe(stuck.port());
  EXPECT_FALSE(pingFromWorker(probe, "127.0.0.1", 300));
}

TEST(IcmpPinger, DatagramSocketAnswersFromLoopback) {
  if (!net::IcmpPinger::available(net::IcmpPinger::Mode::Datagram)) {
    GTEST_SKIP() << "ICMP datagram sockets are not allowed here (net.ipv4.ping_group_range)";
  }
  net::IcmpPinger pinger(net::IcmpPinger::Mode::Datagram);
  EXPECT_EQ(pinger.method(), "icmp");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pingFromWorker(pinger, "127.0.0.1", 2000)) << i;
}

TEST(IcmpPinger, RawSocketAnswersFromLoopback) {
  if (!net::IcmpPinger::available(net::IcmpPinger::Mode::Raw)) {
    GTEST_SKIP() << "raw sockets need CAP_NET_RAW";
  }
  net::IcmpPinger pinger(net::IcmpPinger::Mode::Raw);
  EXPECT_EQ(pinger.method(), "icmp-raw");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pingFromWorker(pinger, "127.0.0.1", 2000)) << i;
  // Two pingers at once each see their own reply only.
  net::IcmpPinger second(net::IcmpPinger::Mode::Raw);
  std::atomic<bool> a{false}, b{false};
  std::thread t1([&] { a = pinger.ping("127.0.0.1", 2000); });
  std::thread t2([&] { b = second.ping("127.0.0.2", 2000); });
  t1.join();
  t2.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
}

TEST(IcmpPinger, AnUnresolvableHostIsDown) {
  for (auto mode : {net::IcmpPinger::Mode::Datagram, net::IcmpPinger::Mode::Raw}) {
    net::IcmpPinger pinger(mode);
    // Runs in both modes even where a mode is not available here. An empty host cannot resolve, so
    // ping must return false either way.
    EXPECT_FALSE(pinger.ping("", 500));
  }
}

TEST(Pinger, TheFactoryPicksTheFirstMethodThatWorksHere) {
  auto pinger = net::createPinger(443);
  ASSERT_TRUE(pinger);
  // Mirrors the factory's order of preference: ICMP datagram first, then raw ICMP, then a TCP
  // probe on the given port 443.
  QString expected = "tcp";
  if (net::IcmpPinger::available(net::IcmpPinger::Mode::Datagram)) {
    expected = "icmp";
  } else if (net::IcmpPinger::available(net::IcmpPinger::Mode::Raw)) {
    expected = "icmp-raw";
  }
  EXPECT_EQ(pinger->method(), expected);
  if (expected == "tcp") {
    // The static_cast is valid only because the method "tcp" identifies a TCP probe.
    EXPECT_EQ(static_cast<net::TcpProbePinger*>(pinger.get())->port(), 443);
  } else {
    EXPECT_TRUE(pingFromWorker(*pinger, "127.0.0.1", 2000));
  }
}

TEST(FakePinger, AnswersWhatTheTestSetsAndRecordsTheHosts) {
  net::FakePinger fake;
  // The answer starts out false, and hosts are recorded in call order, including the one that was
  // not answered.
  EXPECT_FALSE(pingFromWorker(fake, "server.example", 4000));
  fake.setAnswer(true);
  EXPECT_TRUE(pingFromWorker(fake, "10.0.0.1", 4000));
  EXPECT_EQ(fake.calls(), 2);
  EXPECT_EQ(fake.hosts(), QStringList({"server.example", "10.0.0.1"}));
}

}  // namespace
