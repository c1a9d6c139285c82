/*
 * Tests what table files look like on disk and how a table treats one it cannot use: files are
 * stored encrypted, a file opened with a wrong key or holding no database is reported Damaged and
 * kept byte for byte, and a damaged index is caught at Open and rebuilt by Repair. Restructure
 * adds fields with their defaults to a closed table and sets its description, and field and index
 * definitions are read back from the file itself.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "dbfixture.h"
#include "filedamage.h"
#include "platform/db/tablestructure.h"

namespace {

using Table = db::Table;

TEST_F(DbTest, FilesAreEncryptedAndAWrongKeyIsDamageNotANewTable) {
  const QString path = session.TableFile(QStringLiteral("contact"));
  {
    Table t(&session, QStringLiteral("contact"));
    ASSERT_TRUE(t.Open());
    addContacts(t, {{7, 1}});
  }
  // These bytes must come out unchanged after every step the wrong key takes below.
  const QByteArray before = dir.read(QStringLiteral("database/contact.dat"));
  EXPECT_FALSE(before.startsWith("SQLite format 3"));
  EXPECT_FALSE(before.contains("peer"));  // not even the schema is readable

  db::Session other;
  other.SetDatabaseFolder(session.DatabaseFolder());
  other.AddPassword(QStringLiteral("secret-2"));
  Table wrong(&other, QStringLiteral("contact"));
  // secret-2 does not open the file, and that counts as Damaged rather than Missing.
  EXPECT_FALSE(wrong.Open());
  EXPECT_EQ(wrong.LastErrorKind(), db::ErrorKind::Damaged);
  // Neither Repair nor CreateTable may replace a file they cannot read, as that would lose the
  // stored row.
  EXPECT_FALSE(wrong.Repair());
  EXPECT_FALSE(db::CreateTable(other, contactDef()));
  EXPECT_EQ(dir.read(QStringLiteral("database/contact.dat")), before);
  // No error message may show the password.
  EXPECT_FALSE(errors.join(' ').contains(QStringLiteral("secret")));

  Table right(&session, QStringLiteral("contact"));
  ASSERT_TRUE(right.Open());
  EXPECT_EQ(right.RecordCount(), 1);
}

TEST_F(DbTest, AFileThatIsNotADatabaseIsDamagedAndKept) {
  // 4096 bytes of a single value, with no database header.
  const QByteArray junk(4096, '\x5a');
  dir.write(QStringLiteral("database/junk.dat"), junk);
  Table t(&session, QStringLiteral("junk"));
  // Exists only looks for the file; Open fails on its content.
  EXPECT_TRUE(t.Exists());
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Damaged);
  EXPECT_FALSE(t.Repair());
  EXPECT_EQ(dir.read(QStringLiteral("database/junk.dat")), junk);

  Table missing(&session, QStringLiteral("nothing"));
  EXPECT_FALSE(missing.Exists());
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.LastErrorKind(), db::ErrorKind::Missing);
  // Opening a table with no file must not create one.
  EXPECT_FALSE(QFile::exists(session.TableFile(QStringLiteral("nothing"))));
}

TEST_F(DbTest, ADamagedIndexIsFoundAtOpenAndRepaired) {
  {
    Table t(&session, QStringLiteral("contact"));
    ASSERT_TRUE(t.Open());
    addContacts(t, {{7, 3}, {8, 1}, {7, 2}, {9, 5}});
  }
  // DamageIndex gives the checksum index its columns as peer, ID in place of ID, peer; an empty
  // result string means it did so.
  ASSERT_EQ(
      testdb::DamageIndex(session.TableFile(QStringLiteral("contact")), session.Key(),
                          QStringLiteral("contact"), QStringLiteral("checksum"),
                          QStringLiteral("\"ID\", \"peer\""), QStringLiteral("\"peer\", \"ID\"")),
      QString());
  Table t(&session, QStringLiteral("contact"));
  // The damaged index is chosen before Open, which then finds the damage.
  t.SetIndexName(QStringLiteral("checksum"));
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Damaged);
  ASSERT_TRUE(t.Repair());
  ASSERT_TRUE(t.Open());
  t.SetFilter({{QStringLiteral("ID"), 7}});
  // Filtered to owner 7 in index order, the peers are 2 and 3.
  EXPECT_EQ(peers(t), (QList<int>{2, 3}));
  EXPECT_TRUE(t.FindKey({7, 3}));
}

TEST_F(DbTest, RestructureAddsFieldsWithDefaultsAndSetsTheDescription) {
  {
    Table t(&session, QStringLiteral("contact"));
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.Description(), QStringLiteral("c1"));
    addContacts(t, {{7, 1}});
    EXPECT_FALSE(t.Restructure({}, QStringLiteral("x")));  // not while open
  }
  const QList<db::FieldDef> add{
      {QStringLiteral("muted"), db::FieldType::Boolean, 0, false, QVariant(false)},
      {QStringLiteral("level"), db::FieldType::Integer, 0, false, QVariant(3)}};
  Table t(&session, QStringLiteral("contact"));
  // The table is closed here, so the restructure is allowed.
  ASSERT_TRUE(t.Restructure(add, QStringLiteral("2")));
  // Adding a field that is there already changes nothing at all.
  EXPECT_FALSE(t.Restructure({add[0]}, QStringLiteral("3")));
  QString description;
  ASSERT_TRUE(db::ReadTableDescription(session, QStringLiteral("contact"), &description));
  EXPECT_EQ(description, QStringLiteral("2"));

  ASSERT_TRUE(t.Open());
  // The table's four fields plus the two added make six; the first added one is field 4.
  ASSERT_EQ(t.FieldDefs().size(), 6);
  EXPECT_EQ(t.FieldDefs()[4].name, QStringLiteral("muted"));
  EXPECT_EQ(t.FieldDefs()[4].type, db::FieldType::Boolean);
  // A field that was there before keeps its size of 4.
  EXPECT_EQ(t.FieldDefs()[2].size, 4);
  // The row stored before the restructure reads the new fields' defaults, not null.
  EXPECT_FALSE(t.FieldByName(QStringLiteral("muted")).IsNull());
  EXPECT_FALSE(t.FieldByName(QStringLiteral("muted")).AsBoolean());
  EXPECT_EQ(t.FieldByName(QStringLiteral("level")).AsInteger(), 3);

  db::Session other;
  other.SetDatabaseFolder(session.DatabaseFolder());
  other.AddPassword(QStringLiteral("wrong"));
  Table wrong(&other, QStringLiteral("contact"));
  EXPECT_FALSE(wrong.Open());  // still encrypted with the session's key
}

TEST_F(DbTest, StructureIsReadBackFromTheFile) {
  Table t(&session, QStringLiteral("note"));
  ASSERT_TRUE(t.Open());
  // The types come from the note file as it is on disk, not from any definition given to this
  // table.
  EXPECT_EQ(t.FieldDefs()[4].type, db::FieldType::AutoInc);
  EXPECT_EQ(t.FieldDefs()[2].type, db::FieldType::Boolean);
  EXPECT_EQ(t.FieldDefs()[3].type, db::FieldType::String);
  EXPECT_TRUE(t.FieldDefs()[0].required);
  ASSERT_EQ(t.IndexDefs().size(), 1);
  // The one index lists toID, ID and serialnum in that order and is unique.
  EXPECT_EQ(t.IndexDefs()[0].fields, (QStringList{QStringLiteral("toID"), QStringLiteral("ID"),
                                                  QStringLiteral("serialnum")}));
  EXPECT_TRUE(t.IndexDefs()[0].unique);
}

}  // namespace
