#pragma once
// The profile viewers, one per contact (Role<ContactWindows>, for the contact commands and
// the profiles the server sends): opened from the contact menus on the stored record of a
// friend or a black-listed contact, or on the record the server sends when asked.
//
// A profile from the server is shown only when it was asked for, or when a viewer for its
// number is open: a reply the user never asked for opens no window.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "client/roles/contactwindows.h"

class ContactModel;
class ContactStore;
class TTntForm17;

class ProfileWindows : public ContactWindows {
 public:
  using Request = std::function<void(std::int32_t number)>;

  // `request` asks the server for a profile (the contact commands' RequestProfile).
  ProfileWindows(const ContactModel& model, ContactStore& store, Request request);
  ~ProfileWindows() override;

  // The viewer of the contact: a new one is filled from the stored record when there is
  // one, else the record is asked for (strangers always); an open viewer is shown unchanged.
  void ShowContactProfile(std::int32_t number) override;
  // A profile request for the number went out.
  void ExpectProfile(std::int32_t number) override { expected_.insert(number); }
  bool Expects(std::int32_t number) const { return expected_.count(number) != 0; }

  void ShowProfile(std::int32_t number, const UserRecord& record) override;

  // A stored record as the viewer shows it: a blob shorter than a whole record fills only
  // its length, over the blank record.
  static UserRecord StoredRecord(const QByteArray& blob);
  // The open viewer of the number, or null.
  TTntForm17* Viewer(std::int32_t number) const;
  // Every viewer closed and nothing expected (the client's state back to a fresh start).
  void Clear();

 private:
  TTntForm17* Make(std::int32_t number);
  // The stored record of a friend or black-listed contact into the received-profile
  // record; false when there is none.
  bool LoadStored(std::int32_t number);
  void Fill(TTntForm17* viewer, const UserRecord& record) const;

  const ContactModel& model_;
  ContactStore& store_;
  Request request_;
  std::map<std::int32_t, QPointer<TTntForm17>> viewers_;
  std::set<std::int32_t> expected_;
};
