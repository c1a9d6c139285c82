#pragma once
// The contact-list commands (Role<ContactCommands>, Role<ContactSelection>): the current and
// the clicked contact, the moves between groups with their questions, the profile request,
// the conversation of a contact and the commands of the contact and button menus.
//
// Every command works from a user number and looks the contact up in the groups when it
// runs, so a contact that a frame removed meanwhile is simply not found: nothing holds a
// button across a question box, whose nested event loop lets frames arrive.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "client/contacts/contactcommands.h"
#include "client/contacts/contactselection.h"
#include "client/contacts/contactview.h"

class AddRequests;
class ContactModel;
class ContactWindows;

// What the commands need from outside, so that tests hand in fakes: by default the server
// connection, the question box and the notice window.
struct CommandOutlets {
  std::function<bool(std::uint8_t code, const QByteArray& body)> send;
  // The question (text, title, countdown in ticks); 6 is yes.
  std::function<int(const QString& text, const QString& title, int countdown)> ask;
  std::function<void(int line)> notice;
  // Fills what is not given with the defaults.
  void Complete();
};

// What a move between two groups asks and requests.
enum class AddRequest { None, Friend, Stranger, BlackList };
struct MoveStep {
  int questionLine = 0;  // 0: no question
  AddRequest request = AddRequest::None;
};
// The rule for a move from one group to another (no step for a move within a group).
MoveStep MoveStepFor(ContactGroup from, ContactGroup to);

class ContactCommandSet : public ContactCommands, public ContactSelection {
 public:
  static constexpr int kNotLoggedInLine = 95;
  static constexpr int kToStrangersLine = 63;
  static constexpr int kToBlackListLine = 64;
  static constexpr int kQuestionCountdown = 54;  // 5.4 s, then no
  static constexpr int kYes = 6;

  ContactCommandSet(ContactModel& model, AddRequests& requests, CommandOutlets outlets = {});

  // The profile windows, which ShowContactProfile opens and whose requests are noted; until
  // one is set, those of Role<ContactWindows>.
  void SetProfileWindows(ContactWindows* windows) { profiles_ = windows; }

  CurrentContact Current() const override { return current_; }
  void SetCurrentContact(std::int32_t number) override;
  void SetCurrent(const CurrentContact& c) { current_ = c; }
  void ShowContactProfile() override;
  void RequestProfile(std::int32_t number) override;
  void MoveContact(std::int32_t number, ContactGroup from, ContactGroup to) override;

  std::int32_t ClickedContact() const override { return clicked_; }
  void SetClickedContact(std::int32_t number) { clicked_ = number; }

  // The contact's conversation: its oldest unread message when it has any, else its send
  // window.
  static void OpenConversation(std::int32_t number, const QString& caption, int imageIndex);

  // The contact menu, on the current contact (N31, N36, N42, N43, N44).
  void N31Click();
  // The current contact's chat history in the message manager.
  void N36Click();
  // A video call to the current contact.
  void N32Click();
  void N42Click();
  void N43Click();
  void N44Click();
  // "Delete from group" of the button menu, with `open` the group the bar shows.
  void N29Click(std::optional<ContactGroup> open);

  // The question of `line` about the number; true for yes.
  bool Confirm(int line, std::int32_t number);

 private:
  // Whether the session is logged in; when not, message line 95 says so.
  bool SessionOrNotice();
  void Request(AddRequest r, std::int32_t number);
  ContactWindows& Profiles() const;

  ContactModel& model_;
  AddRequests& requests_;
  CommandOutlets outlets_;
  ContactWindows* profiles_ = nullptr;
  CurrentContact current_;
  std::int32_t clicked_ = 0;
};
