/*
 * Builds the definitions of the client's six tables from two shared shapes. The friend, blacklist
 * and stranger tables share the contact shape, and message and sysMsg share the history shape. The
 * `user` table is built by hand, with the upgrade fields appended last. DatabaseTables fixes the
 * order the tables are opened in, and CreateMissingTables walks that list, creating only the
 * tables whose file is absent.
 */
#include "client/store/databaseschema.h"

#include <QFileInfo>

#include "client/store/loginrecord.h"
#include "client/store/userrecord.h"
#include "platform/db/session.h"
#include "platform/db/tablestructure.h"

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

namespace {

// Owner numbers (ID, toID and the contact's number) are Integer fields with the fourth flag set;
// field() leaves that flag clear.
FieldDef owner(const char* name) {
  return {QString::fromLatin1(name), FieldType::Integer, 0, true, {}};
}
FieldDef field(const char* name, FieldType type, int size = 0) {
  return {QString::fromLatin1(name), type, size, false, {}};
}

// friend, blacklist and stranger: the owner, the contact and the contact's stored profile.
TableDef contactTable(const char* table, const char* contact, const char* record) {
  TableDef t;
  t.name = QString::fromLatin1(table);
  // The profile blob is sized to UserRecord::kSize, the same profile that LoginRecord embeds.
  t.fields = {owner("ID"), owner(contact), field(record, FieldType::Blob, int(UserRecord::kSize))};
  // The checksum index runs over the owner first, then the contact.
  t.indexes = {IndexDef{
      QStringLiteral("checksum"), {QStringLiteral("ID"), QString::fromLatin1(contact)}, true}};
  return t;
}

// message and sysMsg: rows numbered by serialnum, one conversation ordered by the index.
TableDef historyTable(const char* table, const char* index, FieldType typeField) {
  TableDef t;
  t.name = QString::fromLatin1(table);
  // The type column is the one difference between the two history tables: Boolean for message,
  // Integer for sysMsg.
  t.fields = {owner("toID"),
              owner("ID"),
              field("type", typeField),
              field("msgDateTime", FieldType::DateTime),
              field("message", FieldType::Blob),
              field("serialnum", FieldType::AutoInc)};
  // Because serialnum is AutoInc, its third place in the index orders one toID/ID pair by
  // insertion, e.g. rows 7, 12, 15 of one conversation.
  t.primaryKey = {QStringLiteral("serialnum")};
  t.indexes = {IndexDef{QString::fromLatin1(index),
                        {QStringLiteral("toID"), QStringLiteral("ID"), QStringLiteral("serialnum")},
                        true}};
  return t;
}

}  // namespace

QList<FieldDef> UserUpgradeFields() {
  // The false defaults are what rows that already exist receive when an older table is upgraded.
  return {FieldDef{QStringLiteral("autoLeave"), FieldType::Boolean, 0, false, QVariant(false)},
          FieldDef{QStringLiteral("noStrangerMsg"), FieldType::Boolean, 0, false, QVariant(false)}};
}

TableDef UserTableDef() {
  TableDef t;
  t.name = QStringLiteral("user");
  // The record blob is LoginRecord::kSize (607) bytes, the whole account record.
  t.fields = {owner("ID"),
              field("record", FieldType::Blob, int(LoginRecord::kSize)),
              field("InfoStamp", FieldType::Integer),
              field("FriendStamp", FieldType::Integer),
              field("BlackStamp", FieldType::Integer),
              field("sysMsgStamp", FieldType::DateTime),
              field("autoLogin", FieldType::Boolean),
              field("hideLogin", FieldType::Boolean),
              field("autoAnswer", FieldType::Boolean),
              field("noSound", FieldType::Boolean),
              field("videoPort", FieldType::Integer),
              field("vDevice", FieldType::Integer),
              field("aInDevice", FieldType::Integer),
              field("aOutDevice", FieldType::Integer),
              field("smallButton", FieldType::Boolean)};
  // Last, as in tables that were upgraded to have them.
  t.fields += UserUpgradeFields();
  t.primaryKey = {QStringLiteral("ID")};
  // A table created here already carries description "1", so UpgradeUserTable, which acts only
  // below "1", leaves it alone.
  t.description = QString::fromLatin1(kUserTableDescription);
  return t;
}

TableDef FriendTableDef() {
  return contactTable("friend", "friendID", "friendRecord");
}
TableDef BlacklistTableDef() {
  return contactTable("blacklist", "blackID", "blackRecord");
}
TableDef StrangerTableDef() {
  return contactTable("stranger", "strangerID", "strangerRecord");
}
TableDef MessageTableDef() {
  return historyTable("message", "msgCheckSum", FieldType::Boolean);
}
TableDef SysMsgTableDef() {
  return historyTable("sysMsg", "sysMsgCheckSum", FieldType::Integer);
}

QList<TableDef> DatabaseTables() {
  // The order is user, friend, blacklist, message, sysMsg, stranger, matching DBISAMTable1 to
  // DBISAMTable6.
  return {UserTableDef(),    FriendTableDef(), BlacklistTableDef(),
          MessageTableDef(), SysMsgTableDef(), StrangerTableDef()};
}

bool CreateMissingTables(const db::Session& session) {
  bool ok = true;
  for (const TableDef& t : DatabaseTables()) {
    // Existence is judged by the session's file path only; an existing file, even an empty or
    // damaged one, is left untouched.
    if (QFileInfo::exists(session.TableFile(t.name))) continue;
    // The call comes before `&& ok`, so every missing table is still attempted after a failure: if
    // friend fails, message is still created, and the result is false.
    ok = db::CreateTable(session, t) && ok;
  }
  return ok;
}
