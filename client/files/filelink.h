#pragma once
// What a file transfer needs of the call it runs in: the command and chunk senders, the bytes
// waiting in the queue that chunks enter, and whether the call is there. The program's link is
// the call's peer session; tests join two transfers with a pair of their own.
#include <QByteArray>
#include <cstddef>
#include <optional>

class FileLink {
 public:
  virtual ~FileLink() = default;
  // Each does nothing unless a call carries it; true when the packet went.
  virtual bool SendCommand(const QByteArray& command) = 0;
  virtual bool SendChunk(const char* data, int n) = 0;
  // Bytes waiting to go to the other party at the chunks' priority; nothing when unknown.
  virtual std::optional<std::size_t> QueuedBytes() = 0;
  // Players in the session, this one included (2 during a call).
  virtual int Players() = 0;
  // The call is up (set at its start, cleared at its end).
  virtual bool InCall() = 0;
  // Whether a file is being sent (the video sender sends no frames meanwhile).
  virtual void SetSending(bool sending) = 0;
};

// The call's peer session as a link.
FileLink& PeerFileLink();
