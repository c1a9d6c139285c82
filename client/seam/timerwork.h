#pragma once
// The work of the main window's numbered timer items, by item number. The main window owns
// the pool and the items (their numbers and periods are fixed); a feature puts the work of
// its item here when it is installed. An item whose work is shared by several features
// (item 10: hot keys, question countdowns, notices, file pump) runs them by their position.
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

// Item 10 is shared; its works run in this order.
namespace Item10 {
enum Position : int { HotKeys = 10, QuestionCountdowns = 20, NoticeLifetimes = 30, FilePump = 40 };
}

class TimerWork {
 public:
  using Work = std::function<void(QObject* sender)>;

  // `position` orders several works of one item (lower first; equal ones as added).
  void Add(int item, Work work, int position = 0);
  // Runs the work of `item`; false when it has none.
  bool Run(int item, QObject* sender) const;
  bool Has(int item) const;
  void Clear() { work_.clear(); }

 private:
  std::multimap<std::pair<int, int>, Work> work_;
};
