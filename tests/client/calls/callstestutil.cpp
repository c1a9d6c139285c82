/*
 * Implements the helpers the call tests share. PumpUntil is a bounded wait that keeps the event
 * loop running. PostSink records every posted app message and either passes it to the peer
 * hand-over or copies its packet. OtherParty is a second in-process party with its own
 * PeerChannel. ClientSetup names the client 10001 expecting 10002, and OtherParty's callers and
 * DialChildHost swap those names. Dial and DialChildHost wait through PumpUntil, so both sessions'
 * posts are delivered while they wait.
 */
#include "callstestutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "helper/childsession.h"

namespace callstest {

// Checks `done` before each round, so a condition that already holds returns at once. Each round
// runs events for at most 5 ms and then sleeps 1 ms.
bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // The deadline is checked only between rounds, so the wait may overrun kWaitMs by about one
    // round.
    if (t.elapsed() > kWaitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

int PostSink::Count(unsigned msg) const {
  // Counts every recorded message equal to `msg`, whether or not the sink hands messages over.
  return static_cast<int>(std::count(messages.begin(), messages.end(), msg));
}

bool PostSink::event(QEvent* e) {
  // Other events go to QObject so the sink's ordinary Qt handling still works.
  if (!win::AppMessage::isAppMessage(e)) return QObject::event(e);
  auto* m = static_cast<win::AppMessage*>(e);
  // Recorded before dispatch, so Count sees each app message in either mode.
  messages.push_back(m->msg());
  if (handOver_) {
    HandlePeerMessage(*m);
  } else if (auto* post = dynamic_cast<PeerPost*>(m)) {
    if (auto p = post->takePacket())
      packets.push_back(QByteArray(p->data, static_cast<int>(p->size)));
  }
  // Every app message is reported as handled, whatever its kind.
  return true;
}

QByteArray TestSecret() {
  return TestCallSecret();
}

// The client's own side: it is 10001 and admits only 10002, with the shared test secret.
PeerChannelSetup ClientSetup(QObject* target) {
  PeerChannelSetup s;
  s.ownName = QStringLiteral("10001");
  s.expectedPeer = QStringLiteral("10002");
  s.secret = TestSecret();
  s.target = target;
  return s;
}

OtherParty::OtherParty(const QString& own, const QString& expects, const QByteArray& secret,
                       const peer::handshake::Identity& identity) {
  PeerChannelSetup s;
  s.ownName = own;
  s.expectedPeer = expects;
  s.secret = secret;
  s.target = &sink;
  s.identity = identity;
  // Shorter time-outs than the channel's setup would otherwise carry, so a failed dial ends within
  // the test's wait.
  s.connectTimeoutMs = 2000;
  s.peerTimeoutMs = 1500;
  channel = std::make_shared<PeerChannel>(1000000, s);
}

bool OtherParty::Dial(std::uint16_t port) {
  if (channel->Session().FindHost(QStringLiteral("127.0.0.1"), port, 0, 50, 50, nullptr) < 0)
    return false;
  // Connect needs the host's answer, so the loop runs until the channel has kept it.
  if (!PumpUntil([&] { return channel->HasHostAnswer(); })) return false;
  if (channel->Session().Connect(*channel->KeptAnswer()) < 0) return false;
  // The event loop runs meanwhile: the host's side may ask its user a question.
  if (!PumpUntil([&] { return channel->WaitConnectComplete(0); })) return false;
  // Completion alone is not enough; only a kOk result counts as connected.
  return channel->ConnectResult() == peer::kOk;
}

void OtherParty::Send(const QByteArray& packet, peer::Priority priority) {
  // Uses RemotePlayerId, so it is meaningful only after Dial has connected.
  channel->Session().SendTo(channel->RemotePlayerId(), packet.constData(),
                            static_cast<std::size_t>(packet.size()), priority);
}

bool DialChildHost(std::uint16_t port, QObject* target) {
  PeerChannelSetup s = ClientSetup(target);
  s.ownName = QStringLiteral("10002");
  s.expectedPeer = QStringLiteral("10001");
  // The session is marked open before InitPeerSession, as OpenChildSession does on the host's
  // side.
  PeerState.sessionOpen = true;
  if (!InitPeerSession(s)) return false;
  if (FindPeerHost(QStringLiteral("127.0.0.1"), QString::number(port), 0) < 0) return false;
  // ConnectFoundHost runs on every round in place of the timer item's ticks; it is done once the
  // local and the remote player are both present.
  return PumpUntil([&] {
    ConnectFoundHost();
    return PeerPlayerCount() == 2;
  });
}

}  // namespace callstest
