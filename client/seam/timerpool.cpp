#include "client/seam/timerpool.h"

void TQVTimerItem::SetEnabled(bool on) {
  if (on) counter_ = 0;
  enabled_ = on;
}

void TQVTimerItem::SetInterval(std::uint16_t milliseconds) {
  interval_ = static_cast<std::uint16_t>(milliseconds / 100);
  counter_ = 0;
}

TQVTimerPool::TQVTimerPool(QObject* owner) : QObject(owner) {
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &TQVTimerPool::Timer1Timer);
  timer_.start();
}

TQVTimerPool::~TQVTimerPool() {
  timer_.stop();
  ClearTimers();
}

void TQVTimerPool::AddTimer(std::uint16_t index, std::uint16_t intervalMs,
                            TQVTimerItem::NotifyEvent handler) {
  auto item = std::make_unique<TQVTimerItem>();
  item->SetInterval(intervalMs);
  item->OnTimer = std::move(handler);
  if (items_.count(index)) {
    unplaced_.push_back(std::move(item));
    return;
  }
  items_.emplace(index, std::move(item));
}

TQVTimerItem* TQVTimerPool::Timer(std::uint16_t index) const {
  const auto it = items_.find(index);
  return it == items_.end() ? nullptr : it->second.get();
}

void TQVTimerPool::ClearTimers() {
  items_.clear();
  unplaced_.clear();
}

void TQVTimerPool::setMyEnabled(bool on) {
  if (on) {
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
}

void TQVTimerPool::TickNow() {
  if (!timer_.isActive()) return;
  timer_.start();  // restarts the period; a tick that was due is this one
  Timer1Timer();
}

void TQVTimerPool::Timer1Timer() {
  // Indexes are taken first and each item looked up again, because a handler may add,
  // clear or re-enter the pool (a modal window ticks it from inside the handler).
  std::vector<std::uint16_t> order;
  order.reserve(items_.size());
  for (const auto& [index, item] : items_) order.push_back(index);

  for (const std::uint16_t index : order) {
    TQVTimerItem* item = Timer(index);
    if (!item || !item->enabled_) continue;
    ++item->counter_;
    if (item->counter_ != item->interval_) continue;
    item->counter_ = 0;
    if (item->OnTimer) {
      // The item may be destroyed by its own handler; run a copy.
      const auto handler = item->OnTimer;
      handler(this);
    }
  }
}
