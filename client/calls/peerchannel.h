#pragma once
// One peer session of one call set-up, with what the call keeps about it: the players and
// their contexts, the answer of the host search, the connect's completion. Made for each
// set-up and held by shared pointers (the call's current session, the hang-up thread and
// every received packet on its way to the main thread), so that none of them frees what
// another still uses. Its generation number tells the main thread whether a posted message
// comes from the session of the present set-up.
//
// The handler methods run on the session's service thread: they only count, keep and post.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "client/calls/peerplayercontext.h"
#include "platform/peer/handshake.h"
#include "platform/peer/session.h"
#include "platform/win/messages.h"

class PeerChannel;
struct PeerPacketView;

// Whether a feature's work takes a received packet (any thread).
bool TakenByAFeature(const PeerPacketView& v);

struct PeerChannelSetup {
  QString ownName;       // the own user number in decimal
  QString expectedPeer;  // the other party's user number
  QByteArray secret;     // the call's secret (PeerCallSecret)
  // The own account's identity key pair (none: one for this call alone) and the key kept
  // for the other party (none yet: its first is kept).
  peer::handshake::Identity identity;
  QByteArray peerKey;
  // Where the server said the other party is (its public and private IPv4 addresses, host
  // order): the session meets it there alone. None: anywhere.
  std::optional<std::vector<std::uint32_t>> peerHosts;
  QObject* target = nullptr;  // receives the posted messages (the main window)
  int connectTimeoutMs = 5000;
  int peerTimeoutMs = 10000;
};

// One received packet on its way to the main thread. The session's buffer stays untouched
// until this is freed, which gives it back.
struct ReceivedPeerPacket {
  std::shared_ptr<PeerChannel> channel;
  peer::BufferHandle buffer = 0;
  const char* data = nullptr;
  std::size_t size = 0;
  ~ReceivedPeerPacket();
};

// A message posted by a session: its generation, and for the packet messages the packet
// (WParam is the sender's player id).
class PeerPost : public win::AppMessage {
 public:
  PeerPost(unsigned msg, std::uint64_t generation, std::uintptr_t wParam,
           std::unique_ptr<ReceivedPeerPacket> packet = nullptr)
      : AppMessage(msg, wParam, 0), generation_(generation), packet_(std::move(packet)) {}
  std::uint64_t generation() const { return generation_; }
  ReceivedPeerPacket* packet() const { return packet_.get(); }
  std::unique_ptr<ReceivedPeerPacket> takePacket() { return std::move(packet_); }

 private:
  std::uint64_t generation_;
  std::unique_ptr<ReceivedPeerPacket> packet_;
};

// Where a session's messages go: the target, forgotten (under a lock) when it is destroyed,
// so that a worker never posts to a window that is gone.
class PeerPostTarget {
 public:
  explicit PeerPostTarget(QObject* target);  // on the target's thread
  ~PeerPostTarget();
  PeerPostTarget(const PeerPostTarget&) = delete;
  PeerPostTarget& operator=(const PeerPostTarget&) = delete;
  bool Post(std::unique_ptr<win::AppMessage> message);
  // Runs `work` on the target's thread, unless the target is gone by then.
  bool Call(std::function<void()> work);

 private:
  QMetaObject::Connection watch_;
  struct Shared {
    std::mutex mu;
    QObject* target = nullptr;
  };
  std::shared_ptr<Shared> shared_;
};

// Plays a remote mouse command on the receiving worker thread (set by the remote desktop;
// it decides whether the own screen is shared).
using RemoteMouseInjector =
    std::function<void(std::uint32_t message, std::int32_t x, std::int32_t y)>;
void SetRemoteMouseInjector(RemoteMouseInjector injector);

// Set on a worker thread when a video packet arrives cut short: the video receiver then waits
// for the next key frame.
extern std::atomic<bool> VideoWaitForKeyFrame;

class PeerChannel : public peer::Handler, public std::enable_shared_from_this<PeerChannel> {
 public:
  PeerChannel(std::uint64_t generation, PeerChannelSetup setup);
  ~PeerChannel() override;

  std::uint64_t Generation() const { return generation_; }
  const PeerChannelSetup& Setup() const { return setup_; }
  peer::Session& Session() { return *session_; }

  int PlayerCount() const { return playerCount_.load(); }
  std::uint32_t LocalPlayerId() const { return localPlayer_.load(); }
  std::uint32_t RemotePlayerId() const { return remotePlayer_.load(); }
  PeerPlayerContexts& Contexts() { return contexts_; }

  // The host search: its handle, and the first answer once one came.
  std::atomic<peer::AsyncHandle> enumeration{0};
  bool HasHostAnswer() const { return hostFound_.load(); }
  std::optional<peer::HostAnswer> KeptAnswer() const;
  void ForgetAnswer();

  // The admitted exchange's short authentication string (empty before the remote player
  // came): the same on both sides unless someone stands between them.
  QString AuthString() const;

  // The connect's completion (an auto-reset event): waits at most `ms`; false on time-out.
  bool WaitConnectComplete(int ms);
  peer::Result ConnectResult() const { return connectResult_.load(); }

  // The session's service thread.
  void ConnectComplete(peer::Result result) override;
  void HostFound(const peer::HostAnswer& answer) override;
  void HostSearchEnded(peer::AsyncHandle handle, peer::Result result) override;
  void PlayerCreated(const peer::PlayerInfo& player) override;
  void PlayerDestroyed(peer::PlayerId player) override;
  bool Received(const peer::ReceivedMessage& message) override;
  void PeerKeyChanged(const QString& name, const QByteArray& key) override;
  void ExchangesSpent() override;

  // WM_PEER_CONNECT_FAILED's wParam when the call gave out its key exchanges (either side).
  static constexpr std::uintptr_t kExchangesSpent = 1;

 private:
  bool Post(unsigned msg, std::uintptr_t wParam = 0,
            std::unique_ptr<ReceivedPeerPacket> packet = nullptr);

  const std::uint64_t generation_;
  const PeerChannelSetup setup_;
  PeerPostTarget target_;
  PeerPlayerContexts contexts_;
  std::atomic<int> playerCount_{0};
  std::atomic<std::uint32_t> localPlayer_{0};
  std::atomic<std::uint32_t> remotePlayer_{0};
  std::atomic<peer::Result> connectResult_{0};

  mutable std::mutex mu_;  // the kept answer, the connect event and the string
  std::condition_variable connectDone_;
  bool connectSignalled_ = false;
  std::optional<peer::HostAnswer> answer_;
  QString authString_;
  std::atomic<bool> hostFound_{false};

  // Last, so that the session (and its thread) ends before the rest goes.
  std::unique_ptr<peer::Session> session_;
};
