/*
 * Keeps one slot per index holding the button with the highest joined value. Others sharing that
 * index wait in a multimap keyed by index, and Remove promotes the waiter with the highest joined
 * value.
 */
#include "platform/outlookbar/buttonindexmap.h"

bool ButtonIndexMap::Shared(int index) const {
  return waiting_.count(index) > 0;
}

void ButtonIndexMap::Add(TOutlookButton* button, int index, std::uint64_t joined) {
  if (index < 0 || !button) return;
  if (index >= End()) slots_.resize(static_cast<size_t>(index) + 1);
  Entry& slot = slots_[static_cast<size_t>(index)];
  const Entry entry{button, joined};
  if (!slot.button) {
    slot = entry;
  } else if (slot.joined < joined) {
    waiting_.emplace(index, slot);
    slot = entry;
  } else {
    waiting_.emplace(index, entry);
  }
}

void ButtonIndexMap::Remove(TOutlookButton* button, int index) {
  if (index < 0 || index >= End()) return;
  Entry& slot = slots_[static_cast<size_t>(index)];
  // Removing a waiting button, or one not at this index, leaves the slot untouched.
  if (slot.button != button) {
    auto [from, to] = waiting_.equal_range(index);
    for (auto it = from; it != to; ++it)
      if (it->second.button == button) {
        waiting_.erase(it);
        break;
      }
    return;
  }
  auto [from, to] = waiting_.equal_range(index);
  auto best = waiting_.end();
  for (auto it = from; it != to; ++it)
    if (best == waiting_.end() || it->second.joined > best->second.joined) best = it;
  if (best != waiting_.end()) {
    slot = best->second;
    waiting_.erase(best);
    return;
  }
  slot = Entry{};
  while (!slots_.empty() && !slots_.back().button) slots_.pop_back();
}

void ButtonIndexMap::Clear() {
  slots_.clear();
  waiting_.clear();
}
