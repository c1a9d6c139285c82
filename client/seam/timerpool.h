#pragma once
// One 100 ms timer shared by numbered timer items, each counting its own period in ticks.
//
// Everything runs on the main thread. Handlers may switch any item on or off while a tick
// runs (items later in index order see the change in the same tick), may run a modal loop
// (ticks go on inside it) and may add or clear items; the tick re-checks each item before
// touching it, so none of this can leave it holding a dead item.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TQVTimerPool;

class TQVTimerItem {
 public:
  using NotifyEvent = std::function<void(QObject* sender)>;

  bool Enabled() const { return enabled_; }
  // Switching on restarts the count from 0; switching off keeps it.
  void SetEnabled(bool on);

  // The period in ticks of 100 ms.
  std::uint16_t Interval() const { return interval_; }
  // Takes milliseconds and keeps whole ticks (1800 -> 18, 99 -> 0); restarts the count.
  void SetInterval(std::uint16_t milliseconds);

  std::uint16_t Counter() const { return counter_; }

  NotifyEvent OnTimer;

 private:
  friend class TQVTimerPool;
  bool enabled_ = false;
  std::uint16_t counter_ = 0;
  std::uint16_t interval_ = 0;
};

class TQVTimerPool : public QObject {
  Q_OBJECT
 public:
  explicit TQVTimerPool(QObject* owner = nullptr);
  ~TQVTimerPool() override;

  // Adds a switched-off item; an index already present keeps its first item.
  void AddTimer(std::uint16_t index, std::uint16_t intervalMs, TQVTimerItem::NotifyEvent handler);
  // The item with this index, or null.
  TQVTimerItem* Timer(std::uint16_t index) const;
  void ClearTimers();

  bool myEnabled() const { return timer_.isActive(); }
  void setMyEnabled(bool on);

  // One tick; the internal timer calls it every 100 ms, tests call it directly.
  void Timer1Timer();
  // While the pool runs: one tick now, and the next 100 ms counted from now.
  void TickNow();

  std::size_t count() const { return items_.size(); }

 private:
  QTimer timer_;
  std::map<std::uint16_t, std::unique_ptr<TQVTimerItem>> items_;
  // Items whose index was taken: still owned by the pool, never ticked.
  std::vector<std::unique_ptr<TQVTimerItem>> unplaced_;
};
