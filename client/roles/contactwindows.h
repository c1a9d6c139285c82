#pragma once
// The window the contact frames open for a profile (Role<ContactWindows>); until the viewers
// are installed the default shows nothing. The authorisation-request writer they open is the
// system-message windows' (Role<SystemMessageWindows>, systemmessagewindows.h).
#include <cstdint>

class UserRecord;

class ContactWindows {
 public:
  virtual ~ContactWindows() = default;
  // A profile arrived: the profile viewer for the number (TTntForm17), made when none is open
  // for it, filled from the record (ShowUserRecord) and shown.
  virtual void ShowProfile(std::int32_t number, const UserRecord& record) {}
};
