#pragma once
// The user's contacts in three groups, without widgets: the friends, the strangers and the
// black list, each a map from user number to the contact's entry and an order of its
// buttons; the unread count shown on each group's header; the contacts whose buttons flash
// for unread messages (numbers, so nothing is left pointing at a deleted button).
//
// The model shows itself through a ContactView (the contact bar). The queued messages are the
// message feature's (Role<PendingMessages>): the model asks it how many a contact has and
// keeps in each entry whether there are any, which sorts the contact first; the message
// feature calls MessagesChanged when a contact's queue changes.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "client/contacts/contactorder.h"
#include "client/contacts/contactview.h"
#include "client/store/userrecord.h"

struct ContactEntry {
  Contact contact;
  bool hasQueued = false;  // the contact has queued unread messages
};

// 1 when a goes before b, -1 when b goes before a, 0 when they are equal in order: queued
// messages first, then online, then with a profile, then by caption (UTF-16 code units).
int CompareContactButtons(const ContactEntry& a, const ContactEntry& b);

// What a removal does with the contact's queued messages.
enum class QueuedMessages { Drop, Keep };

class ContactModel {
 public:
  static constexpr int kGroups = 3;
  static constexpr ContactGroup kAllGroups[kGroups] = {
      ContactGroup::Friends, ContactGroup::Strangers, ContactGroup::BlackList};

  // The view in use (it must outlive its use, or be taken back with nullptr): none by default.
  // A new view is shown every contact the groups hold already, in their order.
  void SetView(ContactView* view);
  ContactView& View() const;

  // The contacts as new buttons show them, by what made them:
  // the number alone (a full list, an accepted authorisation, a move to the black list, a
  // stored row without a record): offline, and the first paint asks for the record;
  static Contact NumberContact(std::int32_t number);
  // a stored row: its record's nickname and portrait when it has one, else the number alone;
  static Contact StoredContact(std::int32_t number, const std::optional<UserRecord>& record);
  // a move to the strangers, or a message from a sender in no group: online, the number as
  // its caption and the portrait it had in another group (or the message's);
  static Contact StrangerContact(std::int32_t number, int imageIndex);
  // a friend just added, with the record the server sent (when it inflated) and its presence.
  static Contact AddedFriend(std::int32_t number, const std::optional<UserRecord>& record,
                             std::uint8_t contactStatus);
  // A ContactStatus byte: 1 online, 3 away, 0 and 2 offline; other values change nothing.
  static void ApplyContactStatus(Contact& c, std::uint8_t contactStatus);

  const ContactEntry* Find(ContactGroup g, std::int32_t number) const;
  bool Contains(ContactGroup g, std::int32_t number) const { return Find(g, number) != nullptr; }
  // The first group that holds the number: friends, else black list, else strangers.
  std::optional<ContactGroup> GroupOf(std::int32_t number) const;
  const std::map<std::int32_t, ContactEntry>& Entries(ContactGroup g) const {
    return group(g).entries;
  }
  int Count(ContactGroup g) const { return static_cast<int>(group(g).entries.size()); }
  // The numbers in ButtonIndex order (new ones at the end until the group is sorted).
  const std::vector<std::int32_t>& Order(ContactGroup g) const { return group(g).order.Numbers(); }

  // A new button; false (nothing changes) when the number is in the group already.
  bool Add(ContactGroup g, const Contact& c);
  // Takes a contact out of a group: the header's unread count loses the contact's queued
  // messages and the button stops flashing (friends and strangers), the button goes, and the
  // messages are dropped or stay queued for the group the contact goes to. Returns the number
  // of queued messages the contact had, -1 when it was not in the group. The group is not
  // sorted.
  int Remove(ContactGroup g, std::int32_t number, QueuedMessages messages);
  // The other half of a move with the messages kept: the group's header counts them and the
  // button flashes when there are any.
  void CarryQueued(ContactGroup g, std::int32_t number, int queued);
  // Changes an entry (not its number); the view hears of it, and a change of what sorts it
  // is placed at the next SortContactGroup. False when the number is not in the group.
  bool Change(ContactGroup g, std::int32_t number, const std::function<void(Contact&)>& edit);
  bool SetPresence(ContactGroup g, std::int32_t number, bool online, PortraitList list);
  // A stranger's button counts one more message from the contact.
  bool RaiseStrangerTag(std::int32_t number);
  // A sender in no group gets a stranger button showing the message's portrait, and the
  // strangers are sorted; false when the number is in a group already. (The stranger's row
  // is ContactMoves::AddStrangerForMessage's, which calls this.)
  bool AddMessageStranger(std::int32_t number, std::uint8_t portrait);

  // Every friend and stranger offline, both groups sorted again.
  void MarkAllContactsOffline();
  // Puts the group's buttons in order; the view hears of the positions that changed. Within a
  // batch of frames (client/frames/framebatch.h) that happens once, when the batch ends.
  void SortContactGroup(ContactGroup g);
  // Switches the header's own sorting off until the next SortContactGroup of the group.
  void AutoSortOff(ContactGroup g) { View().AutoSortOff(g); }

  int UnreadCount(ContactGroup g) const { return group(g).unread; }
  // Raises or lowers the header's count (never below 0).
  void ChangeUnreadCount(ContactGroup g, int delta);
  // The image of the group's strip: -1 (none) until a message shows its sender's portrait.
  int HeaderImage(ContactGroup g) const { return group(g).headerImage; }
  void SetHeaderImage(ContactGroup g, int imageIndex);

  const std::set<std::int32_t>& Flashing() const { return flashing_; }
  bool IsFlashing(std::int32_t number) const { return flashing_.count(number) != 0; }
  void AddFlashing(std::int32_t number);
  void RemoveFlashingButton(std::int32_t number);

  // Every queued message of the contact dropped (by the message feature).
  void DropQueuedMessages(std::int32_t number);
  // The contact's queue changed: the entries note whether it has messages, and the groups
  // whose order that changes are sorted.
  void MessagesChanged(std::int32_t number);

  // The groups are about to be built for `own`: when they hold another account's contacts,
  // every contact is removed first. Returns whether that happened.
  bool UseAccount(std::int32_t own);
  std::int32_t Account() const { return account_; }
  // Every contact removed (its messages dropped), the counts 0, nothing flashing.
  void Clear();
  // Back to a fresh start (the view hears of the contacts that go).
  void Reset();

 private:
  struct Group {
    std::map<std::int32_t, ContactEntry> entries;
    ContactOrder order;
    int unread = 0;
    int headerImage = -1;
  };
  Group& group(ContactGroup g) { return groups_[static_cast<size_t>(g)]; }
  const Group& group(ContactGroup g) const { return groups_[static_cast<size_t>(g)]; }
  static bool HasHeaderCount(ContactGroup g) { return g != ContactGroup::BlackList; }
  static bool HasQueued(std::int32_t number);
  void SortNow(ContactGroup g);

  std::array<Group, kGroups> groups_;
  std::set<std::int32_t> flashing_;
  ContactView* view_ = nullptr;
  std::int32_t account_ = 0;  // the account the groups were built for; 0 none yet
};
