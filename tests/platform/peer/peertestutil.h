#pragma once
// What the peer session tests share: a handler that records every call, a connected pair of
// sessions on 127.0.0.1, and messages that say what they are and check themselves.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/peer/handshake.h"
#include "platform/peer/session.h"
#include "platform/peer/wire.h"

namespace peertest {

inline constexpr int kWaitMs = 20000;  // the bound of every wait; never reached when all is well

peer::SessionOptions Options(const QString& name, const QString& expects,
                             const QByteArray& secret = "call secret");
// The same with an identity key pair of its own, and `pinned` as the key kept for the peer.
peer::SessionOptions WithIdentity(peer::SessionOptions o, const peer::handshake::Identity& own,
                                  const QByteArray& pinned = {});

class Recorder : public peer::Handler {
 public:
  struct Message {
    peer::PlayerId sender = 0;
    peer::Priority priority = peer::Priority::Normal;
    std::vector<char> data;
  };

  void ConnectComplete(peer::Result result) override;
  void HostFound(const peer::HostAnswer& answer) override;
  void HostSearchEnded(peer::AsyncHandle handle, peer::Result result) override;
  void PlayerCreated(const peer::PlayerInfo& player) override;
  void PlayerDestroyed(peer::PlayerId player) override;
  bool Received(const peer::ReceivedMessage& message) override;
  void PeerKeyChanged(const QString& name, const QByteArray& key) override;
  void ExchangesSpent() override;

  // Waits (at most kWaitMs) until `done` holds under the recorder's lock.
  bool WaitFor(const std::function<bool()>& done);
  template <class T>
  T Read(const std::function<T()>& read) {
    std::lock_guard lock(mu);
    return read();
  }

  // Set once the session's Close() has returned: a handler call after that is counted.
  std::atomic<bool> closed{false};
  std::atomic<int> callsAfterClose{0};
  std::atomic<int> callsOnTestThread{0};
  // Received() keeps the buffer when set (the test returns it).
  std::atomic<bool> keepBuffers{false};
  // Received() waits while set (at most ten times kWaitMs); `held` counts the calls that did.
  // While one waits, the session's service thread is in it: nothing more is received or
  // acknowledged.
  std::atomic<bool> hold{false};
  std::atomic<int> held{0};

  std::mutex mu;
  std::condition_variable changed;
  std::vector<peer::Result> connects;
  std::vector<peer::HostAnswer> answers;
  std::vector<std::pair<peer::AsyncHandle, peer::Result>> searchEnds;
  std::vector<peer::PlayerInfo> created;
  std::vector<peer::PlayerId> destroyed;
  std::vector<Message> messages;
  std::vector<peer::BufferHandle> keptBuffers;
  std::vector<std::pair<QString, QByteArray>> keyQuestions;
  int spent = 0;  // ExchangesSpent() calls
  std::thread::id testThread = std::this_thread::get_id();

 private:
  void Called();
  void Changed();
};

// A host and a dialler connected over 127.0.0.1 (or through `via`, a relay's port).
struct Pair {
  Recorder hostEvents;
  Recorder dialEvents;
  std::unique_ptr<peer::Session> host;
  std::unique_ptr<peer::Session> dial;

  Pair(peer::SessionOptions hostOptions = Options("10001", "10002"),
       peer::SessionOptions dialOptions = Options("10002", "10001"));
  // Hosts, searches and connects; false (with a test failure) when a step does not come.
  bool Connect(std::uint16_t via = 0);
  // Hosting only; the port to search.
  std::uint16_t HostOnly();
  void CloseBoth();
};

// A message that carries its priority, its sequence number and a checksum of itself, with
// `size` bytes in all (at least 16).
std::vector<char> Numbered(peer::Priority priority, std::uint32_t seq, std::size_t size);
// Whether `data` is such a message; its priority and number.
bool CheckNumbered(const std::vector<char>& data, peer::Priority* priority, std::uint32_t* seq);

// A Hello as this build's dialler makes it: its name sealed under `secret`.
peer::wire::Hello SealedHello(const peer::handshake::Key& commitment, peer::PlayerId player,
                              const QByteArray& name, const QByteArray& secret = "call secret");

// Polls `done` every few milliseconds until it holds, at most kWaitMs.
bool Eventually(const std::function<bool()>& done);

// A UDP port on 127.0.0.1 that was free a moment ago.
std::uint16_t FreeUdpPort();

}  // namespace peertest
