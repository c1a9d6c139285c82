// Pictures of a send window holding a styled text with two emoticons and of the message view
// that shows the same message, for a visual check: written to TOLBRIN_SCREENSHOT_DIR when it
// names a folder, else to the build's screenshots folder. Under xvfb-run with
// QT_QPA_PLATFORM=xcb they are what the X server shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "chatfixture.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/contactstore.h"
#include "client/contacts/messagequeue.h"
#include "client/chat/chathistory.h"
#include "client/chat/chatwindows.h"
#include "client/chat/messagemanager.h"
#include "client/messages/packedmessage.h"
#include "client/messages/styledtext.h"
#include "client/store/programfolder.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"
#include "support/screenshots.h"

namespace chatscreenshot_test {

// Uses the chat fixture as it is, with no extra setup.
class ChatScreenshotTest : public ChatFixture {};

TEST_F(ChatScreenshotTest, ASendWindowWithAStyledTextAndTheViewThatShowsIt) {
  // The program folder moves from the fixture's temporary folder to the source tree's data folder;
  // the database opened in SetUp stays open.
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  addContact(ContactGroup::Friends, kFriend, QString::fromUtf8("小明"), 1);
  TTntForm14* w = openSendWindow();
  w->TntStaticText2->setText(QString::fromUtf8("小明"));
  w->SetFace(QStringLiteral("Tahoma"));
  // The size is chosen by finding the text "14" in the size list.
  w->LMDFontSizeComboBox1->setCurrentIndex(w->LMDFontSizeComboBox1->findText("14"));
  w->BoldBtn->click();
  w->SetColour(QColor(0, 0, 0x80));
  w->Editor->InsertText(QString::fromUtf8("你好 "));
  // Text runs alternate with emoticons 1 and 13, and the "\r" starts a second paragraph; the view
  // must show the same two emoticons.
  InsertEmoticon(*w->Editor, 1, false);
  w->Editor->InsertText(QString::fromUtf8(" see www.example.com\rtwo emoticons "));
  InsertEmoticon(*w->Editor, 13, false);
  w->move(20, 20);
  // The short wait lets the window paint before it is grabbed.
  QTest::qWait(200);
  const QImage send = w->grab().toImage();

  const auto body = BuildMessageBody(*w->Editor, w->Choices());
  ASSERT_TRUE(body);
  // The built message is queued as unread with the current time, and showing the queue opens the
  // view window found next.
  UnreadMessages().Add(kFriend,
                       QueuedMessage{body->Write(), db::ToTDateTime(QDateTime::currentDateTime())});
  MessageWindowsImpl().ShowQueuedMessage(kFriend);
  TTntForm16* v = ViewWindows().Find(kFriend);
  ASSERT_NE(v, nullptr);
  v->move(440, 20);
  QTest::qWait(200);
  const QImage view = v->grab().toImage();

  const QDir out(ScreenshotFolder());
  for (const auto& [image, name] :
       {std::pair{send, "sendwindow.png"}, std::pair{view, "viewwindow.png"}}) {
    // Each picture must exist, have more than 20 distinct colours, and save to the screenshot
    // folder.
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_GT(DistinctColours(image), 20) << name;
    EXPECT_TRUE(image.save(out.filePath(QString::fromLatin1(name)))) << name;
  }
  EXPECT_EQ(v->Editor->ObjectValues(), (QList<int>{1, 13}));

  // The history below it: headings red, paragraphs blue, 16 pixels a line.
  addRow(kFriend, *body, db::ToTDateTime(QDateTime::currentDateTime()));
  // A sent reply at a fixed time, so the history has both a received and a sent row.
  addRow(kFriend, textBody(QStringLiteral("an answer")), 45000.5, true);
  v->TntButton2Click();
  QTest::qWait(200);
  const QImage history = v->grab().toImage();
  EXPECT_TRUE(history.save(out.filePath(QStringLiteral("viewwindow-history.png"))));
  const QRect list = v->LV1->geometry();
  // Counts strongly red and strongly blue pixels inside the list's geometry; the bottom row and
  // the right column are left out.
  int red = 0, blue = 0;
  for (int y = list.top(); y < list.bottom(); ++y)
    for (int x = list.left(); x < list.right(); ++x) {
      const QColor c = history.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
      blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
}

TEST_F(ChatScreenshotTest, TheMessageManagerWithAConversationAndAPreviewWithEmoticons) {
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  addContact(ContactGroup::Friends, kFriend, QString::fromUtf8("小明"), 1);
  addContact(ContactGroup::BlackList, kFriend + 1, QStringLiteral("Mallory"), 2);
  // The stranger gets its row first, so the message stored for it next belongs to a known
  // conversation.
  ASSERT_TRUE(ContactStore().EnsureStrangerRow(kOwn, kFriend + 2));
  addRow(kFriend + 2, textBody(QStringLiteral("hello from afar")), 45000.25);
  const double day = db::ToTDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
  addRow(kFriend, textBody(QString::fromUtf8("早上好")), day);
  addRow(kFriend, textBody(QStringLiteral("good morning, see www.example.com")), day + 0.01, true);
  addRow(kFriend,
         textBody(QString::fromUtf16(u"two emoticons \uFFFC and \uFFFC\rsecond line"), "\x01\x0d"),
         day + 0.02);
  OpenChatHistory(kFriend);
  ASSERT_TRUE(TntForm20);
  TntForm20->resize(640, 420);
  TntForm20->move(20, 20);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(TntForm20));
  const QImage shot = TntForm20->grab().toImage();
  EXPECT_GT(DistinctColours(shot), 20);
  EXPECT_EQ(TntForm20->RichEdit981->ObjectValues(), (QList<int>{1, 13}));
  EXPECT_TRUE(shot.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("messagemanager.png"))));
  // The manager window is deleted here, since the fixture's teardown does not free it.
  delete TntForm20.data();
}

}  // namespace chatscreenshot_test
