#pragma once
// The windows the contact frames open (Role<ContactWindows>); until the windows are built
// the defaults show nothing.
#include <cstdint>

class UserRecord;

class ContactWindows {
 public:
  virtual ~ContactWindows() = default;
  // The contact asks to be asked first: the authorisation-request window for the number
  // (TTntForm6), shown when one is open for it, else made (no owner), given the number and
  // shown with its editor focused.
  virtual void ShowAuthRequestWindow(std::int32_t number) {}
  // A profile arrived: the profile viewer for the number (TTntForm17), made when none is open
  // for it, filled from the record (ShowUserRecord) and shown.
  virtual void ShowProfile(std::int32_t number, const UserRecord& record) {}
};
