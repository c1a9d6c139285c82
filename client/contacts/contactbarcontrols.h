#pragma once
// The contact list's user interface on the main window's contact bar (Role<ContactBarUi>):
// the button events, the three menus, the unread flashing, the sound of a group change and
// the page keys.
#include <QPointer>
#include <memory>

#include "client/contacts/contactbarui.h"
#include "client/contacts/contactbuttonevents.h"
#include "client/contacts/contactmenus.h"
#include "client/contacts/unreadflasher.h"

class ContactCommandSet;
class ContactModel;
class ContactStore;
class TmxOutlookBar;

class ContactBarControls : public ContactBarUi {
 public:
  ContactBarControls(ContactModel& model, ContactStore& store, ContactCommandSet& commands);
  ~ContactBarControls() override;

  void Attach(const ContactBarParts& parts) override;
  void Detach() override;
  void MessageButtonIdle() override { flasher_.MessageButtonIdle(); }

  // Another group opened: a sound from the second change on.
  void mxOutlookBar1Change();
  // Page Up and Page Down scroll the open group by a page.
  void mxOutlookBar1KeyDown(int key);
  // Back to a fresh start: the next group change is the first again.
  void Reset() { changes_ = 0; }

  ContactButtonEvents& Events() { return events_; }
  ContactMenus& Menus() { return menus_; }
  UnreadFlasher& Flasher() { return flasher_; }

 private:
  ContactButtonEvents events_;
  ContactMenus menus_;
  UnreadFlasher flasher_;
  QPointer<TmxOutlookBar> bar_;
  int changes_ = 0;
};
