#pragma once
// The messages waiting to go to the remote player, one queue per priority, cut into chunks
// as the service thread takes them (high priority first, so that a long transfer never holds
// up a short urgent message for more than one chunk). It also keeps the count of messages and
// bytes accepted but not yet acknowledged by the remote player. Thread-safe.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/peer/types.h"

namespace peer {

class SendQueue {
 public:
  struct Chunk {
    Priority priority = Priority::Normal;
    bool last = false;
    std::unique_ptr<std::uint8_t[]> bytes;  // header and payload
    std::size_t size = 0;
  };

  void Push(Priority priority, const char* data, std::size_t size);
  // The next chunk, or nothing when both queues are empty.
  std::optional<Chunk> Take();
  bool Empty() const;
  // A chunk handed out by Take() has been acknowledged (or discarded with the connection).
  void Acknowledged(Priority priority, std::size_t payload, bool last);
  // Forgets the messages not yet begun; a message partly handed out is finished.
  void DropWaiting();
  // Forgets every message still waiting, also the rest of one partly handed out (the
  // connection it was going to is gone).
  void Clear();
  QueueInfo Info(Priority priority) const;

 private:
  struct Message {
    std::vector<char> data;
    std::size_t offset = 0;
  };
  mutable std::mutex mu_;
  std::deque<Message> waiting_[kPriorities];
  std::atomic<std::size_t> messages_[kPriorities] = {};
  std::atomic<std::size_t> bytes_[kPriorities] = {};
};

}  // namespace peer
