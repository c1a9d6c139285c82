#pragma once
// The program's contact groups and the moves between them, for the features that need them
// (the message frames add strangers and count unread messages; the contact commands and the
// profile viewers read the groups). The bar sets itself as the model's view.
class ContactModel;
class ContactMoves;

ContactModel& Contacts();
ContactMoves& ContactMover();
