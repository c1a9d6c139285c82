#pragma once
// Which button holds which ButtonIndex in a header, kept up to date as indexes change, so
// that finding the button at an index costs the same with ten buttons or thousands.
//
// Two buttons may carry the same index for a while (a caller renumbering one button at a
// time); the one that joined the header last holds the slot, as a walk over the header's
// children from the back would find it, and the other takes the slot back when it is free.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TOutlookButton;

class ButtonIndexMap {
 public:
  // The button at `index`, or nullptr (a gap, or outside the indexes in use).
  TOutlookButton* At(int index) const {
    return index >= 0 && index < End() ? slots_[static_cast<size_t>(index)].button : nullptr;
  }
  // One past the highest index a button holds.
  int End() const { return static_cast<int>(slots_.size()); }
  // Whether more than one button carries `index`.
  bool Shared(int index) const;

  // `joined` orders buttons that share an index: the higher value holds the slot. Negative
  // indexes hold no slot.
  void Add(TOutlookButton* button, int index, std::uint64_t joined);
  void Remove(TOutlookButton* button, int index);
  // Puts a button straight into a slot in use, for a caller that renumbers a set of buttons
  // among the slots they already hold; only while no index is shared.
  void Place(TOutlookButton* button, int index, std::uint64_t joined) {
    slots_[static_cast<size_t>(index)] = Entry{button, joined};
  }
  bool AnyShared() const { return !waiting_.empty(); }
  void Clear();

 private:
  struct Entry {
    TOutlookButton* button = nullptr;
    std::uint64_t joined = 0;
  };
  std::vector<Entry> slots_;
  std::unordered_multimap<int, Entry> waiting_;  // buttons whose index another one holds
};
