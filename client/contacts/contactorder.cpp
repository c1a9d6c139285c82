#include "client/contacts/contactorder.h"

#include <algorithm>
#include <climits>
#include <string_view>

ContactSortKey ContactSortKey::Of(bool hasQueued, bool online, bool hasProfile,
                                  const QString& caption) {
  ContactSortKey k;
  k.rank = static_cast<std::uint8_t>((hasQueued ? 0 : 4) | (online ? 0 : 2) | (hasProfile ? 0 : 1));
  k.caption = caption;
  return k;
}

int ContactSortKey::Compare(const ContactSortKey& a, const ContactSortKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  // Code unit by code unit, whatever the locale: the order must not depend on the machine.
  const std::u16string_view x(reinterpret_cast<const char16_t*>(a.caption.utf16()),
                              static_cast<size_t>(a.caption.size()));
  const std::u16string_view y(reinterpret_cast<const char16_t*>(b.caption.utf16()),
                              static_cast<size_t>(b.caption.size()));
  const int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool ContactOrder::Before(const Slot& a, const Slot& b) {
  if (a.pending != b.pending) return !a.pending;
  const int c = ContactSortKey::Compare(a.key, b.key);
  if (c != 0) return c < 0;
  return a.number < b.number;
}

int ContactOrder::LowerBound(const Slot& probe, int end) const {
  const auto it = std::lower_bound(slots_.begin(), slots_.begin() + end, probe, &Before);
  return static_cast<int>(it - slots_.begin());
}

int ContactOrder::IndexOf(std::int32_t number, const Placed& p) const {
  if (!p.pending) {
    const int i = LowerBound(Slot{p.key, number, false}, PlacedEnd());
    if (i < PlacedEnd() && slots_[static_cast<size_t>(i)].number == number) return i;
  }
  // New numbers wait unordered at the end.
  for (int i = p.pending ? PlacedEnd() : 0; i < Size(); ++i)
    if (slots_[static_cast<size_t>(i)].number == number) return i;
  return -1;
}

void ContactOrder::Append(std::int32_t number) {
  if (Contains(number)) return;
  slots_.push_back(Slot{{}, number, true});
  numbers_.push_back(number);
  placed_.emplace(number, Placed{{}, true, false});
  ++pending_;
}

void ContactOrder::Erase(std::int32_t number) {
  const auto it = placed_.find(number);
  if (it == placed_.end()) return;
  const int i = IndexOf(number, it->second);
  if (i >= 0) {
    slots_.erase(slots_.begin() + i);
    numbers_.erase(numbers_.begin() + i);
  }
  if (it->second.pending) --pending_;
  placed_.erase(it);
}

void ContactOrder::Changed(std::int32_t number) {
  const auto it = placed_.find(number);
  if (it == placed_.end() || it->second.pending || it->second.changed) return;
  it->second.changed = true;
  changed_.push_back(number);
}

void ContactOrder::Clear() {
  slots_.clear();
  numbers_.clear();
  placed_.clear();
  changed_.clear();
  pending_ = 0;
}

void ContactOrder::Move(int from, int to, Range& range) {
  if (from == to) return;
  const auto rotate = [from, to](auto& v) {
    if (from < to)
      std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    else
      std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
  };
  rotate(slots_);
  rotate(numbers_);
  range.first = std::min({range.first, from, to});
  range.last = std::max({range.last, from, to});
}

void ContactOrder::Rekey(Slot& s, const KeyOf& keyOf) {
  s.key = keyOf(s.number);
  s.pending = false;
  Placed& p = placed_[s.number];
  p.key = s.key;
  p.pending = false;
  p.changed = false;
}

ContactOrder::Range ContactOrder::Sort(const KeyOf& keyOf) {
  const int toPlace = pending_ + static_cast<int>(changed_.size());
  if (toPlace > kIncrementalLimit && toPlace * 16 > Size()) return SortAll(keyOf);

  Range range{INT_MAX, -1};
  for (const std::int32_t number : changed_) {
    const auto it = placed_.find(number);
    if (it == placed_.end() || !it->second.changed) continue;  // erased, or placed already
    it->second.changed = false;
    ContactSortKey key = keyOf(number);
    if (key == it->second.key) continue;
    const int from = IndexOf(number, it->second);
    if (from < 0) continue;
    // The slot at `from` still stands by its old key, so the placed slots are in order and
    // the search for the new place may count it.
    const int at = LowerBound(Slot{key, number, false}, PlacedEnd());
    slots_[static_cast<size_t>(from)].key = key;
    it->second.key = std::move(key);
    Move(from, at > from ? at - 1 : at, range);
  }
  changed_.clear();

  // The new numbers, oldest first: the first of them stands right after the placed ones.
  while (pending_ > 0) {
    const int from = PlacedEnd();
    Slot& s = slots_[static_cast<size_t>(from)];
    Rekey(s, keyOf);
    --pending_;
    Move(from, LowerBound(s, from), range);
  }
  if (range.first > range.last) return Range{};
  return range;
}

ContactOrder::Range ContactOrder::SortAll(const KeyOf& keyOf) {
  const std::vector<std::int32_t> before = numbers_;
  for (Slot& s : slots_) Rekey(s, keyOf);
  std::sort(slots_.begin(), slots_.end(), &Before);
  for (size_t i = 0; i < slots_.size(); ++i) numbers_[i] = slots_[i].number;
  changed_.clear();
  pending_ = 0;

  Range range;
  int first = 0;
  int last = Size() - 1;
  while (first <= last &&
         before[static_cast<size_t>(first)] == numbers_[static_cast<size_t>(first)])
    ++first;
  while (last >= first && before[static_cast<size_t>(last)] == numbers_[static_cast<size_t>(last)])
    --last;
  if (first <= last) range = Range{first, last};
  return range;
}
