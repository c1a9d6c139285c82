/*
 * Carries out the contact menu's commands and the moves between groups. It sends and asks through
 * outlets, which Complete fills with defaults for any left empty. current_ is the contact the menu
 * items act on, set by SetCurrent from the button events or by SetCurrentContact. Commands that
 * reach the server first check the session and otherwise show the not-logged-in line. Moves that
 * need a question ask it and then send an add request; the model itself is not changed here,
 * except by N29Click's local removal.
 */
#include "client/contacts/contactcommandset.h"

#include "client/contacts/addrequests.h"
#include "client/contacts/contactmodel.h"
#include "client/l10n/language.h"
#include "client/roles/callcontrol.h"
#include "client/roles/contactwindows.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "platform/util/bytes.h"

void CommandOutlets::Complete() {
  // Each missing outlet gets its default, so the rest of the class calls them without checking.
  if (!send) send = [](std::uint8_t code, const QByteArray& body) { return SendFrame(code, body); };
  if (!ask)
    ask = [](const QString& text, const QString& title, int countdown) {
      return AskYesNo(nullptr, text, title, countdown);
    };
  if (!notice) notice = [](int line) { ShowNoticeLine(line); };
}

MoveStep MoveStepFor(ContactGroup from, ContactGroup to) {
  using G = ContactGroup;
  // Worked cases: Strangers to Friends gives a friend request with no question, and Friends to
  // Strangers asks kToStrangersLine. BlackList to Strangers goes without a question, any other
  // group to BlackList asks kToBlackListLine, and the same group gives a default step.
  if (from == to) return {};
  switch (to) {
    case G::Friends:
      return {0, AddRequest::Friend};
    case G::Strangers:
      // Leaving the friends is asked first; a black-listed contact goes at once.
      return {from == G::Friends ? ContactCommandSet::kToStrangersLine : 0, AddRequest::Stranger};
    case G::BlackList:
      break;
  }
  return {ContactCommandSet::kToBlackListLine, AddRequest::BlackList};
}

ContactCommandSet::ContactCommandSet(ContactModel& model, AddRequests& requests,
                                     CommandOutlets outlets)
    : model_(model), requests_(requests), outlets_(std::move(outlets)) {
  outlets_.Complete();
}

bool ContactCommandSet::SessionOrNotice() {
  if (Session.state.load() == SessionLoggedIn) return true;
  outlets_.notice(kNotLoggedInLine);
  return false;
}

void ContactCommandSet::SetCurrentContact(std::int32_t number) {
  CurrentContact c;
  c.number = number;
  // The caption defaults to the number and the image to 0 when no group holds it; otherwise the
  // first group in kAllGroups order that holds the number supplies both.
  c.caption = QString::number(number);
  for (ContactGroup g : ContactModel::kAllGroups)
    if (const ContactEntry* e = model_.Find(g, number)) {
      c.caption = e->contact.caption;
      c.imageIndex = e->contact.imageIndex;
      break;
    }
  current_ = c;
}

ContactWindows& ContactCommandSet::Profiles() const {
  // profiles_, when set, takes the place of the role's windows.
  return profiles_ ? *profiles_ : Role<ContactWindows>::Get();
}

void ContactCommandSet::ShowContactProfile() {
  Profiles().ShowContactProfile(current_.number);
}

void ContactCommandSet::RequestProfile(std::int32_t number) {
  if (!SessionOrNotice()) return;
  // The profile windows are told to expect this number before the frame goes out.
  Profiles().ExpectProfile(number);
  util::ByteWriter w;
  // The body is only the number, written as one 32-bit integer.
  w.i32(number);
  outlets_.send(FrameProfile, w.data());
}

bool ContactCommandSet::Confirm(int line, std::int32_t number) {
  const QString title = MessageLine(0) + QStringLiteral(":") + QString::number(number);
  // Only an answer equal to kYes confirms; every other result counts as no.
  return outlets_.ask(MessageLine(line), title, kQuestionCountdown) == kYes;
}

void ContactCommandSet::Request(AddRequest r, std::int32_t number) {
  switch (r) {
    case AddRequest::Friend:
      requests_.RequestAddFriend(number);
      break;
    case AddRequest::Stranger:
      requests_.RequestAddStranger(number);
      break;
    case AddRequest::BlackList:
      requests_.RequestAddBlacklist(number);
      break;
    case AddRequest::None:
      break;
  }
}

void ContactCommandSet::MoveContact(std::int32_t number, ContactGroup from, ContactGroup to) {
  if (!SessionOrNotice()) return;
  const MoveStep step = MoveStepFor(from, to);
  if (step.request == AddRequest::None) return;
  // A question line of 0 means the request goes without asking.
  if (step.questionLine != 0 && !Confirm(step.questionLine, number)) return;
  Request(step.request, number);
}

void ContactCommandSet::OpenConversation(std::int32_t number, const QString& caption,
                                         int imageIndex) {
  // If the number has queued messages, they are shown instead of opening a chat window.
  if (Role<PendingMessages>::Get().QueuedCount(number) > 0)
    Role<MessageWindows>::Get().ShowQueuedMessage(number);
  else
    Role<MessageWindows>::Get().OpenChatWindow(number, caption, imageIndex);
}

void ContactCommandSet::N31Click() {
  OpenConversation(current_.number, current_.caption, current_.imageIndex);
}

void ContactCommandSet::N36Click() {
  Role<MessageWindows>::Get().OpenChatHistory(current_.number);
}

void ContactCommandSet::N32Click() {
  Role<CallControl>::Get().StartVideoCall(current_.number, current_.caption);
}

void ContactCommandSet::N42Click() {
  if (!SessionOrNotice()) return;
  // A contact already among the friends gets no request.
  if (!model_.Contains(ContactGroup::Friends, current_.number))
    requests_.RequestAddFriend(current_.number);
}

void ContactCommandSet::N43Click() {
  if (!SessionOrNotice()) return;
  // The number is taken now: the current contact may change while the question waits.
  const std::int32_t number = current_.number;
  // An existing stranger needs nothing, a friend is asked first, and any other contact goes
  // without a question.
  if (model_.Contains(ContactGroup::Strangers, number)) return;
  if (model_.Contains(ContactGroup::Friends, number) && !Confirm(kToStrangersLine, number)) return;
  requests_.RequestAddStranger(number);
}

void ContactCommandSet::N44Click() {
  if (!SessionOrNotice()) return;
  const std::int32_t number = current_.number;
  // A contact already black-listed gets nothing; any other contact is asked first.
  if (model_.Contains(ContactGroup::BlackList, number)) return;
  if (!Confirm(kToBlackListLine, number)) return;
  requests_.RequestAddBlacklist(number);
}

void ContactCommandSet::N29Click(std::optional<ContactGroup> open) {
  if (!SessionOrNotice()) return;
  // open is the group currently open; with none open nothing happens, and outside Strangers the
  // command becomes the move to strangers.
  if (!open) return;
  if (*open != ContactGroup::Strangers) {
    N43Click();
    return;
  }
  const std::int32_t number = current_.number;
  if (!model_.Contains(ContactGroup::Strangers, number)) return;
  // Only the button goes: no frame, and the stranger's row stays for its history. Its
  // unread messages go with it, off the header's count.
  model_.Remove(ContactGroup::Strangers, number, QueuedMessages::Drop);
  // The strangers group is sorted again once the button has gone.
  model_.SortContactGroup(ContactGroup::Strangers);
}
