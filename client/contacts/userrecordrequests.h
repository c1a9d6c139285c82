#pragma once
// The queue of contacts whose user record is still to be asked for (Role<UserRecordRequests>):
// the first paint of a contact button without a stored record adds its number; the main
// window's once-a-second housekeeping sends the numbers to the server in batches. Until the
// main window's feature is installed nothing is queued.
#include <cstdint>

class UserRecordRequests {
 public:
  virtual ~UserRecordRequests() = default;
  virtual void Ask(std::int32_t number) {}
  // Numbers queued and not yet sent.
  virtual int Pending() const { return 0; }
};
