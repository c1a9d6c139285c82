#include "client/messages/messagestore.h"

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/contactstore.h"
#include "client/frames/framebatch.h"
#include "client/messages/packedmessage.h"
#include "client/seam/debuglog.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "client/ui/storefailure.h"

bool StoreChatMessage(std::int32_t contact, bool sent, const PackedMessage& message, double time) {
  const std::optional<QByteArray> body = message.Inflate();
  if (!body) {
    DebugLog(QStringLiteral("message of %1 does not inflate; not stored").arg(contact));
    return false;
  }
  if (!Form37 || !Form37->DBISAMTable4.Active()) return false;
  db::Table& t = Form37->DBISAMTable4;
  // A flood of messages is not a flood of disk syncs.
  FrameBatch::WriteTogether(t);
  const std::int32_t own = OwnUserNumber();
  t.Append();
  t.FieldByName(QStringLiteral("toID")).SetAsInteger(own);
  t.FieldByName(QStringLiteral("ID")).SetAsInteger(contact);
  t.FieldByName(QStringLiteral("type")).SetAsBoolean(sent);
  t.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(time);
  t.FieldByName(QStringLiteral("message")).SetAsBytes(*body);
  const bool posted = t.Post();
  if (!posted) {
    t.Cancel();
    ReportStoreFailure(t.TableName());
  }
  // The conversation in its order; the filter stays for the history windows.
  t.SetIndexName(QStringLiteral("msgCheckSum"));
  t.ClearFilter();
  t.SetFilter({{QStringLiteral("toID"), own}, {QStringLiteral("ID"), contact}});
  // A row that was not written makes no room: the oldest stays.
  if (posted && t.RecordCount() > kMaxConversationRows) {
    t.First();
    t.Delete();
  }
  // The message manager lists the conversations of strangers by their rows in `stranger`:
  // without one, this conversation could not be reached there any more.
  const ContactModel& model = Contacts();
  if (posted && !model.Contains(ContactGroup::Friends, contact) &&
      !model.Contains(ContactGroup::BlackList, contact))
    ContactStore().EnsureStrangerRow(own, contact);
  return posted;
}
