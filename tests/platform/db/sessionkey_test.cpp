// The key derived once per session, the shared salt, and the rewrite of older files.
#include "platform/db/sessionkey.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "dbfixture.h"
#include "filedamage.h"
#include "platform/db/query.h"

namespace {

using Table = db::Table;

class SessionKeyTest : public DbTest {
 protected:
  // Each case counts the derivations of a start: it begins as a process of its own would.
  void SetUp() override {
    db::ForgetProvenKeys();
    DbTest::SetUp();
  }
  QString path(const char* table) const { return session.TableFile(QLatin1String(table)); }
  // A table made the way every file was made before the shared salt: with a salt of its own.
  void createOlderTable(db::TableDef def) {
    db::ForgetProvenKeys();  // made by an earlier start, which knew no key of this one
    db::Session own;
    own.AddPassword(QStringLiteral("secret-1"));
    own.SetDatabaseFolder(session.DatabaseFolder());
    ASSERT_TRUE(db::CreateTable(own, def));
  }
  static db::TableDef olderNoteDef() {
    db::TableDef t = noteDef();
    t.name = QStringLiteral("oldnote");
    t.indexes[0].name = QStringLiteral("oldnoteCheckSum");
    t.description = QStringLiteral("n7");
    return t;
  }
  // Rows 1..3 of `oldnote`, the last removed again: the next number is 4, not 3.
  void fillOlderNotes() {
    db::Session own;
    own.AddPassword(QStringLiteral("secret-1"));
    own.SetDatabaseFolder(session.DatabaseFolder());
    Table t(&own, QStringLiteral("oldnote"));
    ASSERT_TRUE(t.Open());
    for (int i = 1; i <= 3; ++i) {
      t.Append();
      t.FieldByName(QStringLiteral("toID")).SetAsInteger(7);
      t.FieldByName(QStringLiteral("ID")).SetAsInteger(i);
      t.FieldByName(QStringLiteral("body")).SetAsString(QStringLiteral("第%1").arg(i));
      ASSERT_TRUE(t.Post());
    }
    ASSERT_TRUE(t.Delete());
  }
  static QStringList bodies(Table& t) {
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
      out.append(QString::number(t.FieldByName(QStringLiteral("serialnum")).AsInteger()) + '=' +
                 t.FieldByName(QStringLiteral("body")).AsString());
    return out;
  }
};

TEST_F(SessionKeyTest, TheKeyIsDerivedOnceAndEveryFileStillOpensWithThePassword) {
  const QByteArray salt = db::FileSalt(path("contact"));
  ASSERT_EQ(salt.size(), 16);
  EXPECT_EQ(db::FileSalt(path("note")), salt);  // the second new file took the first one's salt
  EXPECT_EQ(session.KeyDerivations(), 1);

  db::ForgetProvenKeys();
  db::Session next;  // the next start
  next.AddPassword(QStringLiteral("secret-1"));
  next.SetDatabaseFolder(session.DatabaseFolder());
  Table c(&next, QStringLiteral("contact"));
  Table n(&next, QStringLiteral("note"));
  ASSERT_TRUE(c.Open());
  ASSERT_TRUE(n.Open());
  db::Query q(&next);
  q.SetSQL(QStringLiteral("DELETE FROM note WHERE toID = :ID AND ID IN "
                          "(SELECT peer FROM contact WHERE ID = :ID)"),
           {QStringLiteral("note"), QStringLiteral("contact")});
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
  EXPECT_EQ(q.ExecSQL(), 0);
  EXPECT_EQ(next.KeyDerivations(), 1);

  // The raw key is exactly what SQLCipher makes of the password and the salt, so the files
  // open the old way as well, and they stay encrypted.
  db::SecretBytes key;
  ASSERT_TRUE(db::DerivePassphraseKey("secret-1", salt, &key));
  for (const char* table : {"contact", "note"}) {
    const QByteArray raw = db::SecretBytes::RawKeyText(key).view().toByteArray();
    EXPECT_EQ(
        testdb::RawExec(path(table), raw, QStringLiteral("SELECT count(*) FROM sqlite_master")),
        QString())
        << table;
    EXPECT_EQ(testdb::RawExec(path(table), session.Key(), QStringLiteral("SELECT 1")), QString())
        << table;
    EXPECT_FALSE(dir.read(QStringLiteral("database/%1.dat").arg(QLatin1String(table)))
                     .startsWith("SQLite format 3"));
  }
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
}

// A change of user or a new account in the same process: the key that opened the first
// session's files serves the next session of the same password, in a folder of its own too;
// another password has a key of its own.
TEST_F(SessionKeyTest, ALaterSessionOfTheProcessTakesTheKeyAnEarlierOneProved) {
  const QByteArray salt = db::FileSalt(path("contact"));
  ASSERT_EQ(salt.size(), 16);
  const auto start = [](db::Session& s, const char* password, const QString& folder) {
    s.AddPassword(QLatin1String(password));
    s.SetDatabaseFolder(folder);
  };
  // What a session makes opens the old way too, with the password alone.
  const auto opensWithPassword = [](const db::Session& s) {
    return testdb::RawExec(s.TableFile(QStringLiteral("contact")), s.Key(),
                           QStringLiteral("SELECT count(*) FROM sqlite_master"));
  };
  TestDir other, third;
  db::Session later, again, stranger, made;
  start(later, "secret-1", other.file(QStringLiteral("database")));
  ASSERT_TRUE(db::CreateTable(later, contactDef()));
  EXPECT_EQ(db::FileSalt(later.TableFile(QStringLiteral("contact"))), salt);
  start(again, "secret-1", session.DatabaseFolder());  // the first folder once more
  Table t(&again, QStringLiteral("note"));
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(later.KeyDerivations() + again.KeyDerivations(), 0);
  EXPECT_EQ(opensWithPassword(later), QString());

  start(stranger, "secret-2", session.DatabaseFolder());
  Table n(&stranger, QStringLiteral("note"));
  EXPECT_FALSE(n.Open());
  EXPECT_EQ(n.LastErrorKind(), db::ErrorKind::Damaged);
  EXPECT_EQ(stranger.KeyDerivations(), 1);
  start(made, "secret-2", third.file(QStringLiteral("database")));
  ASSERT_TRUE(db::CreateTable(made, contactDef()));
  EXPECT_NE(db::FileSalt(made.TableFile(QStringLiteral("contact"))), salt);
  EXPECT_EQ(opensWithPassword(made), QString());
}

TEST_F(SessionKeyTest, AFileWithASaltOfItsOwnIsRewrittenOnceAndKeepsEverything) {
  createOlderTable(olderNoteDef());
  fillOlderNotes();
  const QByteArray shared = db::FileSalt(path("note"));
  ASSERT_NE(db::FileSalt(path("oldnote")), shared);

  errors.clear();
  {
    Table t(&session, QStringLiteral("oldnote"));
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(db::FileSalt(path("oldnote")), shared);
    EXPECT_EQ(t.Description(), QStringLiteral("n7"));
    ASSERT_EQ(t.IndexDefs().size(), 1);
    EXPECT_EQ(bodies(t), (QStringList{QStringLiteral("1=第1"), QStringLiteral("2=第2")}));
    t.Append();
    t.FieldByName(QStringLiteral("toID")).SetAsInteger(7);
    t.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    ASSERT_TRUE(t.Post());
    EXPECT_EQ(t.FieldByName(QStringLiteral("serialnum")).AsInteger(), 4);
  }
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
  EXPECT_FALSE(QFile::exists(path("oldnote") + QStringLiteral(".rekey")));
  EXPECT_EQ(testdb::RawExec(path("oldnote"), session.Key(), QStringLiteral("SELECT 1")), QString());
  EXPECT_FALSE(dir.read(QStringLiteral("database/oldnote.dat")).startsWith("SQLite format 3"));

  // The next start derives once and leaves the file alone.
  const QByteArray after = dir.read(QStringLiteral("database/oldnote.dat"));
  db::Session next;
  next.AddPassword(QStringLiteral("secret-1"));
  next.SetDatabaseFolder(session.DatabaseFolder());
  for (const char* table : {"note", "oldnote", "contact"}) {
    Table t(&next, QLatin1String(table));
    ASSERT_TRUE(t.Open()) << table;
  }
  EXPECT_EQ(next.KeyDerivations(), 1);
  EXPECT_EQ(dir.read(QStringLiteral("database/oldnote.dat")), after);
}

TEST_F(SessionKeyTest, ARewriteThatCannotBeDoneOrWasCutShortLosesNothing) {
  createOlderTable(olderNoteDef());
  fillOlderNotes();
  const QByteArray before = dir.read(QStringLiteral("database/oldnote.dat"));
  const QString copy = path("oldnote") + QStringLiteral(".rekey");

  // Where the copy would go there is a folder that cannot be removed: the table opens with the
  // password and its file stays exactly as it was.
  ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/inside")));
  errors.clear();
  {
    Table t(&session, QStringLiteral("oldnote"));
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.RecordCount(), 2);
  }
  EXPECT_EQ(dir.read(QStringLiteral("database/oldnote.dat")), before);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("keeps a salt of its own")));
  db::SecretBytes key;
  ASSERT_TRUE(db::DerivePassphraseKey("secret-1", db::FileSalt(path("note")), &key));
  const QByteArray hex = db::SecretBytes::RawKeyText(key).view().sliced(2, 64).toByteArray();
  EXPECT_FALSE(errors[0].contains(QStringLiteral("secret")));
  EXPECT_FALSE(errors[0].contains(QString::fromLatin1(hex), Qt::CaseInsensitive));

  // A copy left behind by an attempt that was cut short is thrown away and made again.
  ASSERT_TRUE(QDir(copy).removeRecursively());
  dir.write(QStringLiteral("database/oldnote.dat.rekey"), QByteArray(3000, '\x11'));
  errors.clear();
  Table t(&session, QStringLiteral("oldnote"));
  ASSERT_TRUE(t.Open());
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(db::FileSalt(path("oldnote")), db::FileSalt(path("note")));
  EXPECT_EQ(bodies(t), (QStringList{QStringLiteral("1=第1"), QStringLiteral("2=第2")}));
}

TEST_F(SessionKeyTest, ADamagedFileWithASaltOfItsOwnIsReportedAndKept) {
  db::TableDef def = contactDef();
  def.name = QStringLiteral("oldcontact");
  def.indexes[0].name = QStringLiteral("oldchecksum");
  createOlderTable(def);
  {
    db::Session own;
    own.AddPassword(QStringLiteral("secret-1"));
    own.SetDatabaseFolder(session.DatabaseFolder());
    Table t(&own, QStringLiteral("oldcontact"));
    ASSERT_TRUE(t.Open());
    addContacts(t, {{7, 3}, {8, 1}, {7, 2}});
  }
  ASSERT_EQ(testdb::DamageIndex(path("oldcontact"), session.Key(), QStringLiteral("oldcontact"),
                                QStringLiteral("oldchecksum"), QStringLiteral("\"ID\", \"peer\""),
                                QStringLiteral("\"peer\", \"ID\"")),
            QString());
  const QByteArray before = dir.read(QStringLiteral("database/oldcontact.dat"));
  Table t(&session, QStringLiteral("oldcontact"));
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Damaged);
  EXPECT_EQ(dir.read(QStringLiteral("database/oldcontact.dat")), before);
  ASSERT_TRUE(t.Repair());
  ASSERT_TRUE(t.Open());  // sound now: rewritten under the shared salt
  EXPECT_EQ(db::FileSalt(path("oldcontact")), db::FileSalt(path("contact")));
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(SessionKeyTest, AfterACleanCloseOnlyFilesThatChangedSinceAreCheckedInFull) {
  // Sessions of successive runs of the program on the same folder.
  const auto run = [this](bool closeCleanly, bool noteReportsDamage = false) {
    db::Session s;
    s.AddPassword(QStringLiteral("secret-1"));
    s.SetDatabaseFolder(session.DatabaseFolder());
    EXPECT_TRUE(s.BeginUse());
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("database/tables.open"))));
    for (const char* table : {"contact", "note"}) {
      Table t(&s, QLatin1String(table));
      EXPECT_TRUE(t.Open()) << table;
    }
    if (noteReportsDamage) s.NoteDamage(path("note"));
    if (closeCleanly) s.EndUse();
    return s.IntegrityChecks();
  };
  EXPECT_EQ(run(true), 2);  // nothing known about the files yet
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("database/tables.open"))));
  EXPECT_EQ(run(true), 0);
  // Written by someone else after the clean close: that file alone.
  EXPECT_EQ(testdb::RawExec(path("note"), session.Key(),
                            QStringLiteral("INSERT INTO note (toID, ID) VALUES (1, 2)")),
            QString());
  EXPECT_EQ(run(true), 1);
  EXPECT_EQ(run(false), 0);  // a run that ends without closing
  EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("database/tables.open"))));
  EXPECT_EQ(run(true), 2);
  EXPECT_EQ(run(true, true), 0);  // damage met while the tables were in use
  EXPECT_EQ(run(true), 1);
  EXPECT_EQ(run(true), 0);

  // A session that is not in use checks every file it opens.
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(session.IntegrityChecks(), 1);
}

}  // namespace
