/*
 * Chooses which of the main window's image lists holds a contact's portrait, by the friend's list
 * state, and paints one picture onto a 32 x 32 transparent field.
 */
#include "client/messages/contactportrait.h"

#include <QPainter>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/mainwindow/mainwindow.h"

const vcl::TImageList* PortraitListOf(std::int32_t number) {
  if (!TntForm1) return nullptr;
  const ContactEntry* e = Contacts().Find(ContactGroup::Friends, number);
  // A number that is not among the friends uses ImageList1; Offline falls through to ImageList2.
  if (!e) return &TntForm1->ImageList1;
  switch (e->contact.list) {
    case PortraitList::Online:
      return &TntForm1->ImageList1;
    case PortraitList::Away:
      return &TntForm1->ImageList3;
    case PortraitList::Offline:
      break;
  }
  return &TntForm1->ImageList2;
}

QPixmap PortraitPicture(const vcl::TImageList* list, int index) {
  QPixmap field(32, 32);
  field.fill(Qt::transparent);
  // A null list or an out-of-range index returns the empty field.
  if (!list || index < 0 || index >= list->Count()) return field;
  QPainter p(&field);
  p.drawPixmap(0, 0, list->pixmap(index));
  return field;
}
