#pragma once
// Which contact the user last clicked (Role<ContactSelection>): the contact commands keep it;
// until they are installed there is none (0).
#include <cstdint>

class ContactSelection {
 public:
  virtual ~ContactSelection() = default;
  // The number of the contact button last clicked, 0 for none.
  virtual std::int32_t ClickedContact() const { return 0; }
};
