/*
 * Opens the message centre. Without a loaded account it shows a notice line. With no pending
 * system message it shows the history. Otherwise it takes the front pending record off the list
 * and hands its type, sender, arrival time and data to the window of its kind.
 */
#include "client/chat/messagecentre.h"

#include <memory>

#include "client/contacts/contactbarui.h"
#include "client/frames/systemmessages.h"
#include "client/roles/systemmessagewindows.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/ui/notices.h"

namespace messagecentre {

constexpr int kNoAccountLine = 94;

// What the window of the kind is given: a broadcast's stream out of its block, else the
// record's data bytes.
QByteArray ShownData(const SYS_MSG_RECORD& r) {
  if (r.type == SysMsgBroadcast) return r.BroadcastStream();
  // Other types pass the record's whole fixed block of kDataSize bytes.
  return QByteArray(r.data.data(), SYS_MSG_RECORD::kDataSize);
}

}  // namespace messagecentre

void OpenMessageCentre() {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(messagecentre::kNoAccountLine);
    return;
  }
  SystemMessageWindows& windows = Role<SystemMessageWindows>::Get();
  auto& pending = PendingSystemMessages();
  if (pending.empty()) {
    windows.ShowHistory();
    return;
  }
  const std::unique_ptr<SYS_MSG_RECORD> record = std::move(pending.front());
  pending.pop_front();
  // The button goes idle as soon as the list empties, before the record is shown.
  if (pending.empty()) Role<ContactBarUi>::Get().MessageButtonIdle();
  // A null record is still removed from the list, but nothing is shown for it.
  if (!record) return;
  windows.ShowSystemMessage(record->type, record->userID, record->arrival,
                            messagecentre::ShownData(*record));
}
