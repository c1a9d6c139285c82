/*
 * Behaviour shared by the send window and the message view. The form is a fixed 393 pixels wide,
 * and its height switches between compact and full. The history list sits just below the compact
 * height, so it shows only at full height. Key presses to the form, and to its children once
 * PreviewKeysOfChildren has run, reach the subclass's PreviewKey first. A double click on Image1
 * opens the contact's profile.
 */
#include "client/chat/conversationform.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>

#include "client/chat/contactportrait.h"
#include "client/contacts/contactcommands.h"
#include "client/seam/role.h"

ConversationForm::ConversationForm(const QString& designName, int compactHeight, int fullHeight)
    : PerContactForm(designName), compactHeight_(compactHeight), fullHeight_(fullHeight) {
  setFixedSize(393, compactHeight_);
  LV1 = vcl::named(new HistoryList(this), "LV1", "TTntListView");
  // Example: compact 200 and full 400 place the list at y 200 with height 200.
  LV1->setGeometry(0, compactHeight_, 393, fullHeight_ - compactHeight_);
}

void ConversationForm::ShowPortrait() {
  if (Image1) Image1->setPixmap(ContactPortrait(ContactNumber(), portraitIndex_));
}

void ConversationForm::ShowCompact() {
  setFixedHeight(compactHeight_);
  historyShown_ = false;
}

void ConversationForm::ToggleHistory() {
  if (historyShown_) {
    ShowCompact();
    return;
  }
  setFixedHeight(fullHeight_);
  historyShown_ = true;
  // The list is reread on every opening, so messages stored while it was folded show up.
  LV1->Load(ContactNumber(), KeepsSerialNumbers());
  HistoryLoaded();
}

Qt::KeyboardModifiers ConversationForm::KeyChord(const QKeyEvent* e) {
  return e->modifiers() &
         (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void ConversationForm::PreviewKeysOfChildren() {
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool ConversationForm::eventFilter(QObject* watched, QEvent* e) {
  // A key the subclass handles is swallowed before the child it was meant for sees it.
  if (e->type() == QEvent::KeyPress && PreviewKey(watched, static_cast<QKeyEvent*>(e))) return true;
  if (watched == Image1 && e->type() == QEvent::MouseButtonDblClick) {
    Image1DblClick();
    return true;
  }
  return PerContactForm::eventFilter(watched, e);
}

void ConversationForm::keyPressEvent(QKeyEvent* e) {
  // Keys sent to the form itself take the same preview path.
  if (!PreviewKey(this, e)) PerContactForm::keyPressEvent(e);
}

void ConversationForm::Image1DblClick() {
  ContactCommands& commands = Role<ContactCommands>::Get();
  commands.SetCurrentContact(ContactNumber());
  commands.ShowContactProfile();
}
