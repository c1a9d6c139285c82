#pragma once
// The server's frames about contacts: presence, the full friend and black lists, records and
// profiles, and the moves to the strangers, to the black list and out of the friends.
//
// Every handler reads its body through a bounds-checked reader and drops, with a trace line,
// a body shorter than its fixed part. A record is used only when its stream inflates to the
// whole record; one that does not changes neither the buttons nor the rows.
#include <cstdint>

#include "client/contacts/contactview.h"
#include "client/seam/serverframe.h"

class ContactModel;
class ContactMoves;
class ContactStore;
class FrameTable;
class UserRecord;

// The profile last received (the profile commands read it); blank-based, its user number
// the one the frame named.
UserRecord& ReceivedProfile();

class ContactFrames {
 public:
  ContactFrames(ContactModel& model, ContactStore& store, ContactMoves& moves)
      : model_(model), store_(store), moves_(moves) {}

  // Puts the handlers into `table`, routed to this object.
  void Install(FrameTable& table);
  // Routes one of these frames by its code; other codes do nothing.
  void Dispatch(const FrameView& f);

  void OnlineAlert(const FrameView& f);
  void Online(const FrameView& f);
  void Away(const FrameView& f);
  void Offline(const FrameView& f);
  void FriendList(const FrameView& f);
  void BlackList(const FrameView& f);
  void ToStrangers(const FrameView& f);
  void ToBlackList(const FrameView& f);
  void FriendRemoved(const FrameView& f);
  void UserInfo(const FrameView& f);
  void Profile(const FrameView& f);

 private:
  // Each number of the body that is a friend shows the presence; friends and strangers are
  // sorted again.
  void Presence(const FrameView& f, bool online, PortraitList list);
  // The full list of the group: the buttons and rows of the numbers listed, no others.
  void FullList(const FrameView& f, ContactGroup g);
  // A new record for a contact of the group: its button and stored row.
  void TakeRecord(ContactGroup g, const UserRecord& record);

  ContactModel& model_;
  ContactStore& store_;
  ContactMoves& moves_;
};
