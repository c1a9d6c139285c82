#pragma once
// A peer session of exactly two players over UDP (ENet): one side hosts on a given local
// port, the other searches for that host from a given local port and connects to it. The
// session then carries guaranteed, ordered messages at two priorities between the two.
//
// Admission: the host takes exactly one remote player, whose name must be the one it expects
// (SessionOptions::expectedPeer) and who must prove it holds the same call secret, in a key
// exchange (handshake.h) where the dialler proves itself first; each side then shows its
// identity key, which the other checks against the one it keeps for that user. Anyone else is
// refused, and nothing from them reaches the handler. Where the user knows where the peer
// is (SessionOptions::peerHosts), the host answers searches and takes connections from those
// addresses alone, and the dialler searches and connects only there; a connection from
// elsewhere is turned away at its first datagram, before any exchange, and counted. After the
// exchange every message is sealed (sealer.h); what does not open is dropped and counted. From
// the dialler's Confirm on, every datagram between the two, ENet's own commands included,
// carries a tag that is checked before ENet reads it (datagramseal.h): nobody else's
// disconnect, acknowledgement or changed or repeated datagram reaches the admitted link.
//
// Each key exchange gives one who holds the call's secret one try at matching the short
// authentication strings of two exchanges; a hosted session gives out, and a dialling one
// runs, at most `keyExchanges` of them, each only for a Hello sealed under that secret and
// seen for the first time. Once they are given out, every later such Hello is refused
// (kErrSpent on the dialler's side); when the last of them ended without anyone admitted,
// the host tells its handler.
//
// Limits: a link that has not proved itself within `unprovenTimeoutMs` of its first CONNECT
// datagram goes, whether or not ENet's own handshake ever finished, and only one such link per
// address waits at a time; received messages the user keeps are capped in bytes and count,
// beyond which the session stops reading until buffers come back.
//
// Threads: the session runs its own service thread, which makes every call of the handler.
// The methods may be called from any thread except that service thread (Close() and the
// destructor excepted). No handler call follows the return of Close().
//
// The protocol is our own; it does not talk to any other program's peer sessions.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/peer/handler.h"
#include "platform/peer/types.h"

namespace peer {

struct SessionOptions {
  ApplicationId application{};
  QString sessionName = QStringLiteral("Video Chat");
  QString playerName;    // the own player's name
  QString expectedPeer;  // the only name a remote player may have
  QByteArray secret;     // the call's secret, which both sides hold
  // The own identity key pair (handshake::Identity); empty: one is made for this session.
  QByteArray identityPublic;
  QByteArray identitySecret;
  // The identity key kept for the expected peer; empty: the first one shown is taken.
  QByteArray peerKey;
  // The IPv4 addresses (host order) the expected peer may be at, any port; none: anywhere.
  std::optional<std::vector<std::uint32_t>> peerHosts;
  // The key exchanges a hosted call gives out, and a dial runs, at most. Each one gives a
  // holder of the call's tokens one try at a security code of their choosing; a real call
  // needs one.
  int keyExchanges = 4;
  int trustTimeoutMs = 13000;                  // how long a changed key's question may take
  int unprovenTimeoutMs = 3000;                // how long a new link has to prove itself
  std::size_t maxHeldBytes = 8 * 1024 * 1024;  // received bytes the user may keep at once
  std::size_t maxHeldMessages = 4096;
  int connectTimeoutMs = 5000;  // Connect() ends within this time
  int peerTimeoutMs = 10000;    // a remote player that stops answering is destroyed after this
  std::size_t maxMessageSize = 4 * 1024 * 1024;
};

class SessionCore;

class Session {
 public:
  // The retry interval a host search uses when it is given 0.
  static constexpr int kDefaultRetryIntervalMs = 500;

  Session(Handler& handler, SessionOptions options);
  ~Session();  // closes
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Names the own player; before Host() or FindHost() only.
  void SetPlayerName(const QString& name);
  QString PlayerName(PlayerId player) const;

  // Hosts on `localPort` (0: any free port, see LocalPort()). kErrAddressing when the port is
  // taken. The local player is created at once.
  Result Host(std::uint16_t localPort);
  // Searches for a host at `address` (dotted IPv4) and `port` from `localPort`: `attempts`
  // queries `retryIntervalMs` apart (0: the default); the search ends one interval after
  // the last. Returns kPending and the search's handle.
  Result FindHost(const QString& address, std::uint16_t port, std::uint16_t localPort, int attempts,
                  int retryIntervalMs, AsyncHandle* handle);
  // Connects to a host that answered the search; ConnectComplete() follows. kPending.
  Result Connect(const HostAnswer& answer);

  // Queues a copy of `data` for `player` (the remote player only: never to oneself).
  Result SendTo(PlayerId player, const char* data, std::size_t size, Priority priority);
  QueueInfo SendQueue(PlayerId player, Priority priority) const;
  void ReturnBuffer(BufferHandle buffer);
  std::size_t KeptBuffers() const;

  // The user's answer on a changed identity key (Handler::PeerKeyChanged): trust `key`, the
  // one the question showed, or not. Only the connection that question was about takes it;
  // an answer for a key no open question shows (its connection went, or another one is asked
  // about now) changes nothing. One question is open at a time: another connection with a
  // changed key waits its turn and is asked about with its own key.
  void AnswerKeyQuestion(const QByteArray& key, bool trust);
  // Connections waiting for the user's answer on their key: the one asked about and those
  // that wait their turn.
  std::size_t AwaitingAnswer() const;
  // What was dropped for not opening or for replaying.
  SealDrops Dropped() const;
  // The key exchanges this session ran so far (see SessionOptions::keyExchanges).
  std::size_t KeyExchanges() const;
  // Connections turned away for coming from an address the peer is not at.
  std::size_t RefusedElsewhere() const;

  // Ends the search and a pending connect (0: every operation, with the sends not yet begun).
  Result CancelAsyncOperation(AsyncHandle handle);
  // Leaves the session: the players are destroyed (remote first), the service thread ends.
  // Idempotent. Buffers still kept stay valid until returned or the session is destroyed.
  void Close();

  std::uint16_t LocalPort() const;
  PlayerId LocalPlayer() const;
  PlayerId RemotePlayer() const;  // 0 until admitted

 private:
  std::shared_ptr<SessionCore> core_;
};

}  // namespace peer
