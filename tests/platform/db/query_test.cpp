/*
 * Tests that a query runs bound SQL over the table files it names: it returns the count of rows it
 * removed, gives -1 when a parameter has no value, a named file is absent or the session's key
 * does not open it, and its Select hands each row to a callback while refusing any statement that
 * writes. A parameter set to text that looks like SQL is compared as a plain value, so it matches
 * no row.
 */
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include "dbfixture.h"

namespace {

TEST_F(DbTest, QueryJoinsTwoFilesAndBindsItsParameters) {
  {
    db::Table c(&session, QStringLiteral("contact"));
    ASSERT_TRUE(c.Open());
    addContacts(c, {{7, 1}, {7, 2}, {8, 1}});
    db::Table n(&session, QStringLiteral("note"));
    ASSERT_TRUE(n.Open());
    const QList<QPair<int, int>> notes{{7, 1}, {7, 2}, {7, 3}, {8, 1}, {8, 2}};
    for (const auto& r : notes) {
      n.Append();
      n.FieldByName(QStringLiteral("toID")).SetAsInteger(r.first);
      n.FieldByName(QStringLiteral("ID")).SetAsInteger(r.second);
      ASSERT_TRUE(n.Post());
    }
  }
  db::Table view(&session, QStringLiteral("note"));
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RecordCount(), 5);

  db::Query q(&session);
  q.SetSQL(QStringLiteral("DELETE FROM note WHERE toID = :ID AND ID IN "
                          "(SELECT peer FROM contact WHERE ID = :ID)"),
           {QStringLiteral("note"), QStringLiteral("contact")});
  EXPECT_EQ(q.ExecSQL(), -1);  // :ID has no value yet: refused, not run with NULL
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
  // With ID 7 the subquery yields peers 1 and 2, so notes (7,1) and (7,2) go and (7,3) stays, as 3
  // is no peer of 7.
  EXPECT_EQ(q.ExecSQL(), 2);
  // A second run finds nothing left to delete and gives 0, which is not a failure.
  EXPECT_EQ(q.ExecSQL(), 0);
  // A text that looks like SQL is only ever a value.
  q.ParamByName(QStringLiteral("ID")).SetAsString(QStringLiteral("7 OR 1=1"));
  EXPECT_EQ(q.ExecSQL(), 0);

  // The view opened before the delete and only shows it after Refresh reads the file again.
  view.Refresh();
  EXPECT_EQ(view.RecordCount(), 3);
  // Left are (7,3), (8,1) and (8,2).
  EXPECT_EQ(peers(view, "toID"), (QList<int>{7, 8, 8}));
}

TEST_F(DbTest, QueryOnAMissingOrForeignFileFails) {
  db::Query q(&session);
  q.SetSQL(QStringLiteral("DELETE FROM note WHERE toID = :ID"),
           {QStringLiteral("note"), QStringLiteral("absent")});
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
  EXPECT_EQ(q.ExecSQL(), -1);
  // The failed query must not have made a file for the name that was absent.
  EXPECT_FALSE(QFile::exists(session.TableFile(QStringLiteral("absent"))));

  // A second session on the same folder, with a password the files were not made with.
  db::Session other;
  other.SetDatabaseFolder(session.DatabaseFolder());
  other.AddPassword(QStringLiteral("wrong"));
  db::Query w(&other);
  w.SetSQL(QStringLiteral("DELETE FROM note WHERE toID = :ID"), {QStringLiteral("note")});
  w.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
  EXPECT_EQ(w.ExecSQL(), -1);
}

TEST_F(DbTest, AReadingQueryHandsOutItsRowsAndRefusesToWrite) {
  {
    db::Table n(&session, QStringLiteral("note"));
    ASSERT_TRUE(n.Open());
    const QList<QPair<int, QString>> notes{{7, "a"}, {7, "b"}, {8, "c"}};
    for (const auto& r : notes) {
      n.Append();
      n.FieldByName(QStringLiteral("toID")).SetAsInteger(r.first);
      n.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
      n.FieldByName(QStringLiteral("body")).SetAsString(r.second);
      ASSERT_TRUE(n.Post());
    }
  }
  db::Query q(&session);
  q.SetSQL(QStringLiteral("SELECT body, serialnum FROM note WHERE toID = :ID ORDER BY serialnum"),
           {QStringLiteral("note")});
  QList<QVariantList> rows;
  const auto collect = [&rows](const QVariantList& row) { rows << row; };
  EXPECT_FALSE(q.Select(collect));  // :ID has no value yet
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
  ASSERT_TRUE(q.Select(collect));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("a"));
  EXPECT_EQ(rows[1][0].toString(), QStringLiteral("b"));
  // ORDER BY serialnum gives the rows in the order they were posted.
  EXPECT_LT(rows[0][1].toInt(), rows[1][1].toInt());
  rows.clear();
  q.ParamByName(QStringLiteral("ID")).SetAsString(QStringLiteral("7 OR 1=1"));
  ASSERT_TRUE(q.Select(collect));
  EXPECT_TRUE(rows.isEmpty());

  // A statement that would change the table is not run by Select.
  const QString writes[] = {QStringLiteral("DELETE FROM note WHERE toID = :ID"),
                            QStringLiteral("UPDATE note SET body = 'x' WHERE toID = :ID"),
                            QStringLiteral("INSERT INTO note (toID, ID) VALUES (:ID, 2)")};
  // The parameter has a value, so each refusal below comes from the statement writing and not from
  // an unset parameter.
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
  for (const QString& sql : writes) {
    SCOPED_TRACE(sql.toStdString());
    q.SetSQL(sql, {QStringLiteral("note")});
    EXPECT_FALSE(q.Select(collect));
  }
  db::Table view(&session, QStringLiteral("note"));
  ASSERT_TRUE(view.Open());
  // All three rows are still there, so none of the refused statements ran.
  EXPECT_EQ(view.RecordCount(), 3);
  EXPECT_EQ(peers(view, "toID"), (QList<int>{7, 7, 8}));
}

}  // namespace
