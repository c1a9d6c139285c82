#include "client/calls/peersession.h"

#include <QCryptographicHash>
#include <algorithm>
#include <mutex>

#include "client/seam/mainwindowparts.h"
#include "client/seam/timerpool.h"

PeerSessionState PeerState;

namespace peersession_detail {

std::mutex currentLock;
std::shared_ptr<PeerChannel> current;
std::atomic<std::uint64_t> lastGeneration{0};

void EnablePollingItem(bool on) {
  if (TQVTimerItem* item = TimerItem(13)) item->SetEnabled(on);
}

}  // namespace peersession_detail

std::shared_ptr<PeerChannel> CurrentPeerChannel() {
  std::lock_guard lock(peersession_detail::currentLock);
  return peersession_detail::current;
}

// Takes the present session away; posts of its generation are stale from here on.
std::shared_ptr<PeerChannel> TakePeerChannel() {
  std::lock_guard lock(peersession_detail::currentLock);
  return std::exchange(peersession_detail::current, nullptr);
}

int PeerPlayerCount() {
  const auto c = CurrentPeerChannel();
  return c ? c->PlayerCount() : 0;
}

QByteArray PeerCallSecret(const PunchToken& own, const PunchToken& peer) {
  // The same on both sides: each holds its own token and the other's.
  QByteArray a = own.toBytes(), b = peer.toBytes();
  if (b < a) std::swap(a, b);
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(QByteArrayLiteral("tolbrin call secret"));
  h.addData(a);
  h.addData(b);
  return h.result();
}

bool InitPeerSession(PeerChannelSetup setup) {
  if (auto old = TakePeerChannel()) HangUpPeerSession(old);
  setup.connectTimeoutMs = PeerState.connectTimeoutMs;
  setup.peerTimeoutMs = PeerState.peerTimeoutMs;
  auto channel =
      std::make_shared<PeerChannel>(++peersession_detail::lastGeneration, std::move(setup));
  std::lock_guard lock(peersession_detail::currentLock);
  peersession_detail::current = std::move(channel);
  return true;
}

peer::Result HostPeerSession(std::uint16_t localPort) {
  const auto c = CurrentPeerChannel();
  if (!c) return peer::kErrNotReady;
  c->Session().SetPlayerName(c->Setup().ownName);
  return c->Session().Host(localPort);
}

peer::Result FindPeerHost(const QString& addressText, const QString& portText,
                          std::uint16_t localPort) {
  const auto c = CurrentPeerChannel();
  if (!c) return peer::kErrNotReady;
  bool ok = false;
  const uint port = portText.toUInt(&ok);
  if (!ok || port == 0 || port > 65535) return peer::kErrAddressing;
  c->Session().SetPlayerName(c->Setup().ownName);
  // 21 queries, at the session's default interval.
  peer::AsyncHandle handle = 0;
  const peer::Result r = c->Session().FindHost(addressText, static_cast<std::uint16_t>(port),
                                               localPort, 21, PeerState.searchIntervalMs, &handle);
  if (r >= 0) {
    c->enumeration = handle;
    peersession_detail::EnablePollingItem(true);
  }
  return r;
}

void ConnectFoundHost() {
  const auto c = CurrentPeerChannel();
  if (!c || !c->HasHostAnswer()) return;
  const auto answer = c->KeptAnswer();
  if (!answer) return;
  // A connect that cannot start is tried again on the next tick with the same answer.
  if (c->Session().Connect(*answer) < 0) return;
  peersession_detail::EnablePollingItem(false);
  // The main thread does not wait for the connect: the session ends it within its time-out,
  // and its players' arrival (or the set-up timer) carries the call on from there. Meanwhile
  // the window answers, and a question on the host's key can be asked.
  c->ForgetAnswer();
}

std::size_t PeerSendQueueBytes(peer::Priority priority) {
  const auto c = CurrentPeerChannel();
  if (!c || c->RemotePlayerId() == 0) return 0;
  return c->Session().SendQueue(c->RemotePlayerId(), priority).bytes;
}

void ResetPeerSession() {
  if (auto c = TakePeerChannel()) c->Session().Close();
  JoinHangUpThreads();
  PeerState.sessionOpen = false;
  PeerState.inCall = false;
  PeerState.lastResult = 0;
  PeerState.connectTimeoutMs = 5000;
  PeerState.peerTimeoutMs = 10000;
  PeerState.searchIntervalMs = 0;
  VideoWaitForKeyFrame = false;
  SetRemoteMouseInjector(nullptr);
}
