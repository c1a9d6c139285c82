#pragma once
// Moving a contact between the groups as the server's frames tell: one table says, for each
// kind of move, what happens to the contact in each group it may be in and where it goes.
//
// A move first takes the contact out of the groups it leaves (each then sorted), dropping its
// queued messages or keeping them for the group it goes to; the friend and black-list rows
// go with it, and their stamp advances when a row was deleted. A group the contact is already
// in may stop the move there. Otherwise the contact gets its new button and row, the stamp of
// that list advances, and the group is sorted.
#include <cstdint>
#include <optional>

#include "client/contacts/contactmodel.h"
#include "client/store/userrecord.h"

class ContactStore;

enum class ContactMove {
  FriendRemoved,  // the friend is gone from the list
  ToStrangers,
  ToBlackList,
  AddFriend,     // added at the user's request, or the authorisation was granted
  AuthAccepted,  // an accepted authorisation that adds the contact
};

class ContactMoves {
 public:
  ContactMoves(ContactModel& model, ContactStore& store) : model_(model), store_(store) {}

  // `record` and `contactStatus`: what the frame says of a friend being added. Returns
  // whether the contact got a new button.
  bool Run(ContactMove move, std::int32_t number, const std::optional<UserRecord>& record = {},
           std::uint8_t contactStatus = 0);
  // A message from a sender in no group: the stranger's row and a stranger button.
  bool AddStrangerForMessage(std::int32_t number, std::uint8_t portrait);

 private:
  // Takes the contact out of `g` with its row; the number of its queued messages, -1 when it
  // was not there.
  int RemoveFrom(ContactGroup g, std::int32_t number, QueuedMessages messages);
  void MakeButton(ContactMove move, std::int32_t number, int imageIndex,
                  const std::optional<UserRecord>& record, std::uint8_t contactStatus);

  ContactModel& model_;
  ContactStore& store_;
};
