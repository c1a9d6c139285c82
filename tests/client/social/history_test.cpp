// The system-message history: which rows it lists and purges, what each row shows, and its
// open and delete commands.
#include <QTreeWidget>

#include "client/l10n/language.h"
#include "client/messages/historylines.h"
#include "client/seam/role.h"
#include "client/social/elsewherewindow.h"
#include "client/social/historywindow.h"
#include "client/social/systemmessagehistory.h"
#include "client/social/systemmessagewindowset.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"
#include "socialfixture.h"

namespace {

class HistoryTest : public SocialFixture {
 protected:
  QStringList listed() {
    // Reloading runs the purge and refills the list. texts only reads the list as it stands.
    LoadSystemMessageHistory();
    return texts();
  }
  QStringList texts() {
    QStringList out;
    QTreeWidget* list = TntForm21->TntListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      QStringList cells;
      for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
      out << cells.join('|');
    }
    return out;
  }
  void select(const QList<int>& rows) {
    QTreeWidget* list = TntForm21->TntListView1;
    if (!rows.isEmpty())
      list->setCurrentItem(list->topLevelItem(rows.first()), 0, QItemSelectionModel::NoUpdate);
    list->clearSelection();
    for (int r : rows) list->topLevelItem(r)->setSelected(true);
  }
  static QString row(std::int32_t sender, const QDateTime& t, const QString& kind) {
    const double d = db::ToTDateTime(t);
    // The expected cells are the sender, the short date, the long time and the kind text, joined
    // by '|' as texts joins them.
    return QString("%1|%2|%3|%4").arg(sender).arg(ShortDateText(d), LongTimeText(d), kind);
  }
};

TEST_F(HistoryTest, RowsOlderThanThirtyOneWholeDaysGoOtherAccountsStay) {
  const struct {
    const char* what;
    qint64 secondsAgo;
    std::int32_t owner;
    bool listed, kept;
  } cases[] = {
      {"31 days 23 hours", (31 * 24 + 23) * 3600, kOwn, true, true},
      {"32 days", 32 * 24 * 3600, kOwn, false, false},
      {"a year", 365 * 24 * 3600, kOwn, false, false},
      {"an hour", 3600, kOwn, true, true},
      {"tomorrow", -24 * 3600, kOwn, true, true},
      {"another account's, a year ago", 365 * 24 * 3600, 10007, false, true},
      {"another account's, an hour ago", 3600, 10007, false, true},
  };
  QStringList expected;
  QList<std::int32_t> keptOwn, keptOther;
  for (const auto& c : cases) {
    const QDateTime t = now.addSecs(-c.secondsAgo);
    // Future rows are kept. Another account's rows are never listed and, whatever their age, never
    // purged.
    const std::int32_t serial = addRow(20000, 1, t, {}, c.owner);
    if (c.listed) expected << row(20000, t, "line 20");
    if (c.kept) (c.owner == kOwn ? keptOwn : keptOther) << serial;
  }
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(rows(kOwn), keptOwn);
  EXPECT_EQ(rows(10007), keptOther);
}

TEST_F(HistoryTest, EachRowShowsSenderDateTimeAndItsKindAndKeepsItsSerial) {
  const QDateTime t = now.addSecs(-600);
  QList<std::int32_t> serials;
  for (int kind : {0, 1, 2, 3, 4, 5, 9}) serials << addRow(30000 + kind, kind, t, utf16("x"));
  EXPECT_EQ(listed(),
            QStringList({row(30000, t, "line 12"), row(30001, t, "line 20"),
                         row(30002, t, "line 19"), row(30003, t, "line 26"),
                         row(30004, t, "line 74"), row(30005, t, "line 10"), row(30009, t, "")}));
  QTreeWidget* list = TntForm21->TntListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    EXPECT_EQ(list->topLevelItem(i)->data(0, TTntForm21::kSerialRole).toInt(), serials[i]);
  EXPECT_EQ(list->headerItem()->text(0), "line 13");
  EXPECT_EQ(list->headerItem()->text(3), "line 16");

  // After a change of language the headings and the kind texts are the new language's.
  loadLanguage("Other", "L2-");
  EXPECT_EQ(list->headerItem()->text(1), "L2-14");
  // texts does not reload, so the list itself switched its headings and kind texts to the new
  // language.
  EXPECT_EQ(texts().first(), row(30000, t, "L2-12"));
}

TEST_F(HistoryTest, OpeningARowShowsItAgainAndARowGoneMeanwhileNothing) {
  const std::int32_t request = addRow(kOther, 0, now, utf16(QString::fromUtf8("加我")));
  const std::int32_t unknown = addRow(kOther + 1, 7, now, utf16("x"));
  const std::int32_t gone = addRow(kOther + 2, 3, now);
  LoadSystemMessageHistory();
  // The row is deleted from the table after the list was loaded, so the list still shows it.
  ASSERT_TRUE(DeleteSystemMessage(gone));
  (void)request;
  (void)unknown;

  select({});
  TntForm21->TntListView1DblClick();  // nothing selected
  select({1});
  TntForm21->TntListView1DblClick();  // a kind without a window
  select({2});
  TntForm21->TntListView1DblClick();  // deleted meanwhile
  // None of the three double-clicks opened a window.
  EXPECT_EQ(IncomingRequestWindows().Count() + UserNoticeWindows().Count(), 0);

  select({0});
  TntForm21->TntListView1DblClick();
  TTntForm8* w = IncomingRequestWindows().Find(kOther);
  ASSERT_NE(w, nullptr);
  // Opening a request row shows its stored text again.
  EXPECT_EQ(w->TntMemo1->Text(), QString::fromUtf8("加我"));
}

TEST_F(HistoryTest, DeleteRemovesTheSelectedRowsAndDeleteAllTheAccountsOnly) {
  QList<std::int32_t> own;
  for (int i = 0; i < 4; ++i) own << addRow(kOther + i, 1, now.addSecs(-i));
  const std::int32_t other = addRow(kOther, 1, now, {}, 10007);
  LoadSystemMessageHistory();
  ASSERT_EQ(texts().size(), 4);

  select({1, 3});
  TntForm21->TntButton1Click();
  // Rows 1 and 3 of the list are own[1] and own[3], so own[0] and own[2] remain.
  EXPECT_EQ(rows(kOwn), QList<std::int32_t>({own[0], own[2]}));
  EXPECT_EQ(texts().size(), 2);
  EXPECT_TRUE(texts()[0].startsWith("10002|"));
  EXPECT_TRUE(texts()[1].startsWith("10004|"));

  // A row deleted meanwhile leaves the list too; the other one goes from the table.
  ASSERT_TRUE(DeleteSystemMessage(own[0]));
  select({0, 1});
  TntForm21->TntButton1Click();
  EXPECT_TRUE(rows(kOwn).isEmpty());
  EXPECT_TRUE(texts().isEmpty());

  addRow(kOther, 2, now);
  LoadSystemMessageHistory();
  // Button2 deletes every row of the current account, but the other account's row remains.
  TntForm21->TntButton2Click();
  EXPECT_TRUE(rows(kOwn).isEmpty());
  EXPECT_TRUE(texts().isEmpty());
  EXPECT_EQ(rows(10007), QList<std::int32_t>{other});
  // Again on the empty history: nothing happens, nothing is asked.
  TntForm21->TntButton2Click();
  // The second delete-all on an empty history shows no notice.
  EXPECT_TRUE(takeNotices().isEmpty());
  EXPECT_EQ(rows(10007), QList<std::int32_t>{other});
}

TEST_F(HistoryTest, BlobsAreReadWithinTheirLength) {
  const struct {
    const char* what;
    int kind;
    QByteArray blob;
    QString shown;
  } cases[] = {
      {"a request without a NUL", 0, utf16(QString(40, QChar(u'q')), false),
       QString(26, QChar(u'q'))},
      {"a 10-byte request", 0, utf16("abcdefghij", false).left(10), "abcde"},
      {"an address without a NUL", 5, utf16(QString(40, QChar(u'9')), false),
       QString(26, QChar(u'9'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t serial = addRow(kOther, c.kind, now, c.blob);
    const auto m = FindSystemMessage(serial);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->data, c.blob);
    SystemMessageWindowsImpl().ShowSystemMessage(m->kind, m->sender, m->time, m->data);
    // A request is read from the incoming window. An address (kind 5) is read from TntForm33's
    // label, or gives an empty text if that window does not exist.
    const QString text = c.kind == 0 ? IncomingRequestWindows().Find(kOther)->TntMemo1->Text()
                         : TntForm33 ? TntForm33->TntStaticText2->text()
                                     : QString();
    EXPECT_EQ(text, c.shown);
  }
}

}  // namespace
