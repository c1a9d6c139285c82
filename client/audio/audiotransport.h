#pragma once
// What the captured speech needs of the call's peer session: whether a call can carry it, how
// much is queued to the peer at high priority, and the send. The program's one goes through
// the peer channel; tests hand the sender a fake.
#include <cstddef>
#include <cstdint>
#include <optional>

class AudioTransport {
 public:
  virtual ~AudioTransport() = default;
  // In a call with a peer session.
  virtual bool Ready() = 0;
  // Bytes queued to the remote player at high priority; nothing when the session cannot say.
  virtual std::optional<std::size_t> QueuedHighPriority() = 0;
  virtual bool Send(const char* frames, std::int16_t n) = 0;
};

// Over the present peer session.
AudioTransport& PeerAudioTransport();
