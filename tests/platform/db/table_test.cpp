#include "platform/db/table.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QMap>
#include <functional>

#include "dbfixture.h"
#include "platform/db/query.h"

namespace {

using Table = db::Table;

TEST_F(DbTest, WalksTheViewInIndexOrderWithAnOwnerFilter) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecordCount(), 0);
  addContacts(t, {{7, 30}, {8, 5}, {7, 10}, {7, 20}});

  // Primary order = insertion order.
  EXPECT_EQ(peers(t), (QList<int>{30, 5, 10, 20}));
  ASSERT_TRUE(t.SetIndexName(QStringLiteral("checksum")));
  ASSERT_TRUE(t.SetFilter({{QStringLiteral("ID"), 7}}));
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(peers(t), (QList<int>{10, 20, 30}));

  t.Last();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 30);
  t.Prior();
  t.Prior();
  EXPECT_FALSE(t.Bof());
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 10);
  t.Prior();
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 10);

  t.ClearFilter();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_FALSE(t.SetIndexName(QStringLiteral("nosuchindex")));
  EXPECT_EQ(t.IndexName(), QStringLiteral("checksum"));
}

TEST_F(DbTest, DeleteMovesToTheNextRowAndEmptiesOnlyTheFilteredRows) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  t.SetIndexName(QStringLiteral("checksum"));
  addContacts(t, {{7, 1}, {7, 2}, {7, 3}, {8, 1}});
  t.SetFilter({{QStringLiteral("ID"), 7}});

  t.First();
  t.Next();  // on 2
  ASSERT_TRUE(t.Delete());
  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 3);
  ASSERT_TRUE(t.Delete());  // the last one: the cursor stays at the end
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 1);

  // "Delete the current row n times" empties the owner's rows and nothing else.
  t.First();
  for (int n = t.RecordCount(); n > 0; --n) ASSERT_TRUE(t.Delete());
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(t.Eof());
  EXPECT_FALSE(t.Delete());
  t.ClearFilter();
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 8);
}

TEST_F(DbTest, FindKeyAndLocateGoToTheRowOrLeaveTheCursor) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  addContacts(t, {{7, 1}, {8, 2}, {7, 3}});
  ASSERT_TRUE(t.SetIndexName(QStringLiteral("checksum")));

  EXPECT_TRUE(t.FindKey({8, 2}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 8);
  EXPECT_TRUE(t.FindKey({7}));  // a leading part of the index
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 1);
  t.Next();
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 3);  // the view goes on from there

  EXPECT_FALSE(t.FindKey({9, 9}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 3);
  EXPECT_TRUE(t.Locate({QStringLiteral("peer")}, {2}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 8);

  // A filtered view hides the other owner's rows from searches too.
  t.SetFilter({{QStringLiteral("ID"), 7}});
  EXPECT_FALSE(t.FindKey({8, 2}));
  EXPECT_THROW(t.FindKey({1, 2, 3}), db::Error);
  EXPECT_THROW(t.FieldByName(QStringLiteral("nosuchfield")), db::Error);
}

TEST_F(DbTest, EditChangesTheRowTheCursorIsOn) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  addContacts(t, {{7, 1}, {7, 2}});
  t.SetIndexName(QStringLiteral("checksum"));
  ASSERT_TRUE(t.FindKey({7, 2}));
  t.Edit();
  t.FieldByName(QStringLiteral("card")).SetAsBytes(QByteArray("\x01\x00\x02\x03", 4));
  t.FieldByName(QStringLiteral("seen")).SetAsDateTime(45000.5);
  ASSERT_TRUE(t.Post());
  EXPECT_THROW(t.FieldByName(QStringLiteral("peer")).SetAsInteger(3), db::Error);

  t.Close();
  ASSERT_TRUE(t.Open());
  ASSERT_TRUE(t.FindKey({7, 2}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("card")).AsBytes(), QByteArray("\x01\x00\x02\x03", 4));
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("seen")).AsDateTime(), 45000.5);
  ASSERT_TRUE(t.FindKey({7, 1}));
  EXPECT_TRUE(t.FieldByName(QStringLiteral("card")).IsNull());
  EXPECT_TRUE(t.FieldByName(QStringLiteral("card")).AsBytes().isEmpty());
}

TEST_F(DbTest, AnEditOfARowAnotherConnectionRemovedIsNotReportedAsStored) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  addContacts(t, {{7, 1}});
  t.First();
  t.Edit();
  t.FieldByName(QStringLiteral("card")).SetAsBytes(QByteArray("\x01\x02\x03\x04", 4));
  db::Query q(&session);
  q.SetSQL(QStringLiteral("DELETE FROM contact WHERE ID = :ID"), {QStringLiteral("contact")});
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
  ASSERT_EQ(q.ExecSQL(), 1);
  errors.clear();
  EXPECT_FALSE(t.Post());
  EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Missing);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(t.GetState(), Table::State::Browse);
  EXPECT_EQ(t.RecordCount(), 0);
}

// Another connection (a query) removes rows: `gone` are the peers it deletes.
void removePeers(db::Session& session, std::initializer_list<int> gone) {
  db::Query q(&session);
  q.SetSQL(QStringLiteral("DELETE FROM contact WHERE peer = :peer"), {QStringLiteral("contact")});
  for (int peer : gone) {
    q.ParamByName(QStringLiteral("peer")).SetAsInteger(peer);
    ASSERT_EQ(q.ExecSQL(), 1) << peer;
  }
}

// The cards of the rows (peer -> card bytes), read through a table of their own.
QMap<int, QByteArray> cards(db::Session& session) {
  Table r(&session, QStringLiteral("contact"));
  QMap<int, QByteArray> out;
  if (!r.Open()) return out;
  for (r.First(); !r.Eof(); r.Next())
    out.insert(r.FieldByName(QStringLiteral("peer")).AsInteger(),
               r.FieldByName(QStringLiteral("card")).AsBytes());
  return out;
}

TEST_F(DbTest, AnEditOfARowRemovedBeforeTheEditFailsAndWritesNoOtherRow) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  ASSERT_TRUE(t.SetIndexName(QStringLiteral("checksum")));
  addContacts(t, {{7, 1}, {7, 2}, {7, 3}});
  db::Session foreign;  // a connection the table hears nothing from
  foreign.AddPassword(QStringLiteral("secret-1"));
  foreign.SetDatabaseFolder(session.DatabaseFolder());
  // Whether the table has looked at the file in between or not.
  const struct {
    db::Session* remover;
    bool lookedAgain;
  } cases[] = {{&session, false}, {&session, true}, {&foreign, false}};
  for (const auto& c : cases) {
    const bool lookedAgain = c.lookedAgain;
    SCOPED_TRACE(c.remover == &session ? "same session" : "other session");
    ASSERT_TRUE(t.FindKey({7, 2}));
    removePeers(*c.remover, {2});
    if (lookedAgain) {  // the view is read again: the removal shows, the cursor stays
      EXPECT_EQ(t.RecordCount(), 2);
    }
    // The cursor still shows the row it was on, not the one that took its place.
    EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 2) << lookedAgain;
    errors.clear();
    t.Edit();
    t.FieldByName(QStringLiteral("card")).SetAsBytes(QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_FALSE(t.Post()) << lookedAgain;
    EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Missing) << lookedAgain;
    EXPECT_EQ(errors.size(), 1) << lookedAgain;
    EXPECT_EQ(t.GetState(), Table::State::Browse);
    EXPECT_EQ(cards(session), (QMap<int, QByteArray>{{1, {}}, {3, {}}})) << lookedAgain;
    addContacts(t, {{7, 2}});
  }
}

TEST_F(DbTest, ADeleteOfARowAnotherConnectionRemovedFailsAndDeletesNoOtherRow) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  ASSERT_TRUE(t.SetIndexName(QStringLiteral("checksum")));
  addContacts(t, {{7, 1}, {7, 2}, {7, 3}, {7, 4}});
  db::Session foreign;  // a connection the table hears nothing from
  foreign.AddPassword(QStringLiteral("secret-1"));
  foreign.SetDatabaseFolder(session.DatabaseFolder());
  // Right after the cursor came to the row, or after the table wrote to it.
  const struct {
    db::Session* remover;
    bool wroteFirst;
  } cases[] = {{&session, false}, {&session, true}, {&foreign, false}, {&foreign, true}};
  for (const auto& c : cases) {
    const bool wroteFirst = c.wroteFirst;
    SCOPED_TRACE(c.remover == &session ? "same session" : "other session");
    ASSERT_TRUE(t.FindKey({7, 2}));
    if (wroteFirst) {
      t.Edit();
      t.FieldByName(QStringLiteral("card")).SetAsBytes(QByteArray("\x09\x09\x09\x09", 4));
      ASSERT_TRUE(t.Post());
    }
    removePeers(*c.remover, {2});
    errors.clear();
    EXPECT_FALSE(t.Delete()) << wroteFirst;
    EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Missing) << wroteFirst;
    EXPECT_EQ(errors.size(), 1) << wroteFirst;
    EXPECT_EQ(cards(session).keys(), (QList<int>{1, 3, 4})) << wroteFirst;
    // As after a delete, the cursor is on the row that followed.
    EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 3) << wroteFirst;
    EXPECT_EQ(t.RecordCount(), 3);
    addContacts(t, {{7, 2}});
  }
}

TEST_F(DbTest, AQueryThatDeletesRowsLeavesOpenViewsOnTheRightRows) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  ASSERT_TRUE(t.SetIndexName(QStringLiteral("checksum")));
  addContacts(t, {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}});
  Table other(&session, QStringLiteral("contact"));
  ASSERT_TRUE(other.Open());
  ASSERT_TRUE(other.SetIndexName(QStringLiteral("checksum")));
  ASSERT_TRUE(other.FindKey({7, 5}));

  // The cursor's row and the one after it go: the next row is the first that is left.
  ASSERT_TRUE(t.FindKey({7, 2}));
  removePeers(session, {2, 3});
  EXPECT_EQ(t.RecordCount(), 3);
  t.Next();
  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 4);
  t.Prior();
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 1);

  // Re-read: the cursor goes to the row that followed the removed one, not to the row now at
  // the removed one's place in the view.
  addContacts(t, {{7, 2}, {7, 3}});
  ASSERT_TRUE(t.FindKey({7, 3}));
  removePeers(session, {1, 3});
  t.Refresh();
  EXPECT_EQ(t.FieldByName(QStringLiteral("peer")).AsInteger(), 4);
  EXPECT_EQ(peers(t), (QList<int>{2, 4, 5}));

  // A second view of the same file sees the removals as well.
  EXPECT_EQ(other.RecordCount(), 3);
  EXPECT_EQ(other.FieldByName(QStringLiteral("peer")).AsInteger(), 5);
}

TEST_F(DbTest, RowsThatBreakTheRulesAreNotStored) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  addContacts(t, {{7, 1}});
  struct Case {
    const char* what;
    std::function<void(Table&)> fill;
  } const cases[] = {
      {"blob of the wrong size",
       [](Table& t) {
         t.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
         t.FieldByName(QStringLiteral("peer")).SetAsInteger(2);
         t.FieldByName(QStringLiteral("card")).SetAsBytes(QByteArray(5, 'x'));
       }},
      {"no owner number", [](Table& t) { t.FieldByName(QStringLiteral("peer")).SetAsInteger(3); }},
      {"duplicate key",
       [](Table& t) {
         t.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
         t.FieldByName(QStringLiteral("peer")).SetAsInteger(1);
       }},
  };
  for (const Case& c : cases) {
    errors.clear();
    t.Append();
    c.fill(t);
    EXPECT_FALSE(t.Post()) << c.what;
    EXPECT_EQ(t.GetState(), Table::State::Browse) << c.what;
    EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Constraint) << c.what;
    EXPECT_EQ(errors.size(), 1) << c.what;
    EXPECT_EQ(t.RecordCount(), 1) << c.what;
  }
  // An edit that would blank the owner is refused as well, and the row keeps its value.
  t.First();
  t.Edit();
  t.FieldByName(QStringLiteral("ID")).Clear();
  EXPECT_FALSE(t.Post());
  t.Refresh();
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 7);
}

TEST_F(DbTest, AutoNumberedRowsAndAutoPostOnMove) {
  Table t(&session, QStringLiteral("note"));
  ASSERT_TRUE(t.Open());
  for (int i = 0; i < 3; ++i) {
    t.Append();
    t.FieldByName(QStringLiteral("toID")).SetAsInteger(7);
    t.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    t.FieldByName(QStringLiteral("body")).SetAsString(QStringLiteral("第%1").arg(i));
    ASSERT_TRUE(t.Post());
    EXPECT_EQ(t.FieldByName(QStringLiteral("serialnum")).AsInteger(), i + 1);
  }
  // Moving the cursor stores a pending row, as the original tables do.
  t.Append();
  t.FieldByName(QStringLiteral("toID")).SetAsInteger(7);
  t.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
  t.First();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.FieldByName(QStringLiteral("body")).AsString(), QStringLiteral("第0"));
  ASSERT_TRUE(t.SetIndexName(QStringLiteral("serialnum")));  // the primary index by its field
  EXPECT_TRUE(t.FindKey({3}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("body")).AsString(), QStringLiteral("第2"));
}

TEST_F(DbTest, RollbackLeavesNothingAndCommitKeepsAll) {
  Table t(&session, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  ASSERT_TRUE(t.StartTransaction());
  addContacts(t, {{7, 1}, {7, 2}});
  EXPECT_EQ(t.RecordCount(), 2);
  t.Rollback();
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(t.Eof());
  ASSERT_TRUE(t.StartTransaction());
  addContacts(t, {{7, 1}, {7, 2}});
  ASSERT_TRUE(t.Commit());
  t.Close();
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(DbTest, FullDiskLosesNoStoredRow) {
  Table t(&session, QStringLiteral("note"));
  ASSERT_TRUE(t.Open());
  // Cap the file at its present size: the next page it needs cannot be had.
  sqlite3_exec(t.NativeHandle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
  int stored = 0;
  bool full = false;
  for (int i = 0; i < 200 && !full; ++i) {
    t.Append();
    t.FieldByName(QStringLiteral("toID")).SetAsInteger(7);
    t.FieldByName(QStringLiteral("ID")).SetAsInteger(i);
    t.FieldByName(QStringLiteral("body")).SetAsString(QString(200, QLatin1Char('x')));
    if (t.Post()) {
      ++stored;
    } else {
      full = true;
    }
  }
  ASSERT_TRUE(full);
  EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Io);
  EXPECT_FALSE(errors.isEmpty());
  t.Close();
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.RecordCount(), stored);
}

}  // namespace
