// Pictures of a send window holding a styled text with two emoticons and of the message view
// that shows the same message, for a visual check: written to TOLBRIN_SCREENSHOT_DIR when it
// names a folder, else to the build's screenshots folder. Under xvfb-run with
// QT_QPA_PLATFORM=xcb they are what the X server shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTest>

#include "chatfixture.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/messages/chatwindows.h"
#include "client/messages/messagequeue.h"
#include "client/messages/packedmessage.h"
#include "client/messages/styledtext.h"
#include "client/store/programfolder.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"

namespace chatscreenshot_test {

QString OutputFolder() {
  QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) out = QStringLiteral(TOLBRIN_TEST_BIN_DIR "/../screenshots");
  QDir().mkpath(out);
  return out;
}

// A picture is not blank when it has a good number of colours.
int Colours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

class ChatScreenshotTest : public ChatFixture {};

TEST_F(ChatScreenshotTest, ASendWindowWithAStyledTextAndTheViewThatShowsIt) {
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  addContact(ContactGroup::Friends, kFriend, QString::fromUtf8("小明"), 1);
  TTntForm14* w = openSendWindow();
  w->TntStaticText2->setText(QString::fromUtf8("小明"));
  w->SetFace(QStringLiteral("Tahoma"));
  w->LMDFontSizeComboBox1->setCurrentIndex(w->LMDFontSizeComboBox1->findText("14"));
  w->BoldBtn->click();
  w->SetColour(QColor(0, 0, 0x80));
  w->Editor->InsertText(QString::fromUtf8("你好 "));
  InsertEmoticon(*w->Editor, 1, false);
  w->Editor->InsertText(QString::fromUtf8(" see www.example.com\rtwo emoticons "));
  InsertEmoticon(*w->Editor, 13, false);
  w->move(20, 20);
  QTest::qWait(200);
  const QImage send = w->grab().toImage();

  const auto body = BuildMessageBody(*w->Editor, w->Choices());
  ASSERT_TRUE(body);
  UnreadMessages().Add(kFriend,
                       QueuedMessage{body->Write(), db::ToTDateTime(QDateTime::currentDateTime())});
  MessageWindowsImpl().ShowQueuedMessage(kFriend);
  TTntForm16* v = ViewWindows().Find(kFriend);
  ASSERT_NE(v, nullptr);
  v->move(440, 20);
  QTest::qWait(200);
  const QImage view = v->grab().toImage();

  const QDir out(OutputFolder());
  for (const auto& [image, name] :
       {std::pair{send, "sendwindow.png"}, std::pair{view, "viewwindow.png"}}) {
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_GT(Colours(image), 20) << name;
    EXPECT_TRUE(image.save(out.filePath(QString::fromLatin1(name)))) << name;
  }
  EXPECT_EQ(v->Editor->ObjectValues(), (QList<int>{1, 13}));

  // The history below it: headings red, paragraphs blue, 16 pixels a line.
  addRow(kFriend, *body, db::ToTDateTime(QDateTime::currentDateTime()));
  addRow(kFriend, textBody(QStringLiteral("an answer")), 45000.5, true);
  v->TntButton2Click();
  QTest::qWait(200);
  const QImage history = v->grab().toImage();
  EXPECT_TRUE(history.save(out.filePath(QStringLiteral("viewwindow-history.png"))));
  const QRect list = v->LV1->geometry();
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

}  // namespace chatscreenshot_test
