#pragma once
// How the contact model shows itself: the contact bar implements this interface and mirrors
// the model's three groups; the defaults do nothing, so the model works without a bar.
//
// The view keeps each group's buttons in ButtonIndex order. ContactAdded appends a button at
// the end of its group, ContactRemoved deletes one and the buttons after it move up one
// place; GroupOrdered then gives the group's whole order and the range of positions that
// differ from the view's list as those two calls left it. GroupOrdered also ends what
// AutoSortOff began: the header sorts on its own again and is repainted.
#include <QString>
#include <cstdint>
#include <vector>

enum class ContactGroup : int { Friends = 0, Strangers = 1, BlackList = 2 };
enum class PortraitList : std::uint8_t { Online, Offline, Away };  // ImageList1, 2, 3

struct Contact {
  std::int32_t number = 0;
  QString caption;
  int imageIndex = 0;
  PortraitList list = PortraitList::Offline;
  bool online = false;
  bool hasProfile = false;
  bool asksRecord = false;  // painted by Button1Paint, whose first paint asks for the record
  int tag = 0;              // strangers: messages that arrived from them
  bool operator==(const Contact&) const = default;
};

class ContactView {
 public:
  virtual ~ContactView() = default;
  virtual void ContactAdded(ContactGroup, const Contact&) {}
  virtual void ContactRemoved(ContactGroup, std::int32_t number) {}
  virtual void ContactChanged(ContactGroup, const Contact&) {}  // caption, portrait, presence, tag
  // order[i] takes ButtonIndex i; positions first..last are those that changed (first > last: none)
  virtual void GroupOrdered(ContactGroup, const std::vector<std::int32_t>& order, int first,
                            int last) {}
  virtual void AutoSortOff(ContactGroup) {}
  virtual void UnreadCountChanged(ContactGroup, int count) {}
  // The image of the group's strip (the portrait of the contact whose message came last).
  virtual void HeaderImageChanged(ContactGroup, int imageIndex) {}
  virtual void FlashingChanged(std::int32_t number, bool on) {}
  virtual void SmallButtons() {}
  virtual void OpenGroup(ContactGroup) {}
  virtual void SetBarCharset(std::uint8_t charset) {}
};
