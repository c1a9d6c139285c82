/*
 * Picks the portrait image list for a contact and draws one of its pictures onto a 32 by 32
 * transparent pixmap. A friend's entry chooses the online, away or offline list; anyone not among
 * the friends gets the online list. A null list or an index out of range yields the bare
 * transparent field.
 */
#include "client/chat/contactportrait.h"

#include <QPainter>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/seam/mainwindowparts.h"
#include "client/ui/portraits.h"

const vcl::TImageList* PortraitListOf(std::int32_t number) {
  // The main window lists the portraits when it is made.
  if (!MainWindowObject()) return nullptr;
  PortraitLists& portraits = ProgramPortraits();
  const ContactEntry* e = Contacts().Find(ContactGroup::Friends, number);
  if (!e) return &portraits.online;
  switch (e->contact.list) {
    case PortraitList::Online:
      return &portraits.online;
    case PortraitList::Away:
      return &portraits.away;
    case PortraitList::Offline:
      break;
  }
  // The Offline case ends here too.
  return &portraits.offline;
}

QPixmap PortraitPicture(const vcl::TImageList* list, int index) {
  QPixmap field(32, 32);
  field.fill(Qt::transparent);
  if (!list || index < 0 || index >= list->Count()) return field;
  QPainter p(&field);
  p.drawPixmap(0, 0, list->pixmap(index));
  return field;
}
