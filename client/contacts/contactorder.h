#pragma once
// The order of one contact group's buttons, kept sorted without re-sorting the whole group on
// every change.
//
// The order is the one of inserting the buttons, in ascending number, each before the first
// listed button it goes before: a stable order by the sort key over ascending numbers, that
// is (key, number) ascending. A number whose key changed is only noted; Sort then takes it
// out of its place (found by binary search with the key it was placed by) and puts it in at
// its new place (binary search again), moving just the entries between the two places. A
// new number waits at the end until the next Sort. When many numbers changed, Sort falls
// back to sorting the whole group, with the same result.
#include <QString>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// What places a button in its group: whether the contact has queued messages, is online and
// has a profile (each puts it before one that has not, in this order of weight), then the
// caption by UTF-16 code units.
struct ContactSortKey {
  std::uint8_t rank = 0;  // 0 best: bit 2 no queued messages, bit 1 offline, bit 0 no profile
  QString caption;

  static ContactSortKey Of(bool hasQueued, bool online, bool hasProfile, const QString& caption);
  bool operator==(const ContactSortKey&) const = default;
  // -1 when a goes before b, 1 when after, 0 when they are equal in order.
  static int Compare(const ContactSortKey& a, const ContactSortKey& b);
};

class ContactOrder {
 public:
  using KeyOf = std::function<ContactSortKey(std::int32_t number)>;
  // Positions first..last changed in the last Sort; first > last when none did.
  struct Range {
    int first = 0;
    int last = -1;
  };

  // The numbers in ButtonIndex order; new numbers are at the end until Sort places them.
  const std::vector<std::int32_t>& Numbers() const { return numbers_; }
  int Size() const { return static_cast<int>(numbers_.size()); }
  bool Contains(std::int32_t number) const { return placed_.count(number) != 0; }

  // A new number goes to the end.
  void Append(std::int32_t number);
  // Takes the number out; the numbers after it move up one place.
  void Erase(std::int32_t number);
  // The number's key may have changed: the next Sort puts it in its place.
  void Changed(std::int32_t number);
  // Puts every new or changed number in its place; `keyOf` gives a number's key now.
  Range Sort(const KeyOf& keyOf);
  void Clear();

  // More than this many numbers to place (and more than a sixteenth of the group) are placed
  // by sorting the whole group.
  static constexpr int kIncrementalLimit = 16;

 private:
  struct Slot {
    ContactSortKey key;
    std::int32_t number = 0;
    bool pending = false;  // new: waits at the end, after every placed number
  };
  struct Placed {
    ContactSortKey key;  // the key the number stands by in slots_
    bool pending = false;
    bool changed = false;
  };

  static bool Before(const Slot& a, const Slot& b);
  // The index of the first slot of [0, end) that does not go before `probe`.
  int LowerBound(const Slot& probe, int end) const;
  int IndexOf(std::int32_t number, const Placed& p) const;
  int PlacedEnd() const { return Size() - pending_; }
  // The slot stands by the number's key now (its place is not changed).
  void Rekey(Slot& s, const KeyOf& keyOf);
  // Moves the slot at `from` to `to` (an index of the result) and widens `range`.
  void Move(int from, int to, Range& range);
  Range SortAll(const KeyOf& keyOf);

  std::vector<Slot> slots_;
  std::vector<std::int32_t> numbers_;  // the numbers of slots_, for the view
  std::unordered_map<std::int32_t, Placed> placed_;
  std::vector<std::int32_t> changed_;  // may hold numbers erased since
  int pending_ = 0;                    // the new numbers at the end
};
