// The driver's socket and its read of the tables: only in a folder that is the user's own,
// one JSON answer per line, and statements that read only, with bound values.
#include <gtest/gtest.h>

#if TOLBRIN_WITH_TEST_DRIVER

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTest>

#include "client/store/databaseschema.h"
#include "client/testdriver/tablereader.h"
#include "client/testdriver/testdriver.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tablestructure.h"
#include "support/tempdir.h"

namespace {

QString Folder(const TestDir& dir, const char* name, QFile::Permissions mode) {
  const QString path = dir.file(name);
  QDir().mkpath(path);
  QFile(path).setPermissions(mode);
  return path;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

TEST(TestDriverSocket, ListensOnlyInAFolderClosedToOthers) {
  TestDir dir;
  testdriver::TestDriver open;
  QString why;
  const QString shared =
      Folder(dir, "shared",
             kOwnerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  EXPECT_FALSE(open.Listen(shared + "/socket", &why));
  EXPECT_TRUE(why.contains("0700")) << why.toStdString();
  EXPECT_FALSE(open.Listen("relative/socket", &why));
  testdriver::TestDriver own;
  EXPECT_TRUE(own.Listen(Folder(dir, "own", kOwnerOnly) + "/socket", &why)) << why.toStdString();
}

TEST(TestDriverSocket, AnswersEachLineWithItsId) {
  TestDir dir;
  testdriver::TestDriver driver;
  QString why;
  const QString path = Folder(dir, "own", kOwnerOnly) + "/socket";
  ASSERT_TRUE(driver.Listen(path, &why)) << why.toStdString();
  QLocalSocket s;
  s.connectToServer(path);
  ASSERT_TRUE(s.waitForConnected(5000));
  s.write("{\"id\":7,\"cmd\":\"ping\"}\nnot json\n{\"id\":8,\"cmd\":\"nothing\"}\n");
  QList<QJsonObject> answers;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        while (s.canReadLine()) answers.append(QJsonDocument::fromJson(s.readLine()).object());
        return answers.size() >= 3;
      },
      10000));
  EXPECT_EQ(answers[0]["id"], 7);
  EXPECT_EQ(answers[0]["value"], "pong");
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_EQ(answers[2]["id"], 8);
  EXPECT_EQ(answers[2]["ok"], false);
}

// Whoever can connect can act as the user: the socket is no one else's from the moment it
// exists, replaces what a killed run left at its path, and goes with the driver.
TEST(TestDriverSocket, TheSocketIsTheUsersAloneAndGoesWithTheDriver) {
  TestDir dir;
  const QString path = Folder(dir, "own", kOwnerOnly) + "/socket";
  {
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  }
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                             QFile::WriteOther);
  {
    testdriver::TestDriver driver;
    QString why;
    ASSERT_TRUE(driver.Listen(path, &why)) << why.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << (st.st_mode & 0777);
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

class TableReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.AddPassword("e2e-secret");
    session.SetDatabaseFolder(dir.path());
    ASSERT_TRUE(db::CreateTable(session, MessageTableDef()));
    db::Table t(&session, "message");
    ASSERT_TRUE(t.Open());
    for (int contact : {10002, 10003, 10002}) {
      t.Append();
      t.FieldByName("toID").SetAsInteger(10001);
      t.FieldByName("ID").SetAsInteger(contact);
      t.FieldByName("type").SetAsBoolean(true);
      t.FieldByName("msgDateTime").SetAsDateTime(46000.5);
      t.FieldByName("message").SetAsBytes(QByteArray("\x01\x02", 2));
      ASSERT_TRUE(t.Post());
    }
  }
  bool Read(const QString& sql, const QJsonArray& params, QJsonArray* rows, QString* why) {
    return testdriver::TableReader(session).Read(sql, {"message"}, params, rows, why);
  }

  TestDir dir;
  db::Session session;
};

TEST_F(TableReaderTest, ReadsRowsWithBoundValues) {
  QJsonArray rows;
  QString why;
  ASSERT_TRUE(
      Read("SELECT ID, type, message FROM message WHERE toID = ?1 AND ID = ?2 "
           "ORDER BY serialnum",
           {10001, 10002}, &rows, &why))
      << why.toStdString();
  EXPECT_EQ(rows, (QJsonArray{QJsonArray{10002, 1, "0102"}, QJsonArray{10002, 1, "0102"}}));
  // A value is only ever a value.
  rows = {};
  ASSERT_TRUE(Read("SELECT COUNT(*) FROM message WHERE ID = ?1", {"10002 OR 1=1"}, &rows, &why));
  // One row of one column. Written as QJsonArray{QJsonArray{0}}, clang takes the outer braces
  // for a copy of the inner array, g++ for an array holding it.
  EXPECT_EQ(rows, (QJsonArray{QJsonValue(QJsonArray{0})}));
}

TEST_F(TableReaderTest, RefusesWritesAndWrongParameters) {
  struct Case {
    const char* sql;
    QJsonArray params;
  } cases[] = {
      {"DELETE FROM message", {}},
      {"UPDATE message SET ID = 1", {}},
      {"INSERT INTO message (toID, ID) VALUES (1, 2)", {}},
      {"DROP TABLE message", {}},
      {"SELECT * FROM message WHERE ID = ?1", {}},
      {"SELECT * FROM message", {1}},
      {"SELECT * FROM nowhere", {}},
      // Reading, as far as the files of the tables go, yet reaching other files or settings.
      {"ATTACH DATABASE '/tmp/elsewhere.dat' AS elsewhere", {}},
      {"ATTACH ?1 AS elsewhere", {"/tmp/elsewhere.dat"}},
      {"DETACH DATABASE main", {}},
      {"PRAGMA query_only = OFF", {}},
      {"BEGIN", {}},
  };
  for (const Case& c : cases) {
    QJsonArray rows;
    QString why;
    EXPECT_FALSE(Read(c.sql, c.params, &rows, &why)) << c.sql;
    EXPECT_FALSE(why.isEmpty()) << c.sql;
  }
  QJsonArray rows;
  QString why;
  EXPECT_FALSE(testdriver::TableReader(session).Read("SELECT 1", {"missing"}, {}, &rows, &why));
  ASSERT_TRUE(Read("SELECT COUNT(*) FROM message", {}, &rows, &why));
  EXPECT_EQ(rows, (QJsonArray{QJsonValue(QJsonArray{3})}));
}

}  // namespace

#else

TEST(TestDriverSocket, BuiltWithoutTheTestDriver) {
  GTEST_SKIP() << "TOLBRIN_TEST_DRIVER is off";
}

#endif
