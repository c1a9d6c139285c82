// A conversation exported to a text file: the path the user chose kept as chosen, the file's
// bytes to the byte, no file without rows, and a write that fails telling so while the old
// file stays as it was.
#include "client/messages/conversationexport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "chatfixture.h"
#include "client/contacts/contactstore.h"
#include "client/chat/chathistory.h"
#include "client/messages/historylines.h"
#include "client/chat/messagemanager.h"

namespace conversationexport_test {

TEST(ExportPathTest, TxtIsAddedUnlessTheFileNamesOwnSuffixIsTxt) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"/home/Ann/Desktop/Chat", "/home/Ann/Desktop/Chat.txt"},  // nothing lower-cased
      {"/home/Ann/Desktop/Chat.txt", "/home/Ann/Desktop/Chat.txt"},
      {"/home/Ann/Desktop/Chat.TXT", "/home/Ann/Desktop/Chat.TXT"},
      {"/home/Ann/Desktop/Chat.Txt", "/home/Ann/Desktop/Chat.Txt"},
      {"/tmp/a.txt.bak", "/tmp/a.txt.bak.txt"},
      {"/tmp/x.txt/chat", "/tmp/x.txt/chat.txt"},
      {"/tmp/chat.txtx", "/tmp/chat.txtx.txt"},
      {"/tmp/notes.", "/tmp/notes..txt"},
      {"/tmp/聊天记录", "/tmp/聊天记录.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExportFilePath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written))
        << c.chosen;
}

QByteArray Utf16(const char16_t* text) {
  QByteArray out;
  for (const char16_t* p = text; *p; ++p) {
    out.append(char(*p & 0xFF));
    out.append(char(*p >> 8));
  }
  return out;
}

TEST(ExportBytesTest, TwoLinesPerMessageInUtf16WithEveryLineEndingInCrLf) {
  MessageBody first;
  first.text = QString::fromUtf16(u"x\r\ny\uFFFC");  // a letter, CR LF, a letter, an emoticon
  first.emoticons = "\x02";
  MessageBody second;
  second.text = QString::fromUtf16(u"好\rb\nc");  // paragraphs as bodies end them, and an LF
  const std::vector<StoredMessage> rows{{1, false, 45000.0, first.Write()},
                                        {2, true, 45001.5, second.Write()},
                                        {3, false, 45002.0, MessageBody().Write()}};
  const QByteArray bytes =
      ConversationFileBytes(rows, QStringLiteral("me"), QString::fromUtf8("小红"),
                            [](double t) { return QStringLiteral("T%1").arg(t); });
  const QByteArray expected = QByteArray("\xFF\xFE", 2) + Utf16(u"(T45000) 小红\r\n") +
                              Utf16(u"x\r\ny \r\n") + Utf16(u"(T45001.5) me\r\n") +
                              Utf16(u"好\r\nb\r\nc\r\n") + Utf16(u"(T45002) 小红\r\n") +
                              Utf16(u"\r\n");
  EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
  // The heading's time is the system's short date, a blank and its long time.
  EXPECT_EQ(ExportTimeText(45000.5), ShortDateText(45000.5) + ' ' + LongTimeText(45000.5));
}

class ExportWindowTest : public ChatFixture {
 protected:
  static constexpr std::int32_t kStranger = 20003;
  void SetUp() override {
    ChatFixture::SetUp();
    addContact(ContactGroup::Strangers, kStranger, QStringLiteral("Wanderer"));
    ASSERT_TRUE(ContactStore().EnsureStrangerRow(kOwn, kStranger));
    addRow(kStranger, textBody(QStringLiteral("hello")), 45000.5);
    SetExportFileQuestion([this](QWidget*, const QString& title, const QString&) {
      titles << title;
      return answer;
    });
  }
  void TearDown() override {
    SetExportFileQuestion(nullptr);
    delete TntForm20.data();
    ChatFixture::TearDown();
  }
  // The stranger's node chosen in the manager, then its menu's export.
  void exportStranger() {
    OpenChatHistory(kStranger);
    ASSERT_TRUE(TntForm20->TableOf(TntForm20->TreeView1->currentItem()));
    TntForm20->TntMenuItem1Click();
  }

  std::optional<QString> answer;
  QStringList titles;
};

TEST_F(ExportWindowTest, TheFileNamesTheStrangerByItsCaptionAndNoRowsWriteNoFile) {
  answer = dir.file(QStringLiteral("Chat"));
  exportStranger();
  EXPECT_EQ(titles, QStringList{"line 17"});
  const QByteArray bytes = dir.read(QStringLiteral("Chat.txt"));
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                          (bytes.size() - 2) / 2);
  EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
  EXPECT_EQ(text, QStringLiteral("(") + ExportTimeText(45000.5) +
                      QStringLiteral(") Wanderer\r\nhello\r\n"));
  EXPECT_TRUE(noticeTexts().isEmpty());

  // Cancelled: nothing written, nothing said.
  answer.reset();
  exportStranger();
  EXPECT_TRUE(noticeTexts().isEmpty());

  // A friend without rows: asked, but no file.
  addContact(ContactGroup::Friends, kFriend, QStringLiteral("friend"));
  answer = dir.file(QStringLiteral("Empty"));
  OpenChatHistory(kFriend);
  ASSERT_TRUE(TntForm20->TableOf(TntForm20->TreeView1->currentItem()));
  TntForm20->TntMenuItem1Click();
  EXPECT_EQ(titles.size(), 3);
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Empty.txt"))));
  EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(ExportWindowTest, AFailedWriteSaysSoAndLeavesTheOldFileAsItWas) {
  // A folder the user may not write in (not for root, who may), and a "folder" that is a file.
  const QString locked = dir.file(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(locked));
  dir.write(QStringLiteral("locked/chat.txt"), "old export");
  dir.write(QStringLiteral("old.txt"), "old export");
  ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0555), 0);
  struct Case {
    QString chosen, old;
  };
  QList<Case> cases{{dir.file(QStringLiteral("old.txt/chat")), QStringLiteral("old.txt")}};
  if (geteuid() != 0) cases << Case{locked + QStringLiteral("/chat.txt"), "locked/chat.txt"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    closeNotices();
    answer = c.chosen;
    exportStranger();
    EXPECT_EQ(noticeTexts(), QStringList{"line 82"});
    EXPECT_EQ(dir.read(c.old), QByteArray("old export"));
  }
  chmod(locked.toLocal8Bit().constData(), 0755);
  EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{"chat.txt"});
}

TEST_F(ExportWindowTest, TheOwnNodeAndTheGroupNodesExportNothing) {
  answer = dir.file(QStringLiteral("Group"));
  OpenChatHistory(kStranger);
  for (QTreeWidgetItem* n : {TntForm20->OwnNode(), TntForm20->GroupNode(ContactGroup::Strangers)}) {
    TntForm20->TreeView1->setCurrentItem(n);
    TntForm20->TntMenuItem1Click();
  }
  EXPECT_TRUE(titles.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Group.txt"))));
}

}  // namespace conversationexport_test
