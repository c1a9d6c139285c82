#pragma once
// What the session asks of the contact groups (Role<ContactLists>): building the friends and
// the black list of the logged-in account from its tables, showing every contact offline
// when the session ends, the contact bar's fonts, and which group a caller is in.
#include "client/roles/contactlists.h"

class ContactModel;
class ContactStore;

class ContactLoader : public ContactLists {
 public:
  ContactLoader(ContactModel& model, ContactStore& store) : model_(model), store_(store) {}

  // The groups of the account in use. Groups built for another account are emptied first;
  // contacts already in a group are kept as they are.
  void Load() override;
  void MarkAllOffline() override;
  void SetBarCharset(std::uint8_t charset) override;
  void ShowIn(ContactView* view) override;
  bool BlackListed(std::int32_t number) override;
  bool IsFriend(std::int32_t number) override;

 private:
  ContactModel& model_;
  ContactStore& store_;
};
