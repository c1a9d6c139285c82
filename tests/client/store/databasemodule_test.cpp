/*
 * Exercises the database module over a temporary program folder. It covers creating and opening
 * the six tables, the record-size rule on the user table, the delete queries, the purge, and what
 * happens when a table is missing, damaged or unreadable. It also checks the open marker that
 * decides whether integrity checks run, the rewrite of per-file salts into one, and the user table
 * upgrade. Each test routes database errors into `errors`. It passes a widget that counts close
 * events, so it can tell whether a failed open asks the main window to close and whether that is
 * posted or sent.
 */
#include "client/store/databasemodule.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QWidget>

#include "client/store/loginrecord.h"
#include "client/store/programfolder.h"
#include "platform/db/filedamage.h"
#include "platform/db/sessionkey.h"
#include "platform/db/tablestructure.h"
#include "platform/db/tdatetime.h"
#include "support/tempdir.h"

namespace {

class MainWindowStub : public QWidget {
 public:
  int closes = 0;

 protected:
  // Each close is counted and accepted, so a test can see whether, and when, the module closed the
  // main window.
  void closeEvent(QCloseEvent* e) override {
    ++closes;
    e->accept();
  }
};

class DatabaseModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir.path());
    // The sink collects every database error. TearDown frees the form before clearing the sink, so
    // errors raised during destruction are still collected.
    db::SetErrorSink([this](const QString& t) { errors.append(t); });
    form = std::make_unique<TForm37>();
  }
  void TearDown() override {
    form.reset();
    db::SetErrorSink({});
  }

  void addContacts(db::Table& t, int owner, std::initializer_list<int> contacts) {
    for (int c : contacts) {
      t.Append();
      t.FieldByName(QStringLiteral("ID")).SetAsInteger(owner);
      // The contact column is taken as the table's second field, whatever its name, so one helper
      // fills the friend, stranger and black list tables alike.
      t.FieldByName(t.FieldDefs()[1].name).SetAsInteger(c);
      ASSERT_TRUE(t.Post());
    }
  }
  void addMessage(int owner, int contact, double when) {
    // Rows go into DBISAMTable4, the message table. `when` is a TDateTime value in days, so 1.0 /
    // 86400.0 is one second.
    db::Table& m = form->DBISAMTable4;
    m.Append();
    m.FieldByName(QStringLiteral("toID")).SetAsInteger(owner);
    m.FieldByName(QStringLiteral("ID")).SetAsInteger(contact);
    m.FieldByName(QStringLiteral("type")).SetAsBoolean(true);
    m.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(when);
    m.FieldByName(QStringLiteral("message")).SetAsBytes(QByteArray("hi"));
    ASSERT_TRUE(m.Post());
  }
  // (owner, contact) of every message row, in index order.
  QList<QPair<int, int>> messages() {
    db::Table& m = form->DBISAMTable4;
    // The refresh makes rows deleted by a query disappear from the shared table before it is
    // walked.
    m.Refresh();
    QList<QPair<int, int>> out;
    for (m.First(); !m.Eof(); m.Next())
      out.append({m.FieldByName(QStringLiteral("toID")).AsInteger(),
                  m.FieldByName(QStringLiteral("ID")).AsInteger()});
    return out;
  }

  TestDir dir;
  QStringList errors;
  std::unique_ptr<TForm37> form;
  MainWindowStub mainWindow;
};

TEST_F(DatabaseModuleTest, CreatesAndOpensTheSixTables) {
  EXPECT_EQ(form->designName(), QStringLiteral("Form37"));
  EXPECT_EQ(form->DBISAMSession1.SessionName(), QStringLiteral("DBISAMSession1_3"));
  EXPECT_EQ(form->DBISAMSession1.BusyTimeoutMs(), 1500);
  ASSERT_TRUE(form->CreateTables());
  for (const char* name : {"user", "friend", "blacklist", "message", "sysMsg", "stranger"})
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("database/%1.dat").arg(QLatin1String(name)))))
        << name;
  // Opening is tried only after the files exist; the checks that follow expect the table
  // description, the upgraded column and the named indexes.
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  EXPECT_EQ(form->DBISAMTable1.Description(), QStringLiteral("1"));
  EXPECT_TRUE(form->DBISAMTable1.FindField(QStringLiteral("noStrangerMsg")));
  EXPECT_EQ(form->DBISAMTable2.IndexName(), QStringLiteral("checksum"));
  EXPECT_EQ(form->DBISAMTable6.IndexFields(),
            (QStringList{QStringLiteral("ID"), QStringLiteral("strangerID")}));
  EXPECT_TRUE(form->DBISAMTable5.SetIndexName(QStringLiteral("sysMsgCheckSum")));
  EXPECT_TRUE(form->DBISAMTable4.SetIndexName(QStringLiteral("serialnum")));
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
  // Creating again leaves the tables (and their rows) alone.
  addContacts(form->DBISAMTable2, 7, {1});
  // Rows are added, the tables are closed and CreateTables is called again. A record count of one
  // shows that existing files are not recreated or emptied.
  form->CloseTables();
  ASSERT_TRUE(form->CreateTables());
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  EXPECT_EQ(form->DBISAMTable2.RecordCount(), 1);
}

TEST_F(DatabaseModuleTest, RecordBlobsMustHaveTheirSize) {
  ASSERT_TRUE(form->CreateTables());
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  db::Table& user = form->DBISAMTable1;
  user.Append();
  user.FieldByName(QStringLiteral("ID")).SetAsInteger(5);
  // A 606-byte blob is refused and no row is kept. Only a blob of exactly LoginRecord::kSize is
  // posted, and its unset autoLeave field reads false.
  user.FieldByName(QStringLiteral("record")).SetAsBytes(QByteArray(606, '\0'));
  EXPECT_FALSE(user.Post());
  EXPECT_EQ(user.RecordCount(), 0);
  user.Append();
  user.FieldByName(QStringLiteral("ID")).SetAsInteger(5);
  user.FieldByName(QStringLiteral("record")).SetAsBytes(QByteArray(LoginRecord::kSize, '\1'));
  ASSERT_TRUE(user.Post());
  EXPECT_TRUE(user.FindKey({5}));
  EXPECT_EQ(user.FieldByName(QStringLiteral("record")).AsBytes().size(), LoginRecord::kSize);
  EXPECT_FALSE(user.FieldByName(QStringLiteral("autoLeave")).AsBoolean());
}

// Queries 1 to 3 delete owner 7's messages with a friend, a stranger or a black-list contact;
// query 4 deletes all of owner 7's messages. Contact 400 is in no list, so only query 4 removes
// its row.
TEST_F(DatabaseModuleTest, TheFiveQueriesTakeOnlyTheOwnersRows) {
  ASSERT_TRUE(form->CreateTables());
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  // Owners 7 and 8 both know 100 (friend), 200 (stranger), 300 (black list); 400 is in no list.
  for (int owner : {7, 8}) {
    addContacts(form->DBISAMTable2, owner, {100});
    addContacts(form->DBISAMTable6, owner, {200});
    addContacts(form->DBISAMTable3, owner, {300});
  }
  const double now = db::ToTDateTime(QDateTime::currentDateTime());
  const auto fill = [&] {
    for (int owner : {7, 8})
      for (int contact : {100, 200, 300, 400}) addMessage(owner, contact, now);
  };
  fill();
  const QList<QPair<int, int>> all = messages();
  // `all` is captured once. Each case refills the same rows in the same order, so a fresh
  // `messages()` can be compared with a filtered copy of it.
  ASSERT_EQ(all.size(), 8);

  struct Case {
    db::Query* query;
    int contactGone;  // 0 = every contact of the owner
  } const cases[] = {{&form->DBISAMQuery1, 100},
                     {&form->DBISAMQuery2, 200},
                     {&form->DBISAMQuery3, 300},
                     {&form->DBISAMQuery4, 0}};
  for (const Case& c : cases) {
    c.query->ParamByName(QStringLiteral("ID")).SetAsInteger(7);
    // ExecSQL returns the rows it deleted: one per list contact (owner 7 has one message with
    // each), or all four of owner 7's messages for query 4.
    const int expected = c.contactGone ? 1 : 4;
    EXPECT_EQ(c.query->ExecSQL(), expected) << c.contactGone;
    QList<QPair<int, int>> left = all;
    left.removeIf([&](const QPair<int, int>& r) {
      return r.first == 7 && (c.contactGone == 0 || r.second == c.contactGone);
    });
    EXPECT_EQ(messages(), left) << c.contactGone;
    // Query 4 is run for both owners to empty the table, and fill restores all eight rows, so
    // every case starts from the same data.
    form->DBISAMQuery4.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
    form->DBISAMQuery4.ExecSQL();
    form->DBISAMQuery4.ParamByName(QStringLiteral("ID")).SetAsInteger(8);
    form->DBISAMQuery4.ExecSQL();
    fill();
  }
}

TEST_F(DatabaseModuleTest, ThePurgeKeepsMessagesOfExactlyTheCutOff) {
  ASSERT_TRUE(form->CreateTables());
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  const double cutOff = db::ToTDateTime(QDateTime::currentDateTime().addDays(-21));
  // Rows sit at one second before the cut-off, exactly at it and a day after it, plus an owner-8
  // row thirty days older. Only the first is deleted, because the purge removes owner 7's messages
  // strictly older than the cut-off.
  addMessage(7, 100, cutOff - 1.0 / 86400.0);
  addMessage(7, 101, cutOff);
  addMessage(7, 102, cutOff + 1);
  addMessage(8, 100, cutOff - 30);
  db::Query& q = form->DBISAMQuery5;
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
  q.ParamByName(QStringLiteral("msgDateTime")).SetAsDateTime(cutOff);
  EXPECT_EQ(q.ExecSQL(), 1);
  EXPECT_EQ(messages(), (QList<QPair<int, int>>{{7, 101}, {7, 102}, {8, 100}}));
}

TEST_F(DatabaseModuleTest, AMissingTableClosesTheMainWindow) {
  ASSERT_TRUE(form->CreateTables());
  // The friend file is removed after creation, so opening must fail at the second table.
  QFile::remove(dir.file(QStringLiteral("database/friend.dat")));
  mainWindow.show();
  EXPECT_FALSE(form->OpenTables(&mainWindow));
  // The user table, opened before friend, stays active; the file is not recreated.
  EXPECT_TRUE(form->DBISAMTable1.Active());
  EXPECT_FALSE(form->DBISAMTable3.Active());  // later tables are not tried
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("database/friend.dat"))));
  // The close is posted, not sent, so it arrives only when events are processed.
  EXPECT_EQ(mainWindow.closes, 0);  // posted, not sent
  QCoreApplication::processEvents();
  EXPECT_EQ(mainWindow.closes, 1);
  EXPECT_FALSE(errors.isEmpty());
}

TEST_F(DatabaseModuleTest, ADamagedIndexIsRepairedOnce) {
  ASSERT_TRUE(form->CreateTables());
  ASSERT_TRUE(form->OpenTable(form->DBISAMTable2, &mainWindow));
  addContacts(form->DBISAMTable2, 7, {3, 1, 2});
  addContacts(form->DBISAMTable2, 8, {1});
  form->CloseTables();
  // DamageIndex rewrites the checksum index so it lists friendID before ID; an empty string means
  // it succeeded.
  ASSERT_EQ(testdb::DamageIndex(dir.file(QStringLiteral("database/friend.dat")),
                                form->DBISAMSession1.Key(), QStringLiteral("friend"),
                                QStringLiteral("checksum"), QStringLiteral("\"ID\", \"friendID\""),
                                QStringLiteral("\"friendID\", \"ID\"")),
            QString());
  errors.clear();
  ASSERT_TRUE(form->OpenTable(form->DBISAMTable2, &mainWindow));
  EXPECT_TRUE(errors.join('\n').contains(QStringLiteral("repairing table friend")));
  db::Table& f = form->DBISAMTable2;
  // Rows were inserted as 3, 1, 2. Reading them back in order 1, 2, 3 under the owner filter shows
  // the index was rebuilt with ID first.
  f.SetFilter({{QStringLiteral("ID"), 7}});
  QList<int> ids;
  for (f.First(); !f.Eof(); f.Next())
    ids.append(f.FieldByName(QStringLiteral("friendID")).AsInteger());
  EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
  QCoreApplication::processEvents();
  // A repaired table counts as a successful open, so no close is posted to the main window.
  EXPECT_EQ(mainWindow.closes, 0);
}

TEST_F(DatabaseModuleTest, AStartAfterACleanCloseDerivesTheKeyOnceAndChecksNoTable) {
  const QString marker = dir.file(QStringLiteral("database/tables.open"));
  ASSERT_TRUE(form->CreateTables());
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  // The marker exists only while the tables are open and is removed by CloseTables.
  EXPECT_TRUE(QFile::exists(marker));
  addContacts(form->DBISAMTable2, 7, {1, 2});
  form->CloseTables();
  EXPECT_FALSE(QFile::exists(marker));
  {
    // Without forgetting proven keys, the next form would reuse this process's derived key and
    // KeyDerivations would not show one fresh derivation.
    db::ForgetProvenKeys();  // the next start is a process of its own
    TForm37 next;
    ASSERT_TRUE(next.OpenTables(&mainWindow));
    EXPECT_EQ(next.DBISAMSession1.KeyDerivations(), 1);
    EXPECT_EQ(next.DBISAMSession1.IntegrityChecks(), 0);
    EXPECT_EQ(next.DBISAMTable2.RecordCount(), 2);
  }
  // A run that ended without closing the tables leaves the marker: every table is checked.
  dir.write(QStringLiteral("database/tables.open"), "4242\n");
  TForm37 afterCrash;
  ASSERT_TRUE(afterCrash.OpenTables(&mainWindow));
  EXPECT_EQ(afterCrash.DBISAMSession1.IntegrityChecks(), 6);
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
}

TEST_F(DatabaseModuleTest, OlderTablesWithASaltEachAreRewrittenOnceUnderOneSalt) {
  QStringList names;
  for (const db::TableDef& t : DatabaseTables()) {
    db::ForgetProvenKeys();  // each made by a start of its own
    // Each table file is written by its own session after proven keys are forgotten, giving six
    // distinct salts.
    db::Session own;  // as older program folders were made: a salt per file
    own.AddPassword(QString::fromLatin1(kDefaultDatabasePassword));
    own.SetDatabaseFolder(form->DBISAMSession1.DatabaseFolder());
    ASSERT_TRUE(db::CreateTable(own, t));
    names.append(form->DBISAMSession1.TableFile(t.name));
  }
  {
    // The friend rows are written through a per-file session, so the rewrite must carry existing
    // data across.
    db::Session own;
    own.AddPassword(QString::fromLatin1(kDefaultDatabasePassword));
    own.SetDatabaseFolder(form->DBISAMSession1.DatabaseFolder());
    db::Table f(&own, QStringLiteral("friend"));
    ASSERT_TRUE(f.Open());
    addContacts(f, 7, {1, 2, 3});
  }
  QSet<QByteArray> salts;
  for (const QString& n : names) salts.insert(db::FileSalt(n));
  ASSERT_EQ(salts.size(), 6);

  // Opening rewrites every file under one shared salt, keeping the three friend rows; the later
  // message row checks that writing still works afterwards.
  ASSERT_TRUE(form->OpenTables(&mainWindow));
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
  EXPECT_EQ(form->DBISAMTable2.RecordCount(), 3);
  addMessage(7, 1, 45000.0);
  form->CloseTables();
  salts.clear();
  QList<QByteArray> files;
  for (const QString& n : names) {
    salts.insert(db::FileSalt(n));
    QFile f(n);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    files.append(f.readAll());
  }
  EXPECT_EQ(salts.size(), 1);

  // The next start derives the key once, checks nothing and rewrites nothing.
  db::ForgetProvenKeys();
  TForm37 next;
  ASSERT_TRUE(next.OpenTables(&mainWindow));
  EXPECT_EQ(next.DBISAMSession1.KeyDerivations(), 1);
  EXPECT_EQ(next.DBISAMSession1.IntegrityChecks(), 0);
  EXPECT_EQ(next.DBISAMTable2.RecordCount(), 3);
  EXPECT_EQ(next.DBISAMTable4.RecordCount(), 1);
  next.CloseTables();
  for (int i = 0; i < names.size(); ++i) {
    QFile f(names[i]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), files[i]) << qPrintable(names[i]);
  }
}

TEST_F(DatabaseModuleTest, ATableThatStaysUnreadableRaises) {
  ASSERT_TRUE(form->CreateTables());
  const QByteArray before = dir.read(QStringLiteral("database/user.dat"));
  // Opening with the wrong password throws db::Error. The file is left untouched, and no close is
  // posted to the main window.
  TForm37 wrongKey(QStringLiteral("not the password"));
  EXPECT_THROW(wrongKey.OpenTable(wrongKey.DBISAMTable1, &mainWindow), db::Error);
  EXPECT_EQ(dir.read(QStringLiteral("database/user.dat")), before);
  QCoreApplication::processEvents();
  EXPECT_EQ(mainWindow.closes, 0);
}

TEST_F(DatabaseModuleTest, TheUserUpgradeRunsOnceAndKeepsTheRows) {
  db::TableDef old = UserTableDef();
  // The last two fields (autoLeave, noStrangerMsg) and the description are dropped, so the table
  // looks unupgraded.
  old.fields = old.fields.mid(0, old.fields.size() - 2);
  old.description.clear();
  ASSERT_TRUE(db::CreateTable(form->DBISAMSession1, old));
  {
    db::Table u(&form->DBISAMSession1, QStringLiteral("user"));
    ASSERT_TRUE(u.Open());
    u.Append();
    u.FieldByName(QStringLiteral("ID")).SetAsInteger(12345);
    u.FieldByName(QStringLiteral("autoLogin")).SetAsBoolean(true);
    ASSERT_TRUE(u.Post());
  }
  // The first call upgrades and returns true; the second finds description "1" and returns false.
  // The row survives, autoLogin keeps its value and the added fields have values.
  EXPECT_TRUE(form->UpgradeUserTable());
  EXPECT_FALSE(form->UpgradeUserTable());  // description "1" now: left unchanged
  ASSERT_TRUE(form->OpenTable(form->DBISAMTable1, &mainWindow));
  db::Table& u = form->DBISAMTable1;
  EXPECT_EQ(u.Description(), QStringLiteral("1"));
  ASSERT_EQ(u.FieldDefs().size(), UserTableDef().fields.size());
  EXPECT_EQ(u.FieldDefs().last().name, QStringLiteral("noStrangerMsg"));
  ASSERT_TRUE(u.FindKey({12345}));
  EXPECT_TRUE(u.FieldByName(QStringLiteral("autoLogin")).AsBoolean());
  EXPECT_FALSE(u.FieldByName(QStringLiteral("autoLeave")).IsNull());
  EXPECT_FALSE(u.FieldByName(QStringLiteral("noStrangerMsg")).AsBoolean());
}

TEST_F(DatabaseModuleTest, AnUpgradeCutShortIsFinishedNextTime) {
  db::TableDef old = UserTableDef();
  // autoLeave is already present and the description is "0", so the upgrade must add only the
  // missing field and set the description.
  old.fields.removeLast();  // autoLeave is there, noStrangerMsg is not
  old.description = QStringLiteral("0");
  ASSERT_TRUE(db::CreateTable(form->DBISAMSession1, old));
  EXPECT_TRUE(form->UpgradeUserTable());
  ASSERT_TRUE(form->OpenTable(form->DBISAMTable1, &mainWindow));
  EXPECT_TRUE(form->DBISAMTable1.FindField(QStringLiteral("noStrangerMsg")));
  EXPECT_EQ(form->DBISAMTable1.Description(), QStringLiteral("1"));
}

TEST_F(DatabaseModuleTest, NoUserTableNoUpgrade) {
  // With no user table, the upgrade does nothing, returns false and creates no file.
  EXPECT_FALSE(form->UpgradeUserTable());
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("database/user.dat"))));
}

}  // namespace
