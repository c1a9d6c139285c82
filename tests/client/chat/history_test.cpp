// The history lists of the two windows: the 30 newest stored messages, newest first, their
// headings and display lines, bodies of any shape read within their length, and the copy,
// delete and re-insert commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "chatfixture.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/chat/chatwindows.h"
#include "client/messages/historylines.h"
#include "client/messages/storedmessages.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"

namespace history_test {

// Adds nothing of its own; every test below uses ChatFixture's helpers as they stand.
class HistoryTest : public ChatFixture {};

TEST_F(HistoryTest, TheHistoryShowsThe30NewestRowsNewestFirst) {
  QList<std::int32_t> serials;
  // Forty-five rows with times 40000 to 40044; the fourth argument is true for each even i, so the
  // sent and received rows alternate.
  for (int i = 0; i < 45; ++i)
    serials << addRow(kFriend, textBody(QString::number(i)), 40000 + i, i % 2 == 0);
  // This row has the newest time of all, but it belongs to another contact, so it must not appear
  // in the list.
  addRow(kFriend + 1, textBody("elsewhere"), 50000);
  TTntForm14* w = openSendWindow();
  w->TntButton1Click();
  ASSERT_EQ(w->LV1->count(), 30);
  const auto& entries = w->LV1->Entries();
  for (int i = 0; i < 30; ++i) {
    // Entry i holds row 44 - i. Entry 0 is row 44 and entry 29 is row 15, so rows 0 to 14 are left
    // out.
    EXPECT_EQ(entries[size_t(i)].serialnum, serials[44 - i]);
    EXPECT_EQ(entries[size_t(i)].text, QString::number(44 - i));
  }
  // Entry 0 is row 44, which is even and flagged, so its heading names the own side. Entry 1 is
  // row 43, which is odd, so its heading gives the number.
  EXPECT_TRUE(entries[0].lines[0].startsWith(QStringLiteral("me(")));
  EXPECT_TRUE(entries[1].lines[0].startsWith(QStringLiteral("10002(")));
}

TEST_F(HistoryTest, AnEntrysLinesAreItsHeadingThenItsParagraphsWithEmoticonsAsBlanks) {
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
  // One emoticon mark with one emoticon byte, plus a carriage return that splits the body into two
  // paragraphs.
  addRow(kFriend, textBody(QString::fromUtf16(u"a\uFFFCb\rc"), "\x07"), db::ToTDateTime(when));
  TTntForm16* v = ViewWindows().Open(kFriend);
  v->TntButton2Click();
  ASSERT_EQ(v->LV1->count(), 1);
  const MSG_LINE& e = v->LV1->Entries()[0];
  EXPECT_EQ(e.serialnum, 0);  // the view cannot delete
  // The heading comes first, then one line per paragraph, with the emoticon mark shown as a blank.
  EXPECT_EQ(e.lines, (QStringList{QStringLiteral("10002(") +
                                      HistoryTimeText(db::ToTDateTime(when)) + QStringLiteral(") "),
                                  "a b", "c"}));
  EXPECT_EQ(e.emoticons, QByteArray("\x07"));
  EXPECT_EQ(v->height(), TTntForm16::kFullHeight);
  // Three lines at 16 pixels each give a row height of 48.
  EXPECT_EQ(v->LV1->visualItemRect(v->LV1->item(0)).height(), 3 * 16);
}

TEST_F(HistoryTest, MidnightShowsTheDateAlone) {
  // A TDateTime counts in days, so 1.0 / 86400 below is one second after midnight.
  const double midnight = db::ToTDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  EXPECT_EQ(HistoryTimeText(midnight), ShortDateText(midnight));
  EXPECT_EQ(HistoryTimeText(midnight + 1.0 / 86400),
            ShortDateText(midnight) + ' ' + LongTimeText(midnight + 1.0 / 86400));
  // Adding half a day gives noon, whatever clock format the locale uses.
  EXPECT_TRUE(LongTimeText(midnight + 0.5).contains(QStringLiteral("12")));
}

TEST_F(HistoryTest, TheSenderIsNamedByTheOwnNicknameTheContactsButtonOrItsNumber) {
  addContact(ContactGroup::Friends, 20001, QStringLiteral("Alice"));
  addContact(ContactGroup::BlackList, 20002, QStringLiteral("Mallory"));
  addContact(ContactGroup::Strangers, 20003, QStringLiteral("Stranger"));
  // In two groups at once, the friend's caption wins over the stranger's.
  addContact(ContactGroup::Strangers, 20001, QStringLiteral("not Alice"));
  const struct {
    bool sent;
    std::int32_t contact;
    const char* name;
  } cases[] = {{true, 20001, "me"},
               {false, 20001, "Alice"},
               {false, 20002, "Mallory"},
               {false, 20003, "Stranger"},
               {false, 20004, "20004"}};
  // The number 20004 is in no group, so it falls back to its own number.
  for (const auto& c : cases)
    EXPECT_EQ(HistorySenderName(c.sent, c.contact), QString::fromUtf8(c.name)) << c.contact;
}

TEST_F(HistoryTest, StoredBodiesOfAnyShapeGiveTheirLinesWithinTheirLength) {
  // Nine hundred two-byte characters run to 1800 bytes with no terminator. The expected text stops
  // at 598 of them.
  QByteArray longText = QByteArray("F\0\x09\x00", 4);
  for (int i = 0; i < 900; ++i) longText += QByteArray("x\0", 2);  // past 1200, no terminator
  const struct {
    const char* name;
    QByteArray blob;
    QString text;
    QByteArray emoticons;
  } cases[] = {
      {"empty", QByteArray(), QString(), QByteArray()},
      {"face without terminator", QByteArray("Tahoma"), QString(), QByteArray()},
      {"no text terminator within 1200 bytes", longText, QString(598, 'x'), QByteArray()},
      {"more marks than emoticon bytes",
       QByteArray("F\0\x09\x00"
                  "\xFC\xFF"
                  "\xFC\xFF"
                  "\0\0"
                  "\x05",
                  11),
       QString::fromUtf16(u"\uFFFC\uFFFC"), QByteArray("\x05")},
      {"odd text length",
       QByteArray("F\0\x09\x00"
                  "a\0b",
                  7),
       QStringLiteral("a"), QByteArray()},
  };
  // Every row has the same time, so only the insertion order decides which one is newest.
  for (const auto& c : cases) addRow(kFriend, c.blob, 40000);
  TTntForm14* w = openSendWindow();
  w->TntButton1Click();
  ASSERT_EQ(w->LV1->count(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The list is newest first, so it runs in the reverse order of the cases.
    const auto& c = cases[std::size(cases) - 1 - i];  // newest first
    SCOPED_TRACE(c.name);
    const MSG_LINE& e = w->LV1->Entries()[i];
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.emoticons, c.emoticons);
    // Each entry has one heading line, plus the display lines of its text.
    EXPECT_EQ(e.lines.size(), 1 + DisplayLines(c.text).size());
  }
  // Re-inserting the entry with a mark but one emoticon byte puts in what there is.
  w->LV1->setCurrentRow(1);
  // Row 1 is the case with two marks but only one emoticon byte.
  w->LV1DblClick();
  EXPECT_EQ(w->Editor->ObjectValues(), (QList<int>{5}));
}

TEST_F(HistoryTest, CopyAndDeleteActOnTheSelectedEntryOnly) {
  const QString emoticonText = QString::fromUtf16(u"x\uFFFCy");
  const std::int32_t first = addRow(kFriend, textBody("one"), 40000);
  const std::int32_t second = addRow(kFriend, textBody(emoticonText, "\x02"), 40001);
  const std::int32_t third = addRow(kFriend, textBody("three"), 40002);
  TTntForm14* w = openSendWindow();
  w->TntButton1Click();
  ASSERT_EQ(w->LV1->count(), 3);
  // With nothing selected, copy and delete must both do nothing. The preset clipboard text shows
  // that copy left it alone.
  w->LV1->clearSelection();
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(w->LV1, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(w->LV1, Qt::Key_Delete);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_EQ(rows(kFriend), (QList<std::int32_t>{first, second, third}));
  EXPECT_EQ(w->LV1->count(), 3);

  // Newest first puts third, second, first, so row 1 is the entry with the emoticon.
  w->LV1->setCurrentRow(1);
  QTest::keyClick(w->LV1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), emoticonText);
  // Re-inserted at the editor's selection, with its picture.
  w->LV1DblClick();
  EXPECT_EQ(w->Editor->Text(), emoticonText);
  EXPECT_EQ(w->Editor->ObjectValues(), (QList<int>{2}));

  // The selection is still on the second entry, so delete removes it from both the table and the
  // list.
  QTest::keyClick(w->LV1, Qt::Key_Delete);
  EXPECT_EQ(rows(kFriend), (QList<std::int32_t>{first, third}));
  ASSERT_EQ(w->LV1->count(), 2);
  EXPECT_EQ(w->LV1->Entries()[0].serialnum, third);
  EXPECT_EQ(w->LV1->Entries()[1].serialnum, first);

  // The view copies too.
  TTntForm16* v = ViewWindows().Open(kFriend);
  // The view lists newest first as well, so row 0 is the third entry.
  v->TntButton2Click();
  v->LV1->setCurrentRow(0);
  v->TntMenuItem2->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("three"));
}

TEST_F(HistoryTest, OnlyTheShownRowsAreRead) {
  for (int i = 0; i < 50; ++i) addRow(kFriend, textBody(QString::number(i)), 40000 + i);
  // Asks for only 3 rows: the newest three of the fifty, with the newest first.
  const std::vector<StoredMessage> newest = NewestStoredMessages(kFriend, 3);
  ASSERT_EQ(newest.size(), 3u);
  EXPECT_EQ(newest[0].body, textBody("49").Write());
  EXPECT_EQ(newest[2].body, textBody("47").Write());
  // A contact with no rows gives an empty result when no count is passed.
  EXPECT_TRUE(NewestStoredMessages(kFriend + 5).empty());
}

}  // namespace history_test
