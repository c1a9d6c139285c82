#pragma once
// The working part of a peer session: the ENet host, its service thread and everything that
// thread owns. Session holds it by a shared pointer, and so does the thread while it runs, so
// that a session given up from inside a handler call is freed only when its thread ends.
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/peer/assembly.h"
#include "platform/peer/bufferstore.h"
#include "platform/peer/datagramseal.h"
#include "platform/peer/handler.h"
#include "platform/peer/handshake.h"
#include "platform/peer/sealer.h"
#include "platform/peer/sendqueue.h"
#include "platform/peer/session.h"
#include "platform/peer/wire.h"

namespace peer {

class SessionCore : public std::enable_shared_from_this<SessionCore> {
 public:
  using Clock = std::chrono::steady_clock;

  SessionCore(Handler& handler, SessionOptions options);
  ~SessionCore();

  void SetPlayerName(const QString& name);
  QString PlayerName(PlayerId player) const;
  Result Host(std::uint16_t localPort);
  Result FindHost(const QString& address, std::uint16_t port, std::uint16_t localPort, int attempts,
                  int retryIntervalMs, AsyncHandle* handle);
  Result Connect(const HostAnswer& answer);
  Result SendTo(PlayerId player, const char* data, std::size_t size, Priority priority);
  QueueInfo SendQueueOf(PlayerId player, Priority priority) const;
  void ReturnBuffer(BufferHandle buffer);
  void AnswerKeyQuestion(const QByteArray& key, bool trust);
  std::size_t AwaitingAnswer() const { return awaiting_.load(); }
  SealDrops Dropped() const {
    return {unopened_.load(), replayed_.load(), datagrams_.load(), connects_.load(),
            evicted_.load()};
  }
  std::size_t RefusedElsewhere() const { return elsewhere_.load(); }
  std::size_t KeyExchanges() const { return exchanges_.load(); }
  std::size_t KeptBuffers() const { return buffers_.Outstanding(); }
  Result Cancel(AsyncHandle handle);
  void Close();
  std::uint16_t LocalPort() const { return localPort_.load(); }
  PlayerId LocalPlayer() const { return localId_.load(); }
  PlayerId RemotePlayer() const { return remoteId_.load(); }

  // ENet's callbacks, which carry no user pointer of their own.
  static int InterceptDatagram(ENetHost* host, ENetEvent* event);
  static enet_uint32 ENET_CALLBACK ConnectionField(const ENetBuffer* buffers, std::size_t count);
  static void PacketFreed(ENetPacket* packet);

 private:
  enum class Role { None, Host, Dialler };
  // One ENet connection and how far its key exchange has come.
  struct Link {
    enum class State {
      Connecting,  // the dialler's connect, or the host's before ENet's own handshake is done
      AwaitHello,
      AwaitChallenge,
      AwaitProof,
      AwaitTrust,  // the own user decides on the other side's changed key
      AwaitAccept,
      AwaitConfirm,
      Admitted,
      Leaving
    };
    ENetPeer* peer = nullptr;
    State state = State::Connecting;
    PlayerId player = 0;
    QByteArray name;
    QByteArray key;               // the other side's identity key, once its seal opened
    bool asked = false;           // AwaitTrust: the user was asked (else it waits its turn)
    handshake::Key commitment{};  // host: the dialler's commitment to its ephemeral key
    QString authString;
    Clock::time_point since;  // the first datagram of the connection
    Clock::time_point deadline;
    std::unique_ptr<handshake::Ephemeral> ephemeral;
    std::unique_ptr<handshake::Keys> keys;
    std::unique_ptr<Sealer> sealer;
    std::unique_ptr<DatagramSeal> datagrams;  // once both sides hold the exchange's keys
    std::vector<std::unique_ptr<MessageAssembly>> channels;  // by priority
  };
  struct Search {
    AsyncHandle handle = 0;
    ENetAddress target{};
    int attemptsLeft = 0;
    int intervalMs = 0;
    std::uint32_t nonce = 0;
    Clock::time_point next;
    Clock::time_point end;
  };
  // A CONNECT that ENet took in and has not yet been given a link.
  struct Arrival {
    ENetAddress from{};
    std::uint32_t connectId = 0;
    Clock::time_point at;
  };
  // What other threads ask of the service thread.
  struct Requests {
    std::optional<HostAnswer> connect;
    std::vector<AsyncHandle> cancel;
    bool cancelAll = false;
    // The user's answers, each with the key its question showed.
    std::vector<std::pair<QByteArray, bool>> keyAnswers;
  };

  Result Start(Role role, std::uint16_t localPort, std::size_t peers,
               std::optional<Search> search = std::nullopt);
  void Wake();
  void Run();
  void ServiceOnce();
  void TakeRequests();
  void RunTimers(Clock::time_point now);
  void Feed();
  void WaitForWork();
  void TearDown();

  void OnEvent(const ENetEvent& e);
  void OnConnected(ENetPeer* peer);
  void OnDisconnected(ENetPeer* peer);
  void OnControl(Link& link, const std::uint8_t* data, std::size_t size);
  void OnHello(Link& link, const wire::Hello& hello);
  void OnChallenge(Link& link, const wire::Challenge& challenge);
  void OnProof(Link& link, const handshake::Key& key, const handshake::SealedIdentity& sealed);
  void OnAccept(Link& link, const handshake::SealedIdentity& sealed);
  void OnConfirm(Link& link, const handshake::ConfirmTag& tag);
  void OnHold(Link& link, std::uint32_t ms);
  void OnKeyAnswer(const QByteArray& key, bool trust);
  // Asks the user about the next link that waits with a changed key, when no question is open.
  void AskNext();
  // Hosting: tells the user once that the exchanges are spent, when the last one ended.
  void CheckSpent();
  // The other side's identity key opened: admit on, or ask the user when it changed.
  void CheckKey(Link& link);
  void GoOn(Link& link);
  void HostAccept(Link& link);
  void DiallerAdmit(Link& link);
  void Admit(Link& link);
  Link& NewLink(ENetPeer* peer, Clock::time_point since);
  bool TakeConnect(const ENetAddress& from, std::uint32_t connectId);
  // The unproven link that makes room for a new connect; none when every one proved itself.
  Link* Evictable() const;
  void GiveArrivalALink();
  bool CheckTag(ENetPeer* peer, bool tagged, std::uint8_t* data, std::size_t* size);
  void SealOutgoing(std::uint32_t connection);
  bool HoldingBack() const;
  handshake::Transcript TranscriptOf(PlayerId dialler, const handshake::Key& diallerKey,
                                     PlayerId host, const handshake::Key& hostKey) const;
  void OnData(Link& link, int channel, const std::uint8_t* data, std::size_t size);
  // Whether a received datagram is the session's own or is dropped; ENet reads the others
  // (`size` less a trailer that was checked).
  bool OnDatagram(const ENetAddress& from, std::uint8_t* data, std::size_t* size);
  bool OnSearchDatagram(const ENetAddress& from, const std::uint8_t* data, std::size_t size);
  void StartConnect(const HostAnswer& answer);
  void Refuse(Link& link, wire::RefuseReason reason);
  void SendControl(ENetPeer* peer, const QByteArray& message);
  void EndConnect(Result result);
  void EndSearch(Result result);
  void DropLink(Link* link);
  Link* LinkOf(ENetPeer* peer) const;
  bool Busy() const;
  // Whether the peer may be at `enetHost` (ENet's network order).
  bool PeerMayBeAt(std::uint32_t enetHost) const;

  // Runs a handler call unless the session was given up from inside one.
  template <class F>
  void Notify(F&& f) {
    if (!abandoned_.load()) f();
  }

  Handler& handler_;
  SessionOptions options_;
  const std::thread::id owner_ = std::this_thread::get_id();

  mutable std::mutex mu_;  // the names, the requests and the start and end
  Requests requests_;
  QString remoteName_;
  Role role_ = Role::None;
  bool started_ = false;
  bool closed_ = false;
  bool connecting_ = false;  // a Connect() has not ended yet
  AsyncHandle nextHandle_ = 1;
  std::thread thread_;
  std::thread::id serviceThread_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> abandoned_{false};
  std::atomic<std::uint16_t> localPort_{0};
  std::atomic<PlayerId> localId_{0};
  std::atomic<PlayerId> remoteId_{0};
  int wakeFd_ = -1;

  SendQueue queue_;
  BufferStore buffers_;
  handshake::Identity identity_;
  std::atomic<std::size_t> unopened_{0};
  std::atomic<std::size_t> replayed_{0};
  std::atomic<std::size_t> datagrams_{0};
  std::atomic<std::size_t> connects_{0};
  std::atomic<std::size_t> evicted_{0};
  std::atomic<std::size_t> elsewhere_{0};  // connections from where the peer is not
  std::atomic<std::size_t> awaiting_{0};   // links waiting for the user's answer on their key
  std::atomic<std::size_t> exchanges_{0};  // key exchanges given out (host) or run (dialler)

  // The service thread's own.
  ENetHost* host_ = nullptr;
  std::vector<std::unique_ptr<Link>> links_;
  Link* remote_ = nullptr;  // the admitted remote player's link
  Link* dialling_ = nullptr;
  bool admittedOnce_ = false;
  bool localAnnounced_ = false;
  std::optional<Search> search_;
  std::size_t handed_ = 0;  // chunk bytes given to ENet and not yet freed by it
  std::optional<Arrival> arrival_;
  std::vector<handshake::Key> hellos_;  // the commitments of the Hellos that got an exchange
  bool spentTold_ = false;
  std::optional<Arrival> lastElsewhere_;  // the last connect turned away for where it came from
  std::vector<std::uint8_t> outgoing_;    // a datagram with its trailer, on its way to the socket
};

}  // namespace peer
