#pragma once
// The six tables of the client's database: one row per local account in `user`, and the
// contact lists, chat history and server notices of every account, each row carrying the
// number of the account it belongs to (ID or toID).
//
// The same code creates the empty tables for the staged program folder (tolbischema), for
// the setup and for tests.
#include <QList>

#include "platform/db/tabledef.h"

namespace db {
class Session;
}

// Default password of the table files, used when the settings hold none.
inline constexpr char kDefaultDatabasePassword[] = "tarquv.mizol";

// The current description of `user`: it has the fields autoLeave and noStrangerMsg.
inline constexpr char kUserTableDescription[] = "1";

db::TableDef UserTableDef();
db::TableDef FriendTableDef();
db::TableDef BlacklistTableDef();
db::TableDef MessageTableDef();
db::TableDef SysMsgTableDef();
db::TableDef StrangerTableDef();

// The two fields the upgrade of older `user` tables appends.
QList<db::FieldDef> UserUpgradeFields();

// All six in the order the program opens them.
QList<db::TableDef> DatabaseTables();

// Creates each table of the six whose file is missing; existing files are left alone.
// Returns false when one could not be created (reported through db::ReportError).
bool CreateMissingTables(const db::Session& session);
