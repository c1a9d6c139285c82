#pragma once
// The database module: a hidden form that owns the session, the six tables and the five
// delete queries of the client, and opens, repairs and upgrades the tables at start-up.
//
// The tables live in the folder "database" of the program folder, one encrypted file each.
#include <QPointer>
#include <QString>

#include "client/store/databaseschema.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/vcl/form.h"

class TForm37 : public vcl::TTntForm {
  Q_OBJECT
 public:
  // `password` is the session password from the settings (DatabasePassword()).
  explicit TForm37(const QString& password = QString::fromLatin1(kDefaultDatabasePassword),
                   QWidget* parent = nullptr);
  ~TForm37() override;

  // Gives the session its password.
  void FormCreate();

  // Starts deriving the tables' key for `password` on a worker thread, for the salt of the
  // user table (the first one the start-up opens), so that the derivation runs while the
  // windows are made; the session takes it through DBISAMSession1.OfferKey. Nothing starts
  // when that table does not exist.
  static db::KeyInAdvance DeriveKeyAhead(const QString& password);

  // Opens one of the tables. A missing table asks the main window to close (the program
  // cannot work without it) and gives false; a damaged one is repaired once and opened again,
  // and when that fails too, db::Error is thrown. The full integrity check runs only on files
  // that may not be as the last clean close (CloseTables) left them.
  bool OpenTable(db::Table& table, QObject* mainWindow);
  // Opens the six tables in order; false as soon as one is missing.
  bool OpenTables(QObject* mainWindow);
  // Closes the tables and queries; this is the clean close of the database folder.
  void CloseTables();

  // Brings an older `user` table up to date: when its description sorts below "1", appends
  // autoLeave and noStrangerMsg (default false) and sets the description "1". Errors are
  // reported and otherwise ignored. Returns whether the table was changed.
  bool UpgradeUserTable();

  // Creates the tables that are missing (empty, encrypted with the session password).
  bool CreateTables();

  // Where the module's errors go (the debug log takes them over through db::SetErrorSink).
  static void LogError(const QString& text);

  db::Session DBISAMSession1;
  db::Table DBISAMTable1;  // user
  db::Table DBISAMTable2;  // friend
  db::Table DBISAMTable3;  // blacklist
  db::Table DBISAMTable4;  // message
  db::Table DBISAMTable5;  // sysMsg
  db::Table DBISAMTable6;  // stranger
  // Delete the owner's conversations with friends, strangers, black-listed users; all of the
  // owner's messages; the owner's messages older than :msgDateTime.
  db::Query DBISAMQuery1;
  db::Query DBISAMQuery2;
  db::Query DBISAMQuery3;
  db::Query DBISAMQuery4;
  db::Query DBISAMQuery5;

 private:
  QString password_;
};

extern QPointer<TForm37> Form37;
