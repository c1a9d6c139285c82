/*
 * Implements the shared test helpers. Each Recorder handler first counts calls made after close or
 * on the test thread. It then appends to its list under mu and wakes WaitFor, which the test
 * thread uses with a predicate read under the same lock. Pair::Connect runs host, search, connect
 * and admission in that order, and stops at the first step that does not arrive within kWaitMs.
 * Numbered writes four little-endian 32-bit words (priority, sequence, total size and a checksum)
 * followed by a byte pattern, and CheckNumbered verifies all of them.
 */
#include "peertestutil.h"

#include <gtest/gtest.h>

#include <QUdpSocket>
#include <QtEndian>
#include <chrono>
#include <cstring>

namespace peertest {

peer::SessionOptions Options(const QString& name, const QString& expects,
                             const QByteArray& secret) {
  peer::SessionOptions o;
  // Every Options() call carries the same 16-byte application value, and SealedHello takes it from
  // here too.
  o.application = {0x02, 0xAE, 0x83, 0x5D, 0x91, 0x79, 0x48, 0x5F,
                   0x83, 0x43, 0x90, 0x1D, 0x32, 0x7C, 0xE7, 0x94};
  o.playerName = name;
  o.expectedPeer = expects;
  o.secret = secret;
  return o;
}

peer::SessionOptions WithIdentity(peer::SessionOptions o, const peer::handshake::Identity& own,
                                  const QByteArray& pinned) {
  o.identityPublic = own.publicKey;
  o.identitySecret = own.secretKey;
  o.peerKey = pinned;
  return o;
}

void Recorder::PeerKeyChanged(const QString& name, const QByteArray& key) {
  Called();
  std::lock_guard lock(mu);
  keyQuestions.emplace_back(name, key);
  Changed();
}

void Recorder::ExchangesSpent() {
  Called();
  std::lock_guard lock(mu);
  ++spent;
  Changed();
}

void Recorder::Called() {
  // Called runs before mu is taken and uses only atomics, so counting never waits for the lock.
  if (closed.load()) ++callsAfterClose;
  if (std::this_thread::get_id() == testThread) ++callsOnTestThread;
}

void Recorder::Changed() {
  changed.notify_all();
}

void Recorder::ConnectComplete(peer::Result result) {
  Called();
  std::lock_guard lock(mu);
  connects.push_back(result);
  Changed();
}

void Recorder::HostFound(const peer::HostAnswer& answer) {
  Called();
  std::lock_guard lock(mu);
  answers.push_back(answer);
  Changed();
}

void Recorder::HostSearchEnded(peer::AsyncHandle handle, peer::Result result) {
  Called();
  std::lock_guard lock(mu);
  searchEnds.emplace_back(handle, result);
  Changed();
}

void Recorder::PlayerCreated(const peer::PlayerInfo& player) {
  Called();
  std::lock_guard lock(mu);
  created.push_back(player);
  Changed();
}

void Recorder::PlayerDestroyed(peer::PlayerId player) {
  Called();
  std::lock_guard lock(mu);
  destroyed.push_back(player);
  Changed();
}

bool Recorder::Received(const peer::ReceivedMessage& m) {
  Called();
  // This blocks the session's thread calling Received for up to 10 * kWaitMs one-millisecond
  // sleeps, or until hold is cleared.
  if (hold.load()) ++held;
  for (int i = 0; i < 10 * kWaitMs && hold.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::lock_guard lock(mu);
  messages.push_back({m.sender, m.priority, std::vector<char>(m.data, m.data + m.size)});
  // The return value tells the session whether the buffer was kept. A kept buffer is recorded so
  // the test can later hand it back with ReturnBuffer.
  const bool keep = keepBuffers.load();
  if (keep) keptBuffers.push_back(m.buffer);
  Changed();
  return keep;
}

bool Recorder::WaitFor(const std::function<bool()>& done) {
  std::unique_lock lock(mu);
  // wait_for with a predicate checks done first. It returns true at once if done already holds,
  // and otherwise returns done's last value after the time-out.
  return changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), done);
}

Pair::Pair(peer::SessionOptions hostOptions, peer::SessionOptions dialOptions)
    : host(std::make_unique<peer::Session>(hostEvents, std::move(hostOptions))),
      dial(std::make_unique<peer::Session>(dialEvents, std::move(dialOptions))) {}

std::uint16_t Pair::HostOnly() {
  EXPECT_EQ(host->Host(0), peer::kOk);
  return host->LocalPort();
}

bool Pair::Connect(std::uint16_t via) {
  const std::uint16_t port = HostOnly();
  peer::AsyncHandle search = 0;
  // A nonzero via sends the search to a relay's port instead of the host's own.
  EXPECT_EQ(dial->FindHost(QStringLiteral("127.0.0.1"), via ? via : port, 0, 20, 100, &search),
            peer::kPending);
  if (!dialEvents.WaitFor([&] { return !dialEvents.answers.empty(); })) {
    ADD_FAILURE() << "no host answer";
    return false;
  }
  // The answer is copied under mu, because the session's thread may still be appending.
  const peer::HostAnswer answer =
      dialEvents.Read<peer::HostAnswer>([&] { return dialEvents.answers.front(); });
  EXPECT_EQ(dial->Connect(answer), peer::kPending);
  if (!dialEvents.WaitFor([&] { return !dialEvents.connects.empty(); })) {
    ADD_FAILURE() << "no connect completion";
    return false;
  }
  if (dialEvents.Read<peer::Result>([&] { return dialEvents.connects.front(); }) != peer::kOk) {
    ADD_FAILURE() << "connect failed";
    return false;
  }
  // The host has admitted the dialler by the time the dialler's connect completes.
  return hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; });
}

void Pair::CloseBoth() {
  dial->Close();
  // closed is set only after Close returns, so handler calls made during Close are not counted.
  dialEvents.closed = true;
  host->Close();
  hostEvents.closed = true;
}

std::vector<char> Numbered(peer::Priority priority, std::uint32_t seq, std::size_t size) {
  // Sizes under 16 are raised to 16, the header length. For seq 2 the first pattern byte (i = 16)
  // is (62 + 112) & 0xFF = 174, and the checksum folds each byte as sum * 33 + byte.
  std::vector<char> out(std::max<std::size_t>(size, 16));
  qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(priority), out.data());
  qToLittleEndian<std::uint32_t>(seq, out.data() + 4);
  qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(out.size()), out.data() + 8);
  std::uint32_t sum = 0;
  for (std::size_t i = 16; i < out.size(); ++i) {
    out[i] = static_cast<char>((seq * 31 + i * 7) & 0xFF);
    sum = sum * 33 + static_cast<std::uint8_t>(out[i]);
  }
  qToLittleEndian<std::uint32_t>(sum, out.data() + 12);
  return out;
}

bool CheckNumbered(const std::vector<char>& data, peer::Priority* priority, std::uint32_t* seq) {
  if (data.size() < 16) return false;
  const auto p = qFromLittleEndian<std::uint32_t>(data.data());
  const auto s = qFromLittleEndian<std::uint32_t>(data.data() + 4);
  // Priorities above 1 are rejected. The stored size must equal the actual size, which catches
  // both truncated and lengthened messages.
  if (p > 1 || qFromLittleEndian<std::uint32_t>(data.data() + 8) != data.size()) return false;
  std::uint32_t sum = 0;
  for (std::size_t i = 16; i < data.size(); ++i)
    sum = sum * 33 + static_cast<std::uint8_t>(data[i]);
  if (sum != qFromLittleEndian<std::uint32_t>(data.data() + 12)) return false;
  if (priority) *priority = static_cast<peer::Priority>(p);
  if (seq) *seq = s;
  return true;
}

bool Eventually(const std::function<bool()>& done) {
  // done is checked about every 5 ms. It is checked once more after the bound, so a late success
  // still counts.
  for (int waited = 0; waited < kWaitMs; waited += 5) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

std::uint16_t FreeUdpPort() {
  QUdpSocket s;
  s.bind(QHostAddress::LocalHost, 0);
  // The socket closes on return, which frees the port again; another socket may claim it before
  // the test binds it.
  return s.localPort();
}

peer::wire::Hello SealedHello(const peer::handshake::Key& commitment, peer::PlayerId player,
                              const QByteArray& name, const QByteArray& secret) {
  peer::wire::Hello h;
  h.application = Options("", "").application;
  h.player = player;
  h.keyCommitment = commitment;
  // application, player and keyCommitment are set before HelloBinding reads h, so they are part of
  // what the name is sealed against.
  h.name = peer::handshake::SealName(secret, true, commitment, peer::wire::HelloBinding(h), name);
  return h;
}

}  // namespace peertest
