/*
 * Keeps, for each group, a map of contacts keyed by user number plus a separate display order, and
 * mirrors every change onto a ContactView. While no view is set, a default-constructed fallback
 * view receives those calls. Each group also holds an unread count and a header image, and the
 * model keeps one set of flashing buttons shared by all groups. Edits that touch the sort key mark
 * the number in the order, and SortContactGroup later reorders it, once per frame batch while a
 * batch is active. Queue counts come from Role<PendingMessages>. UseAccount empties everything
 * only when a different account follows one already in use.
 */
#include "client/contacts/contactmodel.h"

#include <algorithm>

#include "client/frames/framebatch.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/store/userrecord.h"

namespace {

ContactSortKey KeyOf(const ContactEntry& e) {
  return ContactSortKey::Of(e.hasQueued, e.contact.online, e.contact.hasProfile, e.contact.caption);
}

}  // namespace

// Negates ContactSortKey::Compare, so a pair that it ranks as 1 gives -1 here and the order is
// reversed.
int CompareContactButtons(const ContactEntry& a, const ContactEntry& b) {
  return -ContactSortKey::Compare(KeyOf(a), KeyOf(b));
}

// Replays the whole state onto the new view: every button in order, the unread counts, the header
// images that are set (-1 means none), the full order, and then the flashing buttons. A null view
// only unsets the current one.
void ContactModel::SetView(ContactView* view) {
  view_ = view;
  if (!view) return;
  for (ContactGroup g : kAllGroups) {
    const Group& gr = group(g);
    for (std::int32_t number : gr.order.Numbers())
      view->ContactAdded(g, gr.entries.at(number).contact);
    view->UnreadCountChanged(g, gr.unread);
    if (gr.headerImage >= 0) view->HeaderImageChanged(g, gr.headerImage);
    const auto& order = gr.order.Numbers();
    // The whole order is passed as the range; for an empty group that is 0 to -1.
    view->GroupOrdered(g, order, 0, static_cast<int>(order.size()) - 1);
  }
  for (std::int32_t number : flashing_) view->FlashingChanged(number, true);
}

ContactView& ContactModel::View() const {
  static ContactView none;
  return view_ ? *view_ : none;
}

bool ContactModel::HasQueued(std::int32_t number) {
  return Role<PendingMessages>::Get().QueuedCount(number) > 0;
}

Contact ContactModel::NumberContact(std::int32_t number) {
  Contact c;
  c.number = number;
  c.caption = QString::number(number);
  c.list = PortraitList::Offline;
  c.asksRecord = true;
  return c;
}

// Without a record this is the same as NumberContact: the number as caption, plus a request for
// the record.
Contact ContactModel::StoredContact(std::int32_t number, const std::optional<UserRecord>& record) {
  if (!record) return NumberContact(number);
  Contact c;
  c.number = number;
  c.caption = record->nickname();
  c.imageIndex = record->portrait();
  c.list = PortraitList::Offline;
  c.hasProfile = true;
  return c;
}

Contact ContactModel::StrangerContact(std::int32_t number, int imageIndex) {
  Contact c;
  c.number = number;
  c.caption = QString::number(number);
  c.imageIndex = imageIndex;
  c.list = PortraitList::Online;
  c.online = true;
  return c;
}

Contact ContactModel::AddedFriend(std::int32_t number, const std::optional<UserRecord>& record,
                                  std::uint8_t contactStatus) {
  Contact c;
  c.number = number;
  if (record) {
    c.caption = record->nickname();
    c.imageIndex = record->portrait();
    c.hasProfile = true;
  } else {
    // The record did not come through: the button asks for it, as one from a list does.
    c.caption = QString::number(number);
    c.asksRecord = true;
  }
  ApplyContactStatus(c, contactStatus);
  return c;
}

// Statuses 0 and 2 mean offline, 1 online and 3 away; any other value leaves the contact as it
// was.
void ContactModel::ApplyContactStatus(Contact& c, std::uint8_t contactStatus) {
  switch (contactStatus) {
    case 0:
    case 2:
      c.online = false;
      c.list = PortraitList::Offline;
      return;
    case 1:
      c.online = true;
      c.list = PortraitList::Online;
      return;
    case 3:
      c.online = true;
      c.list = PortraitList::Away;
      return;
    default:
      return;
  }
}

const ContactEntry* ContactModel::Find(ContactGroup g, std::int32_t number) const {
  const auto& entries = group(g).entries;
  const auto it = entries.find(number);
  return it == entries.end() ? nullptr : &it->second;
}

std::optional<ContactGroup> ContactModel::GroupOf(std::int32_t number) const {
  // The first group that holds the number wins, searched in the order Friends, BlackList,
  // Strangers.
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::BlackList, ContactGroup::Strangers})
    if (Contains(g, number)) return g;
  return std::nullopt;
}

bool ContactModel::Add(ContactGroup g, const Contact& c) {
  Group& gr = group(g);
  // A duplicate number leaves the existing entry untouched and makes no view call. hasQueued is
  // read once, here, from the pending queue.
  const auto [it, added] = gr.entries.try_emplace(c.number, ContactEntry{c, HasQueued(c.number)});
  if (!added) return false;
  gr.order.Append(c.number);
  View().ContactAdded(g, it->second.contact);
  return true;
}

// Returns -1 when the number is absent, otherwise the queued count read before any drop. Only
// groups with a header count adjust their unread count and their flashing button.
int ContactModel::Remove(ContactGroup g, std::int32_t number, QueuedMessages messages) {
  Group& gr = group(g);
  const auto it = gr.entries.find(number);
  if (it == gr.entries.end()) return -1;
  const int queued = Role<PendingMessages>::Get().QueuedCount(number);
  if (HasHeaderCount(g)) {
    ChangeUnreadCount(g, -queued);
    RemoveFlashingButton(number);
  }
  gr.entries.erase(it);
  gr.order.Erase(number);
  View().ContactRemoved(g, number);
  if (messages == QueuedMessages::Drop) DropQueuedMessages(number);
  return queued;
}

// Puts back the count returned by a Remove that kept the messages, for a contact moving into a
// group with a header count.
void ContactModel::CarryQueued(ContactGroup g, std::int32_t number, int queued) {
  if (queued <= 0 || !HasHeaderCount(g)) return;
  ChangeUnreadCount(g, queued);
  AddFlashing(number);
}

bool ContactModel::Change(ContactGroup g, std::int32_t number,
                          const std::function<void(Contact&)>& edit) {
  Group& gr = group(g);
  const auto it = gr.entries.find(number);
  if (it == gr.entries.end()) return false;
  Contact& c = it->second.contact;
  const Contact before = c;
  edit(c);
  // Restores the number, so an edit cannot make the contact disagree with its map key.
  c.number = number;
  // Only fields of the sort key mark the order. Going from Online to Away keeps online true and
  // changes only the list, so the view is told but nothing is reordered.
  if (c.online != before.online || c.hasProfile != before.hasProfile || c.caption != before.caption)
    gr.order.Changed(number);
  if (!(c == before)) View().ContactChanged(g, c);
  return true;
}

bool ContactModel::SetPresence(ContactGroup g, std::int32_t number, bool online,
                               PortraitList list) {
  return Change(g, number, [online, list](Contact& c) {
    c.online = online;
    c.list = list;
  });
}

bool ContactModel::RaiseStrangerTag(std::int32_t number) {
  return Change(ContactGroup::Strangers, number, [](Contact& c) { ++c.tag; });
}

bool ContactModel::AddMessageStranger(std::int32_t number, std::uint8_t portrait) {
  // A number already in any group is left alone and gives false.
  if (GroupOf(number)) return false;
  Add(ContactGroup::Strangers, StrangerContact(number, portrait));
  SortContactGroup(ContactGroup::Strangers);
  return true;
}

void ContactModel::MarkAllContactsOffline() {
  const ContactGroup both[] = {ContactGroup::Friends, ContactGroup::Strangers};
  for (ContactGroup g : both) AutoSortOff(g);
  for (ContactGroup g : both) {
    // The numbers first: a change must not run while the map is being walked.
    std::vector<std::int32_t> numbers;
    for (const auto& [n, e] : group(g).entries) numbers.push_back(n);
    for (std::int32_t n : numbers) SetPresence(g, n, false, PortraitList::Offline);
  }
  for (ContactGroup g : both) SortContactGroup(g);
}

void ContactModel::SortContactGroup(ContactGroup g) {
  // Within a batch of frames the group is sorted once, when the batch ends.
  if (FrameBatch::Active()) {
    // The key holds the model's address and the group, so repeated requests in one batch collapse
    // into one sort per model and group.
    FrameBatch::Once(QStringLiteral("sort %1 %2").arg(reinterpret_cast<quintptr>(this)).arg(int(g)),
                     [this, g] { SortNow(g); });
    return;
  }
  SortNow(g);
}

void ContactModel::SortNow(ContactGroup g) {
  Group& gr = group(g);
  const ContactOrder::Range r =
      gr.order.Sort([&gr](std::int32_t n) { return KeyOf(gr.entries.at(n)); });
  // The view receives the full order together with the range that Sort returned.
  View().GroupOrdered(g, gr.order.Numbers(), r.first, r.last);
}

void ContactModel::ChangeUnreadCount(ContactGroup g, int delta) {
  Group& gr = group(g);
  // The count is clamped at zero: unread 2 with delta -5 gives 0. An unchanged count makes no view
  // call.
  const int count = std::max(0, gr.unread + delta);
  if (count == gr.unread) return;
  gr.unread = count;
  View().UnreadCountChanged(g, count);
}

void ContactModel::SetHeaderImage(ContactGroup g, int imageIndex) {
  Group& gr = group(g);
  if (gr.headerImage == imageIndex) return;
  gr.headerImage = imageIndex;
  View().HeaderImageChanged(g, imageIndex);
}

void ContactModel::AddFlashing(std::int32_t number) {
  // The view hears only about a number that was not already flashing.
  if (flashing_.insert(number).second) View().FlashingChanged(number, true);
}

void ContactModel::RemoveFlashingButton(std::int32_t number) {
  if (flashing_.erase(number)) View().FlashingChanged(number, false);
}

void ContactModel::DropQueuedMessages(std::int32_t number) {
  Role<PendingMessages>::Get().DropQueued(number);
  MessagesChanged(number);
}

// Reads the queue state again and updates every group whose entry disagrees with it; each such
// group is marked and sorted.
void ContactModel::MessagesChanged(std::int32_t number) {
  const bool queued = HasQueued(number);
  for (ContactGroup g : kAllGroups) {
    Group& gr = group(g);
    const auto it = gr.entries.find(number);
    if (it == gr.entries.end() || it->second.hasQueued == queued) continue;
    it->second.hasQueued = queued;
    gr.order.Changed(number);
    SortContactGroup(g);
  }
}

bool ContactModel::UseAccount(std::int32_t own) {
  // For example, going from account 0 to 5 keeps everything, while going from 5 to 7 clears it.
  // True is returned only when the model was cleared.
  const bool other = account_ != 0 && account_ != own;
  if (other) Clear();
  account_ = own;
  return other;
}

void ContactModel::Clear() {
  for (ContactGroup g : kAllGroups) {
    // From the last button on, so that no button moves up for another's removal.
    const std::vector<std::int32_t> numbers = group(g).order.Numbers();
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n) Remove(g, *n, QueuedMessages::Drop);
    // Zeroes any unread count that the removals left behind.
    ChangeUnreadCount(g, -UnreadCount(g));
    SetHeaderImage(g, -1);
  }
  // Iterates over a copy, because RemoveFlashingButton erases from the set. This catches flashing
  // numbers that stand in no group.
  for (std::int32_t n : std::vector<std::int32_t>(flashing_.begin(), flashing_.end()))
    RemoveFlashingButton(n);
}

void ContactModel::Reset() {
  // A fresh start has no queue left to drop from: only the model and its view go back.
  for (ContactGroup g : kAllGroups) {
    Group& gr = group(g);
    const std::vector<std::int32_t> numbers = gr.order.Numbers();
    gr.entries.clear();
    gr.order.Clear();
    // The view is told of each removal from the last button to the first, and the pending queues
    // are not touched.
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n) View().ContactRemoved(g, *n);
    ChangeUnreadCount(g, -gr.unread);
    SetHeaderImage(g, -1);
  }
  for (std::int32_t n : std::vector<std::int32_t>(flashing_.begin(), flashing_.end()))
    RemoveFlashingButton(n);
  // With no account in use, the next UseAccount does not clear the model.
  account_ = 0;
}
