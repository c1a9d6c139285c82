#pragma once
// What the contact model offers the other features (Role<ContactLists>). The defaults do
// nothing until the contact feature is installed.
#include <cstdint>

class ContactView;

class ContactLists {
 public:
  virtual ~ContactLists() = default;
  // The friend and black-list groups of the logged-in account, built from the tables.
  virtual void Load() {}
  // Every contact button offline and the groups sorted again (the session ended).
  virtual void MarkAllOffline() {}
  // Where the groups are shown (the main window's contact bar); nullptr when it goes.
  virtual void ShowIn(ContactView* view) {}
  // The header and highlight fonts of the contact bar for a language's character set.
  virtual void SetBarCharset(std::uint8_t charset) {}
  // Whether `number` is on the black list, or among the friends (the server's call frames ask
  // of a caller).
  virtual bool BlackListed(std::int32_t number) { return false; }
  virtual bool IsFriend(std::int32_t number) { return false; }
};
