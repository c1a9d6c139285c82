#include "client/contacts/contactstore.h"

#include "client/frames/framebatch.h"
#include "client/seam/debuglog.h"
#include "client/store/databasemodule.h"
#include "client/store/liststamps.h"
#include "client/ui/storefailure.h"

namespace {

struct GroupFields {
  const char* contact;
  const char* record;
};

GroupFields FieldsOf(ContactGroup g) {
  switch (g) {
    case ContactGroup::Friends:
      return {"friendID", "friendRecord"};
    case ContactGroup::BlackList:
      return {"blackID", "blackRecord"};
    case ContactGroup::Strangers:
      break;
  }
  return {"strangerID", "strangerRecord"};
}

db::Table* TableOf(ContactGroup g) {
  if (!Form37) return nullptr;
  switch (g) {
    case ContactGroup::Friends:
      return &Form37->DBISAMTable2;
    case ContactGroup::BlackList:
      return &Form37->DBISAMTable3;
    case ContactGroup::Strangers:
      break;
  }
  return &Form37->DBISAMTable6;
}

const char* StampField(ContactStore::Stamp s) {
  switch (s) {
    case ContactStore::Stamp::Friend:
      return "FriendStamp";
    case ContactStore::Stamp::Black:
      return "BlackStamp";
    case ContactStore::Stamp::Info:
      break;
  }
  return "InfoStamp";
}

bool Post(db::Table& t) {
  if (t.Post()) return true;
  t.Cancel();
  ReportStoreFailure(t.TableName());
  return false;
}

}  // namespace

db::Table* ContactStore::Owned(ContactGroup g, std::int32_t own) {
  db::Table* t = TableOf(g);
  if (!t || !t->Active()) return nullptr;
  // Another feature may have left the table showing other rows; the owner's number is a
  // bound value, never text put into a filter.
  t->SetFilter({{QStringLiteral("ID"), own}});
  return t;
}

bool ContactStore::Locate(db::Table& t, ContactGroup g, std::int32_t contact) {
  return t.Locate({QLatin1String(FieldsOf(g).contact)}, {contact});
}

bool ContactStore::Exists(ContactGroup g, std::int32_t own, std::int32_t contact) {
  db::Table* t = Owned(g, own);
  return t && Locate(*t, g, contact);
}

bool ContactStore::Upsert(ContactGroup g, std::int32_t own, std::int32_t contact,
                          const UserRecord* record) {
  db::Table* t = Owned(g, own);
  if (!t) return false;
  const GroupFields f = FieldsOf(g);
  if (Locate(*t, g, contact)) {
    t->Refresh();
    t->Edit();
  } else {
    t->Append();
  }
  t->FieldByName(QStringLiteral("ID")).SetAsInteger(own);
  t->FieldByName(QLatin1String(f.contact)).SetAsInteger(contact);
  if (record) t->FieldByName(QLatin1String(f.record)).SetAsBytes(record->bytes());
  return Post(*t);
}

bool ContactStore::Delete(ContactGroup g, std::int32_t own, std::int32_t contact) {
  db::Table* t = Owned(g, own);
  return t && Locate(*t, g, contact) && t->Delete();
}

std::vector<ContactStore::Row> ContactStore::Rows(ContactGroup g, std::int32_t own) {
  std::vector<Row> rows;
  db::Table* t = Owned(g, own);
  if (!t) return rows;
  const GroupFields f = FieldsOf(g);
  for (t->First(); !t->Eof(); t->Next()) {
    Row r;
    r.contact = t->FieldByName(QLatin1String(f.contact)).AsInteger();
    r.record = UserRecord::fromBytes(t->FieldByName(QLatin1String(f.record)).AsBytes());
    rows.push_back(std::move(r));
  }
  return rows;
}

bool ContactStore::SetRecord(ContactGroup g, std::int32_t own, std::int32_t contact,
                             const UserRecord& record) {
  db::Table* t = Owned(g, own);
  if (!t || !Locate(*t, g, contact)) return false;
  t->Refresh();
  t->Edit();
  t->FieldByName(QLatin1String(FieldsOf(g).record)).SetAsBytes(record.bytes());
  return Post(*t);
}

std::vector<std::int32_t> ContactStore::Synchronise(ContactGroup g, std::int32_t own,
                                                    const std::set<std::int32_t>& numbers) {
  std::vector<std::int32_t> deleted;
  db::Table* t = Owned(g, own);
  if (!t) return deleted;
  const GroupFields f = FieldsOf(g);
  // One transaction: a list of hundreds of contacts is one write, not hundreds.
  const bool grouped = !t->InTransaction() && t->StartTransaction();
  std::set<std::int32_t> stored;
  std::vector<std::int32_t> others;
  for (t->First(); !t->Eof(); t->Next()) {
    const std::int32_t contact = t->FieldByName(QLatin1String(f.contact)).AsInteger();
    if (numbers.count(contact))
      stored.insert(contact);
    else
      others.push_back(contact);
  }
  for (std::int32_t contact : others)
    if (Locate(*t, g, contact) && t->Delete()) deleted.push_back(contact);
  for (std::int32_t n : numbers) {
    if (stored.count(n)) continue;
    t->Append();
    t->FieldByName(QStringLiteral("ID")).SetAsInteger(own);
    t->FieldByName(QLatin1String(f.contact)).SetAsInteger(n);
    Post(*t);
  }
  if (grouped && !t->Commit()) {
    DebugLog(
        QStringLiteral("table %1: the list of %2 was not stored").arg(t->TableName()).arg(own));
    t->Rollback();
    deleted.clear();
    ReportStoreFailure(t->TableName());
  }
  return deleted;
}

bool ContactStore::EnsureStrangerRow(std::int32_t own, std::int32_t number) {
  db::Table* t = Owned(ContactGroup::Strangers, own);
  if (!t) return false;
  if (Locate(*t, ContactGroup::Strangers, number)) return true;
  // The new senders of a flood of messages: their rows in one write.
  FrameBatch::WriteTogether(*t);
  t->Append();
  t->FieldByName(QStringLiteral("ID")).SetAsInteger(own);
  t->FieldByName(QStringLiteral("strangerID")).SetAsInteger(number);
  return Post(*t);
}

db::Table* ContactStore::EditUserRow(std::int32_t own) {
  if (!Form37 || !Form37->DBISAMTable1.Active()) return nullptr;
  db::Table& t = Form37->DBISAMTable1;
  t.Refresh();
  if (!t.Locate({QStringLiteral("ID")}, {own})) {
    DebugLog(QStringLiteral("no row of table user for %1").arg(own));
    return nullptr;
  }
  t.Edit();
  return &t;
}

std::optional<int> ContactStore::StampOf(std::int32_t own, Stamp s) {
  if (!Form37 || !Form37->DBISAMTable1.Active()) return std::nullopt;
  db::Table& t = Form37->DBISAMTable1;
  t.Refresh();
  if (!t.Locate({QStringLiteral("ID")}, {own})) return std::nullopt;
  return t.FieldByName(QLatin1String(StampField(s))).AsInteger();
}

bool ContactStore::SetStamp(std::int32_t own, Stamp s, int value) {
  db::Table* t = EditUserRow(own);
  if (!t) return false;
  t->FieldByName(QLatin1String(StampField(s))).SetAsInteger(value);
  return Post(*t);
}

bool ContactStore::BumpStamp(std::int32_t own, Stamp s) {
  db::Table* t = EditUserRow(own);
  if (!t) return false;
  db::Field& stamp = t->FieldByName(QLatin1String(StampField(s)));
  stamp.SetAsInteger(BumpedStamp(stamp.AsInteger()));
  return Post(*t);
}

bool ContactStore::Option(std::int32_t own, const char* field) {
  if (!Form37 || !Form37->DBISAMTable1.Active()) return false;
  db::Table& t = Form37->DBISAMTable1;
  t.Refresh();
  return t.Locate({QStringLiteral("ID")}, {own}) && t.FieldByName(QLatin1String(field)).AsBoolean();
}

bool ContactStore::SetOption(std::int32_t own, const char* field, bool on) {
  db::Table* t = EditUserRow(own);
  if (!t) return false;
  t->FieldByName(QLatin1String(field)).SetAsBoolean(on);
  return Post(*t);
}

QByteArray ContactStore::RecordBlob(ContactGroup g, std::int32_t own, std::int32_t contact) {
  db::Table* t = Owned(g, own);
  if (!t || !Locate(*t, g, contact)) return {};
  return t->FieldByName(QLatin1String(FieldsOf(g).record)).AsBytes();
}
