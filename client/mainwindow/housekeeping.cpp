/*
 * Builds and sends batches of queued user-record numbers, removing them from the queue only after
 * the sender reports success; the queue is one function-local static.
 */
#include "client/mainwindow/housekeeping.h"

#include <algorithm>

#include "platform/util/bytes.h"

QByteArray UserRecordQueue::NextBatch() const {
  util::ByteWriter body;
  const int n = std::min<int>(kBatch, static_cast<int>(queue_.size()));
  for (int i = 0; i < n; ++i) body.i32(queue_[i]);
  return body.take();
}

bool UserRecordQueue::SendNext(const std::function<bool(const QByteArray& body)>& send) {
  const QByteArray body = NextBatch();
  if (body.isEmpty() || !send(body)) return false;
  // Each number takes 4 bytes, so 15 numbers give a 60-byte body and 60 / 4 = 15 leave the front.
  queue_.erase(queue_.begin(), queue_.begin() + body.size() / 4);
  return true;
}

UserRecordQueue& UserRecordRequestQueue() {
  static UserRecordQueue queue;
  return queue;
}
