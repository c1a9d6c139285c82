#pragma once
// What a peer session tells its user. Every call comes on the session's own service thread,
// never on the thread that made the session, and none follows the return of Close().
#include "platform/peer/types.h"

namespace peer {

// One received message. `data` stays valid until the buffer goes back: at once when
// Received() returns false, else when the user calls Session::ReturnBuffer(buffer).
struct ReceivedMessage {
  PlayerId sender = 0;
  const char* data = nullptr;
  std::size_t size = 0;
  BufferHandle buffer = 0;
  Priority priority = Priority::Normal;
};

class Handler {
 public:
  virtual ~Handler() = default;
  // The end of Connect(): kOk once both players exist, else why it failed. Always comes, and
  // within the session's connect time-out.
  virtual void ConnectComplete(Result result) {}
  // A host answered the search (only the first answer of a search is reported).
  virtual void HostFound(const HostAnswer& answer) {}
  // The search ended: after its answer, after its last attempt, or cancelled.
  virtual void HostSearchEnded(AsyncHandle handle, Result result) {}
  // A player joined: the local one when hosting starts or a connect succeeds, the remote one
  // when it has been admitted.
  virtual void PlayerCreated(const PlayerInfo& player) {}
  // A player left: it disconnected, stopped answering for the peer time-out, or the session
  // closed (then the remote player goes first, the local one last).
  virtual void PlayerDestroyed(PlayerId player) {}
  // The other side shows another identity key than the one kept for it (SessionOptions::
  // peerKey). The admission waits for Session::AnswerKeyQuestion(); no answer within the
  // session's trust time-out is a no.
  virtual void PeerKeyChanged(const QString& name, const QByteArray& key) {}
  // Hosting: the call gave out every key exchange it may have (SessionOptions::keyExchanges)
  // and none let the remote player in. Every later dialler that holds the call's secret is
  // refused as kErrSpent (one that does not, as before, as kErrRefused); the call cannot be
  // set up safely, and the user is to be told so. Comes once.
  virtual void ExchangesSpent() {}
  // A message from the remote player. Return true to keep the buffer until ReturnBuffer().
  virtual bool Received(const ReceivedMessage& message) { return false; }
};

}  // namespace peer
