// The message view as the contact list opens it: the oldest unread message of the contact,
// "next" while more wait, the button's flashing and the header's count, a sender without a
// button, reply, and the portrait whatever its number.
#include <gtest/gtest.h>

#include <QTest>

#include "chatfixture.h"
#include "client/chat/chatwindows.h"
#include "client/chat/contactportrait.h"
#include "client/contacts/contactcommands.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/messages/packedmessage.h"
#include "client/seam/role.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"
#include "platform/vcl/imagelist.h"

namespace viewwindow_test {

// Queues unread messages straight into the message queue and the contact model, as the frame
// dispatcher would, so that view windows can be opened from them.
class ViewWindowTest : public ChatFixture {
 protected:
  // A message of `sender` as the frame dispatcher queues and counts it.
  void queue(std::int32_t sender, const QString& text, double arrival, ContactGroup g) {
    // The emoticon list holds one entry, number 4, which the view's single object shows.
    MessageBody b = textBody(text, "\x04");
    // The size set here is what the view's selection format reports.
    b.size = 14;
    b.style = MessageBody::Style(9, true, false, false);
    UnreadMessages().Add(sender, QueuedMessage{b.Write(), arrival});
    ContactModel& model = Contacts();
    // For a sender with no button in the model, the message is queued but not counted or flashed;
    // this case is what the orphan test uses.
    if (!model.GroupOf(sender)) return;
    // One more unread for the group, a header picture for it, a flashing button, and a change
    // notice for the contact.
    model.ChangeUnreadCount(g, 1);
    model.SetHeaderImage(g, 3);
    model.AddFlashing(sender);
    model.MessagesChanged(sender);
  }
};

// Opening the contact shows the oldest message and leaves one waiting; "next" shows the second and
// clears every mark the queue set.
TEST_F(ViewWindowTest, TwoQueuedMessagesShowOneAfterTheOther) {
  addContact(ContactGroup::Friends, kFriend, QStringLiteral("Bob"), 3);
  const double first = db::ToTDateTime(QDateTime(QDate(2024, 1, 2), QTime(8, 30, 0)));
  queue(kFriend, QString::fromUtf16(u"one\uFFFC"), first, ContactGroup::Friends);
  queue(kFriend, QStringLiteral("two"), first + 1, ContactGroup::Friends);
  ContactModel& model = Contacts();
  ASSERT_EQ(model.UnreadCount(ContactGroup::Friends), 2);

  MessageWindowsImpl().ShowQueuedMessage(kFriend);
  TTntForm16* v = ViewWindows().Find(kFriend);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->Editor->Text(), QString::fromUtf16(u"one\uFFFC"));
  EXPECT_EQ(v->Editor->ObjectValues(), (QList<int>{4}));
  EXPECT_EQ(v->Editor->SelectionFormat().points, 14);
  EXPECT_EQ(v->TntStaticText1->text(), QStringLiteral("10002"));
  EXPECT_EQ(v->TntStaticText2->text(), QStringLiteral("Bob"));
  EXPECT_EQ(v->TntStaticText3->text(), ShortDateText(first));
  EXPECT_EQ(v->TntStaticText4->text(), LongTimeText(first));
  // The portrait index is the one given to addContact.
  EXPECT_EQ(v->PortraitIndex(), 3);
  EXPECT_EQ(v->height(), TTntForm16::kCompactHeight);
  // One more message waits, so "next" is on, the button still flashes, one unread is left, and the
  // header picture stays.
  EXPECT_TRUE(v->TntButton4->isEnabled());
  EXPECT_TRUE(model.IsFlashing(kFriend));
  EXPECT_EQ(model.UnreadCount(ContactGroup::Friends), 1);
  EXPECT_EQ(model.HeaderImage(ContactGroup::Friends), 3);

  // With the last message shown, the flashing stops, the count reaches zero, the header picture
  // goes back to -1 and the contact no longer has anything queued.
  v->TntButton4Click();  // next
  EXPECT_EQ(ViewWindows().Find(kFriend), v);
  EXPECT_EQ(v->Editor->Text(), QStringLiteral("two"));
  EXPECT_FALSE(v->TntButton4->isEnabled());
  EXPECT_FALSE(model.IsFlashing(kFriend));
  EXPECT_EQ(model.UnreadCount(ContactGroup::Friends), 0);
  EXPECT_EQ(model.HeaderImage(ContactGroup::Friends), -1);
  EXPECT_FALSE(model.Find(ContactGroup::Friends, kFriend)->hasQueued);
  EXPECT_EQ(UnreadMessages().Size(), 0);

  // Another one arriving offers "next" again; "next" with nothing queued changes nothing.
  queue(kFriend, QStringLiteral("three"), first + 2, ContactGroup::Friends);
  // MoreQueued tells the open view that another message waits, which turns "next" back on.
  MessageWindowsImpl().MoreQueued(kFriend);
  EXPECT_TRUE(v->TntButton4->isEnabled());
  v->TntButton4Click();
  // The second press finds nothing queued and leaves the text and the count as they are.
  v->TntButton4Click();
  EXPECT_EQ(v->Editor->Text(), QStringLiteral("three"));
  EXPECT_EQ(model.UnreadCount(ContactGroup::Friends), 0);
}

// 30001 has a button and is counted; 30002 has none, so queue never counted it.
TEST_F(ViewWindowTest, AMessageOfASenderWithoutAButtonStillOpens) {
  addContact(ContactGroup::Strangers, 30001, QStringLiteral("someone"));
  queue(30001, QStringLiteral("counted"), 45000, ContactGroup::Strangers);
  queue(30002, QStringLiteral("orphan"), 45000, ContactGroup::Strangers);
  MessageWindowsImpl().ShowQueuedMessage(30002);
  TTntForm16* v = ViewWindows().Find(30002);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Editor->Text(), QStringLiteral("orphan"));
  // With no contact entry, the number itself stands in the name field, and the portrait index is
  // 0.
  EXPECT_EQ(v->TntStaticText2->text(), QStringLiteral("30002"));
  EXPECT_EQ(v->PortraitIndex(), 0);
  // The Strangers count keeps the counted message of 30001, since the one opened was never
  // counted; the queue of 30002 is emptied all the same.
  EXPECT_EQ(Contacts().UnreadCount(ContactGroup::Strangers), 1);
  EXPECT_EQ(UnreadMessages().Count(30002), 0);
}

TEST_F(ViewWindowTest, ReplyOpensTheSendWindowAndClosesTheView) {
  addContact(ContactGroup::Friends, kFriend, QStringLiteral("Bob"), 2);
  queue(kFriend, QStringLiteral("hi"), 45000, ContactGroup::Friends);
  MessageWindowsImpl().ShowQueuedMessage(kFriend);
  TTntForm16* v = ViewWindows().Find(kFriend);
  // Ctrl+H shows the history in the view; Ctrl+B replies, which closes the view and takes it out
  // of its map.
  QTest::keyClick(v->Editor, Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(v->HistoryShown());
  EXPECT_EQ(v->height(), TTntForm16::kFullHeight);
  QTest::keyClick(v->Editor, Qt::Key_B, Qt::ControlModifier);
  EXPECT_FALSE(v->isVisible());
  EXPECT_EQ(ViewWindows().Find(kFriend), nullptr);
  TTntForm14* w = SendWindows().Find(kFriend);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // The send window takes the number, name and portrait of the view's contact and starts in the
  // Tahoma font.
  EXPECT_EQ(w->TntStaticText1->text(), QStringLiteral("10002"));
  EXPECT_EQ(w->TntStaticText2->text(), QStringLiteral("Bob"));
  EXPECT_EQ(w->PortraitIndex(), 2);
  EXPECT_EQ(w->LMDFontComboBox1->currentText(), QStringLiteral("Tahoma"));

  // An open send window keeps what it has.
  w->Editor->InsertText(QStringLiteral("draft"));
  // A window that is already open for the number keeps its name and draft; the name and portrait
  // passed here are not applied to it.
  MessageWindowsImpl().OpenChatWindow(kFriend, QStringLiteral("other"), 9);
  EXPECT_EQ(SendWindows().Find(kFriend), w);
  EXPECT_EQ(w->TntStaticText2->text(), QStringLiteral("Bob"));
  EXPECT_EQ(w->Editor->Text(), QStringLiteral("draft"));
}

// Stands in for the contact commands role and records each call in order.
class Commands : public ContactCommands {
 public:
  QStringList calls;
  void SetCurrentContact(std::int32_t number) override {
    calls << QString("current %1").arg(number);
  }
  void ShowContactProfile() override { calls << "profile"; }
};

// A double-click on the portrait in either window first makes the window's number the current
// contact and then opens the profile; 30005 has no contact entry and is reported all the same.
TEST_F(ViewWindowTest, ADoubleClickOnThePortraitOpensTheContactsProfile) {
  Commands commands;
  Role<ContactCommands>::Set(&commands);
  TTntForm14* w = openSendWindow(kFriend);
  QTest::mouseDClick(w->Image1, Qt::LeftButton);
  TTntForm16* v = ViewWindows().Open(30005);
  QTest::mouseDClick(v->Image1, Qt::LeftButton);
  EXPECT_EQ(commands.calls, (QStringList{"current 10002", "profile", "current 30005", "profile"}));
  // The role is reset so later tests do not reach this object once it is gone.
  Role<ContactCommands>::Reset();
}

// A list with one 32 by 32 red picture: index 0 draws it, and any other index draws a transparent
// field of the same size, as does a null list.
TEST_F(ViewWindowTest, APortraitNumberOutsideTheListDrawsTheEmptyField) {
  vcl::TImageList list(QSize(32, 32));
  QImage red(32, 32, QImage::Format_RGB32);
  red.fill(Qt::red);
  list.AddMasked(red, QColor(0, 128, 128));
  EXPECT_EQ(PortraitPicture(&list, 0).toImage().pixelColor(5, 5), QColor(Qt::red));
  for (int index : {-1, 1, 255, 1 << 30}) {
    const QImage shown = PortraitPicture(&list, index).toImage();
    EXPECT_EQ(shown.size(), QSize(32, 32));
    // Negative, just past the end, and very large indexes all give a transparent pixel.
    EXPECT_EQ(shown.pixelColor(5, 5).alpha(), 0) << index;
  }
  EXPECT_EQ(PortraitPicture(nullptr, 0).size(), QSize(32, 32));
}

}  // namespace viewwindow_test
