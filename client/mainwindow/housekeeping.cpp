#include "client/mainwindow/housekeeping.h"

#include <algorithm>

#include "platform/util/bytes.h"
#include "platform/vcl/form.h"

void OnDemandWindows::Add(std::function<QWidget*()> get, std::function<void()> clear) {
  slots_.push_back({std::move(get), std::move(clear)});
}

int OnDemandWindows::FreeHiddenForms() {
  int freed = 0;
  for (const Slot& s : slots_) {
    QWidget* w = s.get();
    if (!w || w->isVisible() || vcl::inModalLoop(w)) continue;
    s.clear();
    w->deleteLater();
    ++freed;
  }
  return freed;
}

OnDemandWindows& OnDemandForms() {
  static OnDemandWindows forms;
  return forms;
}

QByteArray UserRecordQueue::NextBatch() const {
  util::ByteWriter body;
  const int n = std::min<int>(kBatch, static_cast<int>(queue_.size()));
  for (int i = 0; i < n; ++i) body.i32(queue_[i]);
  return body.take();
}

bool UserRecordQueue::SendNext(const std::function<bool(const QByteArray& body)>& send) {
  const QByteArray body = NextBatch();
  if (body.isEmpty() || !send(body)) return false;
  queue_.erase(queue_.begin(), queue_.begin() + body.size() / 4);
  return true;
}

UserRecordQueue& UserRecordRequestQueue() {
  static UserRecordQueue queue;
  return queue;
}
