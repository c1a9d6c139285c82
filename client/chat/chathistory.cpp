/*
 * Fills the message manager window with one contact's chat history and brings it forward.
 * OpenChatHistory empties the window and sets the own-account node. It then adds the friends, the
 * strangers and the black list in that order, deleting stranger rows from the store as it goes,
 * and collapses all three groups. Next it looks for the contact's node; when one is found, that
 * group is expanded, the node becomes current and its conversation loads. The window is shown
 * before the load, and ClearMessageManager acts only while the window exists.
 */
#include "client/chat/chathistory.h"

#include <QTreeWidget>

#include "client/chat/messagemanager.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/contactstore.h"
#include "client/messages/storedmessages.h"
#include "client/session/session.h"
#include "client/store/appstate.h"

namespace chathistory {

// Shows the window, restores it if minimised, raises it and activates it, so it ends on top with
// the focus.
void BringToFront(QWidget* w) {
  w->show();
  w->update();
  w->showNormal();
  w->raise();
  w->activateWindow();
}

// The strangers with stored messages, each under its number; the other rows of the account
// go. When the messages cannot be counted, every row stays and is listed.
void AddStrangers(TTntForm20& w, std::int32_t own) {
  const ContactModel& model = Contacts();
  ContactStore store;
  // Empty when the message counts cannot be read; `silent` then stays false for every row, so only
  // the group check can drop a row.
  const std::optional<std::map<std::int32_t, int>> sizes = ConversationSizes();
  for (const ContactStore::Row& row : store.Rows(ContactGroup::Strangers, own)) {
    const std::int32_t number = row.contact;
    const bool grouped = model.Contains(ContactGroup::Friends, number) ||
                         model.Contains(ContactGroup::BlackList, number);
    // Example: with sizes {5: 3}, stranger 7 has no entry and its row is deleted, while stranger 5
    // is kept and listed.
    const bool silent = sizes && sizes->find(number) == sizes->end();
    if (grouped || silent) {
      store.Delete(ContactGroup::Strangers, own, number);
      continue;
    }
    w.AddContactNode(ContactGroup::Strangers, number, QString::number(number),
                     TTntForm20::kStrangerPicture);
  }
}

// Adds one node per entry of the group, captioned and pictured from that entry, in the order
// Entries yields.
void AddGroup(TTntForm20& w, ContactGroup g) {
  for (const auto& [number, entry] : Contacts().Entries(g))
    w.AddContactNode(g, number, entry.contact.caption, entry.contact.imageIndex);
}

}  // namespace chathistory

void OpenChatHistory(std::int32_t current) {
  using namespace chathistory;
  TTntForm20& w = *MessageManager();
  w.ClearMessageManager();
  const std::int32_t own = OwnUserNumber();
  const UserRecord& profile = LoginAccount.record.profile();
  w.SetOwnNode(QString::number(own) + QLatin1Char('(') + profile.nickname() + QLatin1Char(')'),
               profile.portrait());
  w.OwnNode()->setExpanded(true);
  AddGroup(w, ContactGroup::Friends);
  AddStrangers(w, own);
  AddGroup(w, ContactGroup::BlackList);
  // Every group starts collapsed; only the group searched out below is opened.
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::Strangers, ContactGroup::BlackList})
    w.GroupNode(g)->setExpanded(false);

  // The contact's node: a friend's first, then a black-listed user's, then a stranger's.
  QTreeWidgetItem* open = nullptr;
  // The search order differs from the fill order, so a number held in more than one group opens
  // under friends first, then the black list.
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::BlackList, ContactGroup::Strangers}) {
    QTreeWidgetItem* group = w.GroupNode(g);
    // With `current` 0 the loop body never runs, so no node opens and no conversation loads.
    for (int i = 0; i < group->childCount() && !open && current != 0; ++i)
      if (w.TableOf(group->child(i))->number == current) open = group->child(i);
    if (open) {
      group->setExpanded(true);
      break;
    }
  }
  // Shown before the conversation loads, so the window appears even when no node matched.
  BringToFront(&w);
  if (open) {
    w.SetCurrentContactNode(open);
    w.LoadConversation();
  }
}

void ClearMessageManager() {
  if (TntForm20) TntForm20->ClearMessageManager();
}
