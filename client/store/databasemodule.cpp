/*
 * Owns the local database: one session holding the password, with six tables and five delete
 * queries bound to it. Construction only configures them. OpenTables opens the tables in a fixed
 * order, and CloseTables, which the destructor also runs, closes tables and queries and ends the
 * in-use mark.
 */
#include "client/store/databasemodule.h"

#include "client/store/programfolder.h"
#include "platform/db/dberror.h"
#include "platform/db/sessionkey.h"
#include "platform/db/tablestructure.h"
#include "platform/win/messages.h"

namespace {

QString databaseFolder() {
  return ProgramFile(QStringLiteral("database"));
}

// Deletes the account's messages from any sender listed in the given table. For example, friend
// and friendID select messages to :ID whose ID appears as friendID in the rows of friend owned by
// :ID.
QString deleteConversations(const char* table, const char* contact) {
  return QStringLiteral(
             "DELETE FROM message WHERE toID = :ID AND ID IN (SELECT %2 FROM %1 "
             "WHERE ID = :ID)")
      .arg(QLatin1String(table), QLatin1String(contact));
}

}  // namespace

QPointer<TForm37> Form37;

TForm37::TForm37(const QString& password, QWidget* parent)
    : vcl::TTntForm(QStringLiteral("Form37"), parent), password_(password) {
  setObjectName(QStringLiteral("Form37"));
  DBISAMSession1.SetSessionName(QStringLiteral("DBISAMSession1_3"));
  DBISAMSession1.SetLockRetryCount(15);
  DBISAMSession1.SetLockWaitTime(100);
  DBISAMSession1.SetDatabaseFolder(databaseFolder());

  // An empty index name leaves user, message and sysMsg on their default order; the other three
  // start on index checksum.
  struct {
    db::Table* table;
    const char* name;
    const char* index;
  } const tables[] = {{&DBISAMTable1, "user", ""},
                      {&DBISAMTable2, "friend", "checksum"},
                      {&DBISAMTable3, "blacklist", "checksum"},
                      {&DBISAMTable4, "message", ""},
                      {&DBISAMTable5, "sysMsg", ""},
                      {&DBISAMTable6, "stranger", "checksum"}};
  for (const auto& t : tables) {
    t.table->SetSession(&DBISAMSession1);
    t.table->SetTableName(QString::fromLatin1(t.name));
    t.table->SetIndexName(QString::fromLatin1(t.index));
  }

  db::Query* const queries[] = {&DBISAMQuery1, &DBISAMQuery2, &DBISAMQuery3, &DBISAMQuery4,
                                &DBISAMQuery5};
  for (db::Query* q : queries) q->SetSession(&DBISAMSession1);
  DBISAMQuery1.SetSQL(deleteConversations("friend", "friendID"),
                      {QStringLiteral("message"), QStringLiteral("friend")});
  DBISAMQuery2.SetSQL(deleteConversations("stranger", "strangerID"),
                      {QStringLiteral("message"), QStringLiteral("stranger")});
  DBISAMQuery3.SetSQL(deleteConversations("blacklist", "blackID"),
                      {QStringLiteral("message"), QStringLiteral("blacklist")});
  DBISAMQuery4.SetSQL(QStringLiteral("DELETE FROM message WHERE toID = :ID"),
                      {QStringLiteral("message")});
  // Deletes the account's messages dated before the bound time; this is the only query with a
  // second parameter.
  DBISAMQuery5.SetSQL(
      QStringLiteral("DELETE FROM message WHERE toID = :ID AND msgDateTime < :msgDateTime"),
      {QStringLiteral("message")});

  FormCreate();
}

TForm37::~TForm37() {
  CloseTables();
}

void TForm37::FormCreate() {
  // Clearing first means a repeated call leaves only this password.
  DBISAMSession1.RemoveAllPasswords();
  DBISAMSession1.AddPassword(password_);
}

db::KeyInAdvance TForm37::DeriveKeyAhead(const QString& password) {
  // The salt is read from the file of table user in the database folder, and the password is
  // passed to it as UTF-8 bytes.
  const QString first = db::Session::TableFileIn(databaseFolder(), QStringLiteral("user"));
  return db::KeyInAdvance::Start(password.toUtf8(), db::FileSalt(first));
}

void TForm37::LogError(const QString& text) {
  db::ReportError(text);
}

bool TForm37::OpenTable(db::Table& table, QObject* mainWindow) {
  // From the first table on the folder is marked in use until CloseTables, so that a start
  // after a clean close skips the full integrity checks.
  DBISAMSession1.BeginUse();
  if (table.Open()) return true;
  // A missing table is fatal: a close is posted to the main window, and false stops OpenTables
  // before any later table. Any other failure gets one repair and a second open; if that also
  // fails, a db::Error carries the error kind and text to the caller.
  if (table.LastErrorKind() == db::ErrorKind::Missing || !table.Exists()) {
    LogError(QStringLiteral("table %1 is missing; the program cannot go on without it")
                 .arg(table.TableName()));
    win::postClose(mainWindow);
    return false;
  }
  LogError(QStringLiteral("repairing table %1").arg(table.TableName()));
  table.Repair();  // whether it helped shows in the second open
  if (table.Open()) return true;
  throw db::Error(
      table.LastErrorKind(),
      QStringLiteral("table %1 cannot be opened: %2").arg(table.TableName(), table.LastError()));
}

bool TForm37::OpenTables(QObject* mainWindow) {
  db::Table* const tables[] = {&DBISAMTable1, &DBISAMTable2, &DBISAMTable3,
                               &DBISAMTable4, &DBISAMTable5, &DBISAMTable6};
  // The first failure returns at once, and tables opened before it stay open until CloseTables.
  for (db::Table* t : tables)
    if (!OpenTable(*t, mainWindow)) return false;
  return true;
}

void TForm37::CloseTables() {
  db::Table* const tables[] = {&DBISAMTable1, &DBISAMTable2, &DBISAMTable3,
                               &DBISAMTable4, &DBISAMTable5, &DBISAMTable6};
  for (db::Table* t : tables) t->Close();
  db::Query* const queries[] = {&DBISAMQuery1, &DBISAMQuery2, &DBISAMQuery3, &DBISAMQuery4,
                                &DBISAMQuery5};
  for (db::Query* q : queries) q->Close();
  DBISAMSession1.EndUse();
}

bool TForm37::UpgradeUserTable() {
  db::Table& user = DBISAMTable1;
  if (!user.Exists()) return false;
  QString description;
  if (!db::ReadTableDescription(DBISAMSession1, user.TableName(), &description)) return false;
  // This is a string comparison: a stored description equal to or sorting after the current one
  // means there is nothing to upgrade.
  if (description.compare(QLatin1String(kUserTableDescription)) >= 0) return false;

  const bool wasOpen = user.Active();
  // The table is closed for the restructure and reopened only if it was open before, on every path
  // out.
  user.Close();
  // An earlier attempt may have added one of the fields already; add only what is missing.
  QList<db::FieldDef> add;
  {
    // A separate probe reads the field list and goes out of scope at the end of the block, before
    // Restructure runs.
    db::Table probe(&DBISAMSession1, user.TableName());
    if (!probe.Open()) {
      LogError(QStringLiteral("upgrade of table user skipped: %1").arg(probe.LastError()));
      if (wasOpen) user.Open();
      return false;
    }
    for (const db::FieldDef& f : UserUpgradeFields())
      if (!probe.FindField(f.name)) add.append(f);
  }
  // When every field is already present the list is empty, and Restructure is still called with
  // the new description.
  const bool ok = user.Restructure(add, QString::fromLatin1(kUserTableDescription));
  if (!ok) LogError(QStringLiteral("upgrade of table user failed"));
  if (wasOpen) user.Open();
  return ok;
}

bool TForm37::CreateTables() {
  return CreateMissingTables(DBISAMSession1);
}
