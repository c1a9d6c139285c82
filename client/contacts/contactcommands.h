#pragma once
// What the contact-list commands offer the other windows (Role<ContactCommands>): the
// current contact that the contact menus act on, the profile viewer and the moves between
// groups. Until the contact commands are installed the defaults do nothing.
#include <cstdint>

#include <QString>

#include "client/contacts/contactview.h"

struct CurrentContact {
  std::int32_t number = 0;
  QString caption;
  int imageIndex = 0;
};

class ContactCommands {
 public:
  virtual ~ContactCommands() = default;
  virtual CurrentContact Current() const { return {}; }
  // A portrait double-click in a per-contact window or a search result: the number becomes
  // the current contact (its caption and portrait from its button when it has one).
  virtual void SetCurrentContact(std::int32_t number) {}
  // The profile viewer of the current contact (TTntForm17): made and filled from the stored
  // record, or asked of the server; an open viewer is shown unchanged.
  virtual void ShowContactProfile() {}
  // FrameProfile for the number; line 95 and nothing sent when not logged in.
  virtual void RequestProfile(std::int32_t number) {}
  // Moves the contact between groups after the question where one is due; the move itself
  // happens on the server's echo.
  virtual void MoveContact(std::int32_t number, ContactGroup from, ContactGroup to) {}
};
