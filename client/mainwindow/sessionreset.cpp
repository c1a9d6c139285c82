#include "client/mainwindow/sessionreset.h"

#include <QLabel>

#include "client/callwindow/fullscreenwindow.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/systemmessages.h"
#include "client/mainwindow/housekeeping.h"
#include "client/mainwindow/mainwindow.h"
#include "client/chat/emoticonpalette.h"
#include "client/chat/percontactwindows.h"
#include "client/service/servicewindow.h"

namespace sessionreset_cpp {

void CloseWindows() {
  // The service window carries the instance marker: it is only hidden, never freed.
  if (Form2) Form2->hide();
  if (Form7) Form7->close();
  ResetWork().Run(ResetStep::CloseWindows);
  // The palette inserts into the send window it was opened for, which goes in the next
  // step: it closes and forgets that window now.
  if (TntForm15) {
    TntForm15->SetEditor(nullptr);
    TntForm15->hide();
  }
}

void EmptyContactGroups() {
  ContactModel& model = Contacts();
  for (ContactGroup g : ContactModel::kAllGroups) model.AutoSortOff(g);
  // Every button goes (the view's button maps with them), the headers lose their count and
  // image, nothing flashes, and the groups belong to no account any more.
  model.Reset();
  for (ContactGroup g : ContactModel::kAllGroups) model.SortContactGroup(g);
}

void StopFlashing() {
  ContactModel& model = Contacts();
  const std::set<std::int32_t> flashing = model.Flashing();
  for (std::int32_t n : flashing) model.RemoveFlashingButton(n);
}

}  // namespace sessionreset_cpp

void ResetSession() {
  using namespace sessionreset_cpp;
  CloseWindows();
  if (TTntForm1* w = TntForm1) {
    w->setWindowTitle(QString());
    w->ElPanel2->setText(QString());
  }
  ResetWork().Run(ResetStep::Captions);
  FreeAllPerContactWindows();
  ResetWork().Run(ResetStep::PerContactWindows);
  EmptyContactGroups();
  ResetWork().Run(ResetStep::ContactGroups);
  UnreadMessages().Clear();
  ResetWork().Run(ResetStep::UnreadMessages);
  StopFlashing();
  ResetWork().Run(ResetStep::FlashingButtons);
  ResetWork().Run(ResetStep::CustomSearch);
  PendingSystemMessages().clear();
  ResetWork().Run(ResetStep::SystemMessages);
  UserRecordRequestQueue().Clear();
  ResetWork().Run(ResetStep::UserRecordRequests);
}
