/*
 * Implements the MessageWindows role with two per-contact window registries: send windows
 * (TTntForm14) and message views (TTntForm16), each a function-local static made on first use.
 * Opening a chat reuses the contact's send window or opens and labels a new one. Showing a queued
 * message takes one message from the unread queue into a view, then updates the contact's flashing
 * button, its group's unread count and header image, and the group's sort order. The remaining
 * overrides forward to the message centre and the chat history, or go to the send windows.
 */
#include "client/chat/chatwindows.h"

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/chat/chathistory.h"
#include "client/messages/historylines.h"
#include "client/messages/messagebody.h"
#include "client/chat/messagecentre.h"
#include "client/messages/styledtext.h"
#include "client/ui/notices.h"
#include "platform/richedit/richedit.h"

namespace chatwindows {

// The group whose button the contact has: friends, strangers, black list in this order.
std::optional<ContactGroup> ButtonGroup(std::int32_t number) {
  const ContactModel& model = Contacts();
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::Strangers, ContactGroup::BlackList})
    if (model.Contains(g, number)) return g;
  return std::nullopt;
}

void BringToFront(QWidget* w) {
  w->show();
  w->showNormal();
  w->raise();
  w->activateWindow();
}

}  // namespace chatwindows

PerContactWindows<TTntForm14>& SendWindows() {
  static PerContactWindows<TTntForm14> windows;
  return windows;
}

PerContactWindows<TTntForm16>& ViewWindows() {
  static PerContactWindows<TTntForm16> windows;
  return windows;
}

ChatWindows& MessageWindowsImpl() {
  static ChatWindows windows;
  return windows;
}

void ChatWindows::OpenMessageCentre() {
  ::OpenMessageCentre();
}

void ChatWindows::OpenChatWindow(std::int32_t number, const QString& nickname, int portrait) {
  TTntForm14* w = SendWindows().Find(number);
  // Portrait, number and nickname are set only on a new window; a reused one keeps what it already
  // shows, whatever the arguments say now.
  const bool created = w == nullptr;
  if (created) {
    w = SendWindows().Open(number);
    w->SetPortraitIndex(portrait);
    w->ShowPortrait();
    w->TntStaticText1->setText(QString::number(number));
    w->TntStaticText2->setText(nickname);
  }
  w->ShowCompact();
  w->show();
  w->Editor->setFocus();
  w->Editor->moveCursor(QTextCursor::Start);
  // Face and colour are set only on creation, after showing and focusing; a reused window keeps
  // its current face and colour.
  if (created) {
    w->SetFace(QStringLiteral("Tahoma"));
    w->SetColour(Qt::black);
  }
}

void ChatWindows::ShowQueuedMessage(std::int32_t number) {
  MessageQueue& queue = UnreadMessages();
  // This check lets the Take below dereference its result without testing it.
  if (!queue.Peek(number)) return;
  ContactModel& model = Contacts();
  const std::optional<ContactGroup> group = chatwindows::ButtonGroup(number);
  const ContactEntry* entry = group ? model.Find(*group, number) : nullptr;

  TTntForm16* view = ViewWindows().Open(number);
  view->SetPortraitIndex(entry ? entry->contact.imageIndex : 0);
  view->ShowPortrait();
  view->TntStaticText1->setText(QString::number(number));
  view->TntStaticText2->setText(entry ? entry->contact.caption : QString::number(number));

  std::optional<QueuedMessage> m = queue.Take(number);
  view->TntStaticText3->setText(ShortDateText(m->arrival));
  view->TntStaticText4->setText(LongTimeText(m->arrival));
  ApplyMessageBody(*view->Editor, MessageBody::Read(m->body), true);
  view->ShowCompact();
  view->show();

  // The count is read after the Take. With messages still left, the next button stays enabled;
  // with none left, the contact's button stops flashing.
  if (queue.Count(number) > 0) {
    view->TntButton4->setEnabled(true);
  } else {
    model.RemoveFlashingButton(number);
    view->TntButton4->setEnabled(false);
  }
  // Black-listed senders leave the header counts alone. For the other groups, a count that reaches
  // zero clears the header image with index -1.
  if (group && *group != ContactGroup::BlackList) {
    model.ChangeUnreadCount(*group, -1);
    if (model.UnreadCount(*group) == 0) model.SetHeaderImage(*group, -1);
  }
  chatwindows::BringToFront(view);
  model.MessagesChanged(number);
  // Only friends and strangers are resorted once their messages changed.
  if (group == ContactGroup::Friends || group == ContactGroup::Strangers)
    model.SortContactGroup(*group);
}

void ChatWindows::MoreQueued(std::int32_t number) {
  if (TTntForm16* view = ViewWindows().Find(number)) view->TntButton4->setEnabled(true);
}

void ChatWindows::MessageAcknowledged(std::int32_t number) {
  if (TTntForm14* w = SendWindows().Find(number)) w->Acknowledge();
}

void ChatWindows::OpenChatHistory(std::int32_t number) {
  ::OpenChatHistory(number);
}

void ChatWindows::ConnectionLost() {
  bool waited = false;
  // The call comes before `||`, so every send window is told even after an earlier one returned
  // true.
  for (TTntForm14* w : SendWindows().Windows()) waited = w->ConnectionLost() || waited;
  // One notice for all windows, and only when at least one of them returned true.
  if (waited) ShowNoticeLine(TTntForm14::kSendFailedLine);
}
