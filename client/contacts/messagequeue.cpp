#include "client/contacts/messagequeue.h"

bool MessageQueue::Add(std::int32_t sender, QueuedMessage m) {
  if (Size() >= kMaxQueued || Count(sender) >= kMaxPerSender) return false;
  // Only what the body needs: a copy cut from a larger buffer would keep all of it.
  m.body.squeeze();
  q_.emplace(sender, std::move(m));
  return true;
}

std::optional<std::int32_t> MessageQueue::FirstSender() const {
  if (q_.empty()) return std::nullopt;
  return q_.begin()->first;
}

std::optional<QueuedMessage> MessageQueue::Take(std::int32_t sender) {
  // The first of the sender's entries is the oldest.
  const auto it = q_.lower_bound(sender);
  if (it == q_.end() || it->first != sender) return std::nullopt;
  QueuedMessage m = std::move(it->second);
  q_.erase(it);
  return m;
}

const QueuedMessage* MessageQueue::Peek(std::int32_t sender) const {
  const auto it = q_.lower_bound(sender);
  return it == q_.end() || it->first != sender ? nullptr : &it->second;
}

int MessageQueue::Drop(std::int32_t sender) {
  return static_cast<int>(q_.erase(sender));
}

MessageQueue& UnreadMessages() {
  static MessageQueue queue;
  return queue;
}
