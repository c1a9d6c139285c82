#include "client/seam/timerwork.h"

#include <vector>

void TimerWork::Add(int item, Work work, int position) {
  if (work) work_.emplace(std::make_pair(item, position), std::move(work));
}

bool TimerWork::Run(int item, QObject* sender) const {
  // A copy: work may switch items, add work or run a modal loop in which this item ticks again.
  std::vector<Work> list;
  for (auto it = work_.lower_bound({item, INT32_MIN}); it != work_.end() && it->first.first == item;
       ++it)
    list.push_back(it->second);
  for (const Work& w : list) w(sender);
  return !list.empty();
}

bool TimerWork::Has(int item) const {
  auto it = work_.lower_bound({item, INT32_MIN});
  return it != work_.end() && it->first.first == item;
}
