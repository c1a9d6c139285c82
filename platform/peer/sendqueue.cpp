/*
 * Holds each priority's messages whole and cuts the front one into chunks only when Take() asks.
 * The counters messages_ and bytes_ rise in Push and fall in Acknowledged, DropWaiting or Clear.
 * They therefore cover a message until the remote side acknowledges it, not only until it is
 * taken.
 */
#include "platform/peer/sendqueue.h"

#include <algorithm>
#include <cstring>

#include "platform/peer/wire.h"

namespace peer {

void SendQueue::Push(Priority priority, const char* data, std::size_t size) {
  const int p = static_cast<int>(priority);
  std::lock_guard lock(mu_);
  waiting_[p].push_back(Message{std::vector<char>(data, data + size), 0});
  messages_[p] += 1;
  bytes_[p] += size;
}

std::optional<SendQueue::Chunk> SendQueue::Take() {
  std::lock_guard lock(mu_);
  // Scans from the highest index down and returns at the first non-empty queue, so each call gives
  // one chunk, and a lower priority gets one only when every higher queue is empty.
  for (int p = kPriorities - 1; p >= 0; --p) {
    if (waiting_[p].empty()) continue;
    Message& m = waiting_[p].front();
    const bool first = m.offset == 0;
    const std::size_t payload = std::min(wire::kChunkPayload, m.data.size() - m.offset);
    // A message of 2.5 times kChunkPayload goes as three chunks. The first has offset 0 and the
    // first-chunk header, and the third ends at the message's size and is marked last.
    const bool last = m.offset + payload == m.data.size();
    const std::size_t header = wire::ChunkHeaderSize(first);
    Chunk c;
    c.priority = static_cast<Priority>(p);
    c.last = last;
    c.size = header + payload;
    c.bytes = std::make_unique<std::uint8_t[]>(c.size);
    wire::WriteChunkHeader(c.bytes.get(), first, last, p == static_cast<int>(Priority::High),
                           static_cast<std::uint32_t>(m.data.size()));
    std::memcpy(c.bytes.get() + header, m.data.data() + m.offset, payload);
    m.offset += payload;
    if (last) waiting_[p].pop_front();
    return c;
  }
  return std::nullopt;
}

bool SendQueue::Empty() const {
  std::lock_guard lock(mu_);
  return waiting_[0].empty() && waiting_[1].empty();
}

void SendQueue::Acknowledged(Priority priority, std::size_t payload, bool last) {
  const int p = static_cast<int>(priority);
  // Takes no lock: the counters are atomic and the waiting queues are not touched.
  bytes_[p] -= payload;
  if (last) messages_[p] -= 1;
}

void SendQueue::DropWaiting() {
  std::lock_guard lock(mu_);
  for (int p = 0; p < kPriorities; ++p) {
    auto& q = waiting_[p];
    // The front message may be partly handed out already; it is finished.
    auto begin = q.begin();
    // Skipping this message keeps its whole size counted; its chunks are settled through
    // Acknowledged.
    if (begin != q.end() && begin->offset > 0) ++begin;
    for (auto it = begin; it != q.end(); ++it) {
      bytes_[p] -= it->data.size();
      messages_[p] -= 1;
    }
    q.erase(begin, q.end());
  }
}

void SendQueue::Clear() {
  std::lock_guard lock(mu_);
  for (int p = 0; p < kPriorities; ++p) {
    for (const Message& m : waiting_[p]) {
      // Only the part not yet handed out is subtracted; chunks already taken are settled through
      // Acknowledged.
      bytes_[p] -= m.data.size() - m.offset;
      messages_[p] -= 1;
    }
    waiting_[p].clear();
  }
}

QueueInfo SendQueue::Info(Priority priority) const {
  const int p = static_cast<int>(priority);
  // The two loads are separate, so the count and the bytes may come from slightly different
  // moments.
  return QueueInfo{messages_[p].load(), bytes_[p].load()};
}

}  // namespace peer
