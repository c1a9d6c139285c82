// A commit on a worker thread: the caller hears the result once, from its event loop; the
// table waits for the commit before it does anything else; a failed commit is reported and
// rolled back as a commit on the caller's thread is; a table closed or destroyed first still
// tells the result once.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <optional>

#include "dbfixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/turnuntil.h"

namespace latercommit_test {

using Table = db::Table;

// The rows of the contact file as a connection of its own sees them.
int FileRows(db::Session& session) {
  Table other(&session, QStringLiteral("contact"));
  return other.Open() ? other.RecordCount() : -1;
}

// The contact file made again, empty.
bool FreshContactFile(db::Session& session, const db::TableDef& def) {
  QFile::remove(session.TableFile(QStringLiteral("contact")));
  return db::CreateTable(session, def);
}

struct Told {
  int times = 0;
  std::optional<bool> result;
  std::function<void(bool)> sink() {
    return [this](bool ok) {
      ++times;
      result = ok;
    };
  }
};

TEST_F(DbTest, ACommitLaterTellsItsResultFromTheEventLoop) {
  const struct Case {
    const char* name;
    bool reader;  // another connection reads the file while the commit wants it
    bool committed;
    int rowsAfter;
  } cases[] = {
      {"nobody else reads", false, true, 3},
      {"another connection holds a read", true, false, 1},
  };
  session.SetLockRetryCount(0);  // a locked file fails at once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FreshContactFile(session, contactDef()));
    Table t(&session, QStringLiteral("contact"));
    ASSERT_TRUE(t.Open());
    addContacts(t, {{7, 1}});
    Table reading(&session, QStringLiteral("contact"));
    ASSERT_TRUE(reading.Open());
    sqlite3_stmt* read = nullptr;
    if (c.reader) {
      ASSERT_EQ(
          sqlite3_prepare_v2(reading.NativeHandle(), "SELECT * FROM contact", -1, &read, nullptr),
          SQLITE_OK);
      ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);  // the read lock stays while it is open
    }
    errors.clear();
    ASSERT_TRUE(t.StartTransaction());
    addContacts(t, {{7, 2}, {7, 3}});
    Told told;
    t.CommitLater(told.sink());
    EXPECT_EQ(told.times, 0);  // never from inside the call
    EXPECT_TRUE(t.CommitPending());
    // The table's next call waits for the commit and sees its outcome.
    EXPECT_EQ(t.RecordCount(), c.rowsAfter);
    EXPECT_FALSE(t.InTransaction());
    ASSERT_TRUE(TurnUntil([&] { return told.times > 0; }));
    if (read) sqlite3_finalize(read);
    EXPECT_EQ(told.result, c.committed);
    EXPECT_FALSE(t.CommitPending());
    EXPECT_EQ(FileRows(session), c.rowsAfter);
    EXPECT_EQ(errors.size(), c.committed ? 0 : 1);
    if (!c.committed) {
      EXPECT_TRUE(errors.value(0).startsWith(QStringLiteral("cannot commit on contact")))
          << errors.value(0).toStdString();
      // The table goes on as before the failed commit.
      ASSERT_TRUE(t.StartTransaction());
      addContacts(t, {{7, 4}});
      ASSERT_TRUE(t.Commit());
      EXPECT_EQ(FileRows(session), 2);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(told.times, 1);
    t.Close();
    reading.Close();
  }
}

TEST_F(DbTest, ACommitLaterOfATableClosedFirstTellsItsResultOnce) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    ASSERT_TRUE(FreshContactFile(session, contactDef()));
    auto t = std::make_unique<Table>(&session, QStringLiteral("contact"));
    ASSERT_TRUE(t->Open());
    ASSERT_TRUE(t->StartTransaction());
    addContacts(*t, {{7, 1}, {7, 2}});
    Told told;
    t->CommitLater(told.sink());
    if (destroy)
      t.reset();
    else
      t->Close();
    EXPECT_EQ(told.times, 1);
    EXPECT_EQ(told.result, true);
    // The worker's notice, still in the queue, finds nothing to tell.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(told.times, 1);
    EXPECT_EQ(FileRows(session), 2);
  }
}

TEST_F(DbTest, ACommitLaterAfterAnotherTellsBothInOrder) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  QList<int> told;
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(t.StartTransaction());
    addContacts(t, {{round, 1}});
    t.CommitLater([&told, round](bool ok) { told.append(ok ? round : -round); });
  }
  ASSERT_TRUE(TurnUntil([&] { return told.size() == 3; }));
  EXPECT_EQ(told, (QList<int>{1, 2, 3}));
  EXPECT_EQ(FileRows(session), 3);
}

TEST_F(DbTest, TheFilesOtherUsersWaitForACommitLaterInsteadOfFindingItLocked) {
  session.SetLockRetryCount(0);  // a locked file would fail at once
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  Table other(&session, QStringLiteral("contact"));
  ASSERT_TRUE(other.Open());
  const struct Case {
    const char* name;
    std::function<bool()> use;  // another user of the file, right after the commit started
  } cases[] = {
      {"another table writes",
       [&] {
         other.Append();
         other.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
         other.FieldByName(QStringLiteral("peer")).SetAsInteger(1);
         return other.Post();
       }},
      {"a query writes",
       [&] {
         db::Query q(&session);
         q.SetSQL(QStringLiteral("DELETE FROM contact WHERE ID = :ID"),
                  {QStringLiteral("contact")});
         q.ParamByName(QStringLiteral("ID")).SetAsInteger(9);
         return q.ExecSQL() == 1;
       }},
      {"a table opens", [&] { return FileRows(session) >= 2; }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    errors.clear();
    ASSERT_TRUE(t.StartTransaction());  // holds the file's write lock until the commit ends
    addContacts(t, {{round, 1}, {round, 2}});
    Told told;
    t.CommitLater(told.sink());
    EXPECT_TRUE(c.use());
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
    ASSERT_TRUE(TurnUntil([&] { return told.times > 0; }));
    EXPECT_EQ(told.result, true);
  }
  EXPECT_EQ(FileRows(session), 6);
}

}  // namespace latercommit_test
