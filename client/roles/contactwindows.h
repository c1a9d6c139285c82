#pragma once
// The profile viewers, one per contact (Role<ContactWindows>): the contact commands open them
// and note the profiles they ask for, the contact frames show the profiles that arrive. Until
// the viewers are installed the defaults show nothing. The authorisation-request writer the
// frames open is the system-message windows' (Role<SystemMessageWindows>,
// systemmessagewindows.h).
#include <cstdint>

class UserRecord;

class ContactWindows {
 public:
  virtual ~ContactWindows() = default;
  // A profile arrived: the profile viewer for the number (TTntForm17), made when none is open
  // for it, filled from the record (ShowUserRecord) and shown.
  virtual void ShowProfile(std::int32_t number, const UserRecord& record) {}
  // The viewer of the contact: a new one is filled from the stored record when there is one,
  // else the record is asked for; an open viewer is shown unchanged.
  virtual void ShowContactProfile(std::int32_t number) {}
  // A profile request for the number went out: its reply opens a viewer.
  virtual void ExpectProfile(std::int32_t number) {}
};
