#include "client/contacts/contactmoves.h"

#include "client/contacts/contactstore.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/store/userrecord.h"

namespace {

// What a move does where it finds the contact.
enum class Found : std::uint8_t {
  Ignore,      // that group is not looked at
  RemoveDrop,  // out of it, its queued messages dropped
  RemoveKeep,  // out of it, its queued messages kept for the new group
  Stop,        // already there: the move ends
};

struct MoveRule {
  Found found[ContactModel::kGroups];  // by ContactGroup: friends, strangers, black list
  bool hasTarget;
  ContactGroup target;
  bool carryQueued;  // the new group's header counts the kept messages
  bool sortLeft;     // the groups left are sorted
};

using F = Found;
constexpr MoveRule kRules[] = {
    // FriendRemoved
    {{F::RemoveDrop, F::Ignore, F::Ignore}, false, ContactGroup::Friends, false, false},
    // ToStrangers
    {{F::RemoveKeep, F::Stop, F::RemoveKeep}, true, ContactGroup::Strangers, true, true},
    // ToBlackList
    {{F::RemoveDrop, F::RemoveDrop, F::Stop}, true, ContactGroup::BlackList, false, true},
    // AddFriend
    {{F::Stop, F::RemoveKeep, F::RemoveKeep}, true, ContactGroup::Friends, true, true},
    // AuthAccepted: a stranger or a black-listed contact leaves its group as with an added
    // friend, so that the number never stands in two groups
    {{F::Stop, F::RemoveKeep, F::RemoveKeep}, true, ContactGroup::Friends, true, true},
};

const MoveRule& RuleOf(ContactMove m) {
  return kRules[static_cast<int>(m)];
}

std::optional<ContactStore::Stamp> StampOf(ContactGroup g) {
  switch (g) {
    case ContactGroup::Friends:
      return ContactStore::Stamp::Friend;
    case ContactGroup::BlackList:
      return ContactStore::Stamp::Black;
    case ContactGroup::Strangers:
      break;
  }
  return std::nullopt;  // the stranger table keeps its rows and has no stamp
}

}  // namespace

int ContactMoves::RemoveFrom(ContactGroup g, std::int32_t number, QueuedMessages messages) {
  const int queued = model_.Remove(g, number, messages);
  if (queued < 0) return queued;
  if (const auto stamp = StampOf(g)) {
    const std::int32_t own = OwnUserNumber();
    if (store_.Delete(g, own, number)) store_.BumpStamp(own, *stamp);
  }
  return queued;
}

bool ContactMoves::Run(ContactMove move, std::int32_t number,
                       const std::optional<UserRecord>& record, std::uint8_t contactStatus) {
  const MoveRule& rule = RuleOf(move);
  // The portrait the contact had in a group it leaves goes with it to the strangers.
  int imageIndex = 0;
  for (ContactGroup g : ContactModel::kAllGroups) {
    const Found what = rule.found[static_cast<int>(g)];
    if (what != Found::RemoveDrop && what != Found::RemoveKeep) continue;
    const ContactEntry* e = model_.Find(g, number);
    if (!e) continue;
    imageIndex = e->contact.imageIndex;
    RemoveFrom(g, number, what == Found::RemoveDrop ? QueuedMessages::Drop : QueuedMessages::Keep);
    if (rule.sortLeft) model_.SortContactGroup(g);
  }
  for (ContactGroup g : ContactModel::kAllGroups)
    if (rule.found[static_cast<int>(g)] == Found::Stop && model_.Contains(g, number)) return false;
  if (!rule.hasTarget) return false;
  MakeButton(move, number, imageIndex, record, contactStatus);
  return true;
}

void ContactMoves::MakeButton(ContactMove move, std::int32_t number, int imageIndex,
                              const std::optional<UserRecord>& record, std::uint8_t contactStatus) {
  const MoveRule& rule = RuleOf(move);
  const ContactGroup target = rule.target;
  const std::int32_t own = OwnUserNumber();
  Contact c;
  switch (move) {
    case ContactMove::ToStrangers:
      store_.EnsureStrangerRow(own, number);
      c = ContactModel::StrangerContact(number, imageIndex);
      break;
    case ContactMove::AddFriend:
      c = ContactModel::AddedFriend(number, record, contactStatus);
      break;
    default:
      c = ContactModel::NumberContact(number);
      break;
  }
  model_.Add(target, c);
  if (rule.carryQueued)
    model_.CarryQueued(target, number, Role<PendingMessages>::Get().QueuedCount(number));
  if (const auto stamp = StampOf(target)) {
    store_.BumpStamp(own, *stamp);
    store_.Upsert(target, own, number, record ? &*record : nullptr);
  }
  model_.SortContactGroup(target);
}

bool ContactMoves::AddStrangerForMessage(std::int32_t number, std::uint8_t portrait) {
  if (model_.GroupOf(number)) return false;
  store_.EnsureStrangerRow(OwnUserNumber(), number);
  return model_.AddMessageStranger(number, portrait);
}
