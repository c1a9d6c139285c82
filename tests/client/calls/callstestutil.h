#pragma once
// What the call tests share: a window stand-in that receives the sessions' posts, the other
// party of a call as a second session in the same process, and bounded waits that keep the
// event loop running.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/calls/peerchannel.h"

namespace callstest {

inline constexpr int kWaitMs = 20000;

// Runs the event loop until `done` holds, at most kWaitMs.
bool PumpUntil(const std::function<bool()>& done);

// Receives what a session posts. With `handOver` the posts go through the client's hand-over
// (as the main window does); otherwise the packets are only copied and given back.
class PostSink : public QObject {
 public:
  explicit PostSink(bool handOver) : handOver_(handOver) {}
  std::vector<unsigned> messages;
  std::vector<QByteArray> packets;  // without the hand-over
  int Count(unsigned msg) const;

 protected:
  bool event(QEvent* e) override;

 private:
  bool handOver_;
};

// The other party: a session of its own that posts to its own sink.
struct OtherParty {
  PostSink sink{false};
  std::shared_ptr<PeerChannel> channel;
  OtherParty(const QString& own, const QString& expects, const QByteArray& secret,
             const peer::handshake::Identity& identity = {});
  // Searches the host on `port` and connects; true once connected.
  bool Dial(std::uint16_t port);
  // Sends a raw packet to the remote player.
  void Send(const QByteArray& packet, peer::Priority priority = peer::Priority::High);
};

QByteArray TestSecret();
PeerChannelSetup ClientSetup(QObject* target);

// The client's own call session as 10002, dialling the host 10001 of another process on
// `port` and connecting, its posts going to `target`; true once both players are there.
bool DialChildHost(std::uint16_t port, QObject* target);

}  // namespace callstest
