#pragma once
// The messages that arrived and have not been shown, by sender (ascending) and, for one
// sender, in the order they arrived. The queue owns them; whoever takes one out owns it.
//
// It keeps each message's body as it inflated, never the stream it came in, and it is
// bounded: at most kMaxPerSender messages of one sender and kMaxQueued in all. A message
// beyond them is kept in the history only (the caller stores it first), so a flood of
// messages cannot grow the program without end.
//
// The contacts keep it beside the unread counts of their groups: the contact bar's flasher
// reads it as the message frames and windows do, and it goes back to empty with the groups.
#include <QByteArray>
#include <cstdint>
#include <map>
#include <optional>

struct QueuedMessage {
  QByteArray body;     // the MessageBody bytes (at most MessageBody::kMaxBytes)
  double arrival = 0;  // TDateTime, local time (an offline message: when it was sent)
};

class MessageQueue {
 public:
  static constexpr int kMaxPerSender = 99;
  static constexpr int kMaxQueued = 2000;

  // False, and the message is not kept, when the sender's or the queue's bound is reached.
  bool Add(std::int32_t sender, QueuedMessage m);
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
