#pragma once
// The messages that arrived and have not been shown, by sender (ascending) and, for one
// sender, in the order they arrived. The queue owns them; whoever takes one out owns it.
#include <cstdint>
#include <map>
#include <optional>

#include "client/messages/packedmessage.h"

struct QueuedMessage {
  PackedMessage message;
  double arrival = 0;  // TDateTime, local time (an offline message: when it was sent)
};

class MessageQueue {
 public:
  void Add(std::int32_t sender, QueuedMessage m);
  int Count(std::int32_t sender) const { return static_cast<int>(q_.count(sender)); }
  int Size() const { return static_cast<int>(q_.size()); }
  bool Empty() const { return q_.empty(); }
  // The lowest sender number that has messages queued.
  std::optional<std::int32_t> FirstSender() const;
  // The sender's oldest message, taken out of the queue.
  std::optional<QueuedMessage> Take(std::int32_t sender);
  // The sender's oldest message, left in the queue.
  const QueuedMessage* Peek(std::int32_t sender) const;
  // Every message of the sender freed; returns how many there were.
  int Drop(std::int32_t sender);
  void Clear() { q_.clear(); }

 private:
  std::multimap<std::int32_t, QueuedMessage> q_;  // equal keys keep their insertion order
};

// The program's queue.
MessageQueue& UnreadMessages();
