// The message manager over a seeded database of two accounts: the chat history's tree and its
// clean-up of table `stranger`, a conversation's rows and preview, and deleting the selected
// rows, a contact's messages or a group's, the other account never touched.
#include "client/chat/messagemanager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "chatfixture.h"
#include "client/chat/chathistory.h"
#include "client/contacts/contactstore.h"
#include "client/messages/conversationlist.h"
#include "client/messages/historylines.h"
#include "client/messages/messagestore.h"
#include "client/messages/packedmessage.h"
#include "client/messages/storedmessages.h"
#include "client/store/appstate.h"
#include "client/ui/questionbox.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"

namespace messagemanager_test {

constexpr std::int32_t kOther = 10009;    // the second local account
constexpr std::int32_t kAlice = 20001;    // friend
constexpr std::int32_t kMallory = 20002;  // black list
constexpr std::int32_t kWriter = 20003;   // stranger with messages
constexpr std::int32_t kSilent = 20004;   // stranger without messages
constexpr std::int32_t kNowhere = 29999;  // in no group

class MessageManagerTest : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    addContact(ContactGroup::Friends, kAlice, QStringLiteral("Alice"), 3);
    addContact(ContactGroup::BlackList, kMallory, QStringLiteral("Mallory"), 5);
    addContact(ContactGroup::Strangers, kWriter, QStringLiteral("Wanderer"), 7);
    LoginAccount.record.profile().setPortrait(2);
    seed();
  }
  // Rows of both accounts: two of each own conversation, three of the other account's.
  void seed() {
    // Rows in `stranger`: a writer, a silent one, and two that have since been grouped.
    for (std::int32_t n : {kWriter, kSilent, kAlice, kMallory})
      ASSERT_TRUE(store.EnsureStrangerRow(kOwn, n));
    ASSERT_TRUE(store.EnsureStrangerRow(kOther, kSilent));
    // The friend and black-list tables as the groups show them; the other account has Alice
    // among its friends too.
    ASSERT_TRUE(store.Upsert(ContactGroup::Friends, kOwn, kAlice));
    ASSERT_TRUE(store.Upsert(ContactGroup::BlackList, kOwn, kMallory));
    ASSERT_TRUE(store.Upsert(ContactGroup::Friends, kOther, kAlice));
    for (std::int32_t n : {kAlice, kMallory, kWriter}) {
      addRow(n, textBody(QStringLiteral("from %1").arg(n)), 45000.25);
      addRow(n, textBody(QStringLiteral("to %1").arg(n)), 45000.5, true);
    }
    for (std::int32_t n : {kAlice, kWriter, kSilent})
      addRow(n, textBody("other account").Write(), 45000, false, kOther);
  }
  void reseed() {
    delete TntForm20.data();
    for (db::Table* t :
         {&db->DBISAMTable2, &db->DBISAMTable3, &db->DBISAMTable4, &db->DBISAMTable6}) {
      t->ClearFilter();
      while (!t->IsEmpty()) {
        t->First();
        t->Delete();
      }
    }
    seed();
  }
  void TearDown() override {
    delete TntForm20.data();
    ChatFixture::TearDown();
  }

  static QStringList children(ContactGroup g) {
    QStringList out;
    QTreeWidgetItem* group = TntForm20->GroupNode(g);
    for (int i = 0; i < group->childCount(); ++i) out << group->child(i)->text(0);
    return out;
  }
  static QTreeWidgetItem* node(ContactGroup g, std::int32_t number) {
    QTreeWidgetItem* group = TntForm20->GroupNode(g);
    for (int i = 0; i < group->childCount(); ++i)
      if (TntForm20->TableOf(group->child(i))->number == number) return group->child(i);
    return nullptr;
  }
  // The list's rows as shown: the four texts each.
  static QList<QStringList> listed() {
    QList<QStringList> out;
    const ConversationList* rows = TntForm20->Rows;
    for (int r = 0; r < rows->rowCount(); ++r) {
      QStringList texts;
      for (int c = 0; c < ConversationList::kColumns; ++c)
        texts << rows->data(rows->index(r, c), Qt::DisplayRole).toString();
      out << texts;
    }
    return out;
  }
  QList<std::int32_t> strangerRows(std::int32_t owner) {
    QList<std::int32_t> out;
    for (const ContactStore::Row& r : store.Rows(ContactGroup::Strangers, owner)) out << r.contact;
    return out;
  }
  static int selectedRow() {
    return TntForm20->TntListView1->selectionModel()->currentIndex().row();
  }
  // Answers the next question box: yes, no, or not at all (its countdown of 120 ticks runs
  // out, the box still open after 119).
  enum class Answer { Yes, No, Countdown };
  void answerNext(Answer a) {
    QTimer::singleShot(0, [this, a] {
      QList<TTntForm26*> boxes = OpenQuestionBoxes();
      if (boxes.isEmpty()) return;
      asked << boxes.first()->TntLabel1->text() + '|' + boxes.first()->windowTitle();
      if (a == Answer::Yes) boxes.first()->SpeedButton1Click();
      if (a == Answer::No) boxes.first()->SpeedButton2Click();
      if (a != Answer::Countdown) return;
      for (int i = 0; i < 119; ++i) TickQuestionBoxes();
      openAfter119 = !OpenQuestionBoxes().isEmpty();
      TickQuestionBoxes();
    });
  }

  ContactStore store;
  QStringList asked;
  bool openAfter119 = false;
};

TEST_F(MessageManagerTest, TheChatHistoryListsTheGroupsAndCleansTheStrangerRows) {
  OpenChatHistory(kWriter);
  ASSERT_TRUE(TntForm20);
  EXPECT_TRUE(TntForm20->isVisible());
  EXPECT_EQ(TntForm20->OwnNode()->text(0), QStringLiteral("10001(me)"));
  EXPECT_EQ(TntForm20->OwnNode()->data(0, Qt::UserRole).toInt(), 2);
  EXPECT_EQ(children(ContactGroup::Friends), QStringList{"20001(Alice)"});
  EXPECT_EQ(children(ContactGroup::Strangers), QStringList{"20003(20003)"});
  EXPECT_EQ(children(ContactGroup::BlackList), QStringList{"20002(Mallory)"});
  EXPECT_EQ(TntForm20->GroupNode(ContactGroup::Friends)->text(0), QStringLiteral("line 47"));
  // Portraits at their own index; the stranger's head is drawn.
  EXPECT_EQ(node(ContactGroup::Friends, kAlice)->data(0, Qt::UserRole).toInt(), 3);
  EXPECT_EQ(node(ContactGroup::BlackList, kMallory)->data(0, Qt::UserRole).toInt(), 5);
  EXPECT_EQ(node(ContactGroup::Strangers, kWriter)->data(0, Qt::UserRole).toInt(),
            TTntForm20::kStrangerPicture);
  EXPECT_EQ(TntForm20->Tables().size(), 3u);
  EXPECT_EQ(TntForm20->TableOf(node(ContactGroup::Friends, kAlice))->caption, "20001(Alice)");
  EXPECT_EQ(TntForm20->TableOf(TntForm20->OwnNode()), nullptr);

  // Grouped since and silent rows went; the other account's row stayed.
  EXPECT_EQ(strangerRows(kOwn), QList<std::int32_t>{kWriter});
  EXPECT_EQ(strangerRows(kOther), QList<std::int32_t>{kSilent});
  // Opening again changes nothing more.
  OpenChatHistory(kWriter);
  EXPECT_EQ(children(ContactGroup::Strangers), QStringList{"20003(20003)"});
  EXPECT_EQ(TntForm20->Tables().size(), 3u);
}

TEST_F(MessageManagerTest, StrangerRowsStayWhenTheMessagesCannotBeCounted) {
  db->DBISAMTable4.Close();
  OpenChatHistory(kWriter);
  // Only the rows of contacts now grouped go; the rest is listed, messages or not.
  EXPECT_EQ(strangerRows(kOwn), (QList<std::int32_t>{kWriter, kSilent}));
  EXPECT_EQ(children(ContactGroup::Strangers), (QStringList{"20003(20003)", "20004(20004)"}));
  EXPECT_EQ(TntForm20->Rows->rowCount(), 0);
}

TEST_F(MessageManagerTest, OnlyTheCurrentContactsGroupOpensAndItsConversationIsListed) {
  const struct {
    std::int32_t current;
    int openGroup;  // index into groups, -1 none
  } cases[] = {{kAlice, 0}, {kWriter, 1}, {kMallory, 2}, {kNowhere, -1}, {kSilent, -1}, {0, -1}};
  const ContactGroup groups[3] = {ContactGroup::Friends, ContactGroup::Strangers,
                                  ContactGroup::BlackList};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    OpenChatHistory(c.current);
    for (int g = 0; g < 3; ++g)
      EXPECT_EQ(TntForm20->GroupNode(groups[g])->isExpanded(), g == c.openGroup) << g;
    EXPECT_TRUE(TntForm20->OwnNode()->isExpanded());
    if (c.openGroup < 0) {
      EXPECT_EQ(TntForm20->CurrentContactNode(), nullptr);
      EXPECT_EQ(TntForm20->Rows->rowCount(), 0);
      EXPECT_TRUE(TntForm20->RichEdit981->toPlainText().isEmpty());
      continue;
    }
    ASSERT_NE(TntForm20->CurrentContactNode(), nullptr);
    EXPECT_EQ(TntForm20->TreeView1->currentItem(), TntForm20->CurrentContactNode());
    EXPECT_EQ(TntForm20->Rows->Contact(), c.current);
    EXPECT_EQ(TntForm20->Rows->rowCount(), 2);
    EXPECT_EQ(TntForm20->RichEdit981->toPlainText(), QStringLiteral("to %1").arg(c.current));
  }
}

TEST_F(MessageManagerTest, ALoadedConversationsListHasTheFocusOnItsLastRow) {
  OpenChatHistory(kAlice);
  ASSERT_TRUE(TntForm20 && TntForm20->isVisible());
  EXPECT_EQ(TntForm20->focusWidget(), TntForm20->TntListView1);
  EXPECT_EQ(selectedRow(), 1);
  // Another contact's node, picked in the tree: its conversation's list takes the focus back.
  TntForm20->TreeView1->setFocus();
  TntForm20->TreeView1->setCurrentItem(node(ContactGroup::Strangers, kWriter));
  EXPECT_EQ(TntForm20->Rows->Contact(), kWriter);
  EXPECT_EQ(TntForm20->focusWidget(), TntForm20->TntListView1);
  EXPECT_EQ(selectedRow(), 1);
}

TEST_F(MessageManagerTest, TheListNamesEachWriterAndShowsTheTextOnOneLine) {
  const double when = db::ToTDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  const std::int32_t kCleaned = 20007;
  addRow(kCleaned, textBody(QString::fromUtf16(u"x\r\ny\uFFFC"), "\x03"), when);
  addRow(kCleaned, textBody(QStringLiteral("mine")), when, true);
  const struct {
    std::int32_t contact;
    const char* peer;
  } cases[] = {{kAlice, "Alice"}, {kMallory, "Mallory"}, {kWriter, "20003"}, {kCleaned, "20007"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact);
    ASSERT_TRUE(store.EnsureStrangerRow(kOwn, c.contact));
    OpenChatHistory(c.contact);
    const QList<QStringList> shown = listed();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0][0], QString::fromUtf8(c.peer));
    EXPECT_EQ(shown[1][0], QStringLiteral("me"));
    // The stranger is its number in the list, whatever its button says.
    EXPECT_EQ(TTntForm20::ExportPeerName(kWriter), QStringLiteral("Wanderer"));
    EXPECT_EQ(selectedRow(), 1);
  }
  const QList<QStringList> shown = listed();
  EXPECT_EQ(shown[0], (QStringList{"20007", ShortDateText(when), LongTimeText(when), "x  y "}));
  // Choosing the first row previews it: text and emoticon, in the preview's own font.
  TntForm20->TntListView1->selectionModel()->setCurrentIndex(
      TntForm20->Rows->index(0, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(TntForm20->RichEdit981->ObjectValues(), QList<int>{3});
  EXPECT_TRUE(TntForm20->RichEdit981->toPlainText().startsWith(QStringLiteral("x")));
  // Every row keeps its serial number.
  EXPECT_EQ(TntForm20->Rows->data(TntForm20->Rows->index(1, 2), Qt::UserRole).toInt(),
            rows(kCleaned).last());

  // A friend without rows: its node is current, list and preview stay empty.
  addContact(ContactGroup::Friends, 20008, QStringLiteral("Quiet"));
  OpenChatHistory(20008);
  EXPECT_EQ(TntForm20->Rows->Contact(), 20008);
  EXPECT_EQ(TntForm20->Rows->rowCount(), 0);
  EXPECT_TRUE(TntForm20->RichEdit981->toPlainText().isEmpty());
}

TEST_F(MessageManagerTest, TheSelectedRowsGoFromTableAndListWithoutAQuestion) {
  QList<std::int32_t> serials;
  for (int i = 0; i < 6; ++i) serials << addRow(kAlice, textBody(QString::number(i)), 45001 + i);
  OpenChatHistory(kAlice);
  ASSERT_EQ(TntForm20->Rows->rowCount(), 8);
  QItemSelectionModel* sel = TntForm20->TntListView1->selectionModel();
  sel->clearSelection();
  for (int r : {2, 4, 5})
    sel->select(TntForm20->Rows->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  sel->setCurrentIndex(TntForm20->Rows->index(5, 0), QItemSelectionModel::NoUpdate);
  QList<std::int32_t> expected = rows(kAlice);
  for (int r : {5, 4, 2}) expected.removeAt(r);
  // Row 4's table row is gone already: it still leaves the list.
  ASSERT_EQ(TntForm20->Rows->SerialAt(4), serials[2]);
  ASSERT_TRUE(DeleteStoredMessage(serials[2]));
  QTest::keyClick(TntForm20->TntListView1, Qt::Key_Delete);
  EXPECT_TRUE(OpenQuestionBoxes().isEmpty());
  const QList<std::int32_t> left = rows(kAlice);
  EXPECT_EQ(left, expected);
  // The focused row went: the preview shows the row now focused.
  EXPECT_EQ(TntForm20->RichEdit981->toPlainText(),
            selectedRow() < 0 ? QString() : listed()[selectedRow()][3]);
  QList<std::int32_t> shown;
  for (int r = 0; r < TntForm20->Rows->rowCount(); ++r) shown << TntForm20->Rows->SerialAt(r);
  EXPECT_EQ(shown, left);
  // The other conversations and the other account keep theirs.
  EXPECT_EQ(rows(kWriter).size(), 2);
  EXPECT_EQ(rows(kAlice, kOther).size(), 1);
}

TEST_F(MessageManagerTest, EachNodeDeletesItsMessagesOnYesOnly) {
  // Rows left per conversation of the own account after yes; the other account keeps its 3.
  const struct {
    const char* node;
    const char* caption;
    int alice, mallory, writer;
    bool strangersGo;
  } cases[] = {{"own", "me", 0, 0, 0, true},
               {"friends", "line 47", 0, 2, 2, false},
               {"strangers", "line 48", 2, 2, 0, true},
               {"blacklist", "line 49", 2, 0, 2, false}};
  for (const auto& c : cases)
    for (Answer a : {Answer::Yes, Answer::No, Answer::Countdown}) {
      SCOPED_TRACE(testing::Message() << c.node << " answer " << int(a));
      reseed();
      OpenChatHistory(kAlice);
      QTreeWidgetItem* n =
          c.node == std::string("own")         ? TntForm20->OwnNode()
          : c.node == std::string("friends")   ? TntForm20->GroupNode(ContactGroup::Friends)
          : c.node == std::string("strangers") ? TntForm20->GroupNode(ContactGroup::Strangers)
                                               : TntForm20->GroupNode(ContactGroup::BlackList);
      TntForm20->TreeView1->setCurrentItem(n);
      asked.clear();
      answerNext(a);
      TntForm20->TntMenuItem3Click();
      EXPECT_EQ(asked, QStringList{QStringLiteral("line 86|") + QString::fromUtf8(c.caption)});
      if (a == Answer::Countdown) EXPECT_TRUE(openAfter119);
      const bool yes = a == Answer::Yes;
      EXPECT_EQ(rows(kAlice).size(), yes ? c.alice : 2);
      EXPECT_EQ(rows(kMallory).size(), yes ? c.mallory : 2);
      EXPECT_EQ(rows(kWriter).size(), yes ? c.writer : 2);
      EXPECT_EQ(
          rows(kAlice, kOther).size() + rows(kWriter, kOther).size() + rows(kSilent, kOther).size(),
          3);
      EXPECT_EQ(TntForm20->Rows->rowCount(), yes ? 0 : 2);
      EXPECT_EQ(children(ContactGroup::Strangers).size(), yes && c.strangersGo ? 0 : 1);
      EXPECT_EQ(children(ContactGroup::Friends).size(), 1);
    }
}

TEST_F(MessageManagerTest, AGroupDeletionTheTableRefusesLeavesTheListAsItWas) {
  OpenChatHistory(kAlice);
  // The friends' table is gone: the query that needs it cannot run.
  db->DBISAMTable2.Close();
  ASSERT_TRUE(QFile::remove(db->DBISAMTable2.FileName()));
  TntForm20->TreeView1->setCurrentItem(TntForm20->GroupNode(ContactGroup::Friends));
  answerNext(Answer::Yes);
  TntForm20->TntMenuItem3Click();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(rows(kAlice).size(), 2);
  EXPECT_EQ(TntForm20->Rows->rowCount(), 2);
  EXPECT_EQ(TntForm20->RichEdit981->toPlainText(), QStringLiteral("to 20001"));
}

TEST_F(MessageManagerTest, ARightPressPicksTheContactWhoseMessagesItsMenuDeletes) {
  OpenChatHistory(kAlice);
  TntForm20->GroupNode(ContactGroup::BlackList)->setExpanded(true);
  TntForm20->resize(640, 480);
  TntForm20->show();
  QTreeWidgetItem* mallory = node(ContactGroup::BlackList, kMallory);
  const QPoint at = TntForm20->TreeView1->visualItemRect(mallory).center();
  QTest::mousePress(TntForm20->TreeView1->viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(TntForm20->TreeView1->viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(TntForm20->TreeView1->currentItem(), mallory);
  EXPECT_EQ(TntForm20->Rows->Contact(), kMallory);
  TntForm20->TntMenuItem3Click();
  EXPECT_TRUE(OpenQuestionBoxes().isEmpty());  // a contact's messages go without a question
  EXPECT_TRUE(rows(kMallory).isEmpty());
  EXPECT_EQ(rows(kAlice).size(), 2);
  EXPECT_EQ(TntForm20->Rows->rowCount(), 0);
  // Its node stays.
  EXPECT_EQ(children(ContactGroup::BlackList), QStringList{"20002(Mallory)"});
}

TEST_F(MessageManagerTest, ClosingEmptiesTheManagerAndTheProgramsCloseStopsItsSelections) {
  OpenChatHistory(kAlice);
  TntForm20->close();
  EXPECT_FALSE(TntForm20->isVisible());
  EXPECT_TRUE(TntForm20->Tables().empty());
  EXPECT_EQ(children(ContactGroup::Friends), QStringList{});
  EXPECT_EQ(TntForm20->Rows->rowCount(), 0);
  EXPECT_EQ(TntForm20->CurrentContactNode(), nullptr);

  OpenChatHistory(kAlice);
  TTntForm20::SetClosing(true);
  TntForm20->TreeView1->setCurrentItem(node(ContactGroup::BlackList, kMallory));
  EXPECT_EQ(TntForm20->Rows->Contact(), kAlice);
  TTntForm20::SetClosing(false);
}

// The time column holds every time of the day whole, in the languages whose long time has a
// morning/afternoon word before it ("下午12:59:59") as in those with a plain 24-hour clock.
TEST_F(MessageManagerTest, TheTimeColumnHoldsEveryTimeOfTheDayWhole) {
  OpenChatHistory(kWriter);
  ASSERT_TRUE(TntForm20);
  const QTableView& view = *TntForm20->TntListView1;
  const QFontMetrics metrics(view.font());
  for (const char* name : {"C", "en_US", "de_DE", "zh_CN", "zh_TW", "zh_HK", "ja_JP", "ko_KR"}) {
    SCOPED_TRACE(name);
    const QLocale locale{QLatin1String(name)};
    const int width = TTntForm20::TimeColumnWidth(view, locale);
    EXPECT_GE(width, 70);
    for (int hour = 0; hour < 24; ++hour) {
      const QString text = locale.toString(QTime(hour, 58, 58), LongTimeFormat(locale));
      // The text and the cell's margins on both sides.
      EXPECT_LE(metrics.horizontalAdvance(text) + 6, width) << text.toStdString();
    }
  }
  EXPECT_EQ(view.columnWidth(2), TTntForm20::TimeColumnWidth(view, QLocale::system()));
}

}  // namespace messagemanager_test
