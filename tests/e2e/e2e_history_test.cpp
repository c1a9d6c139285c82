// The message manager between two clients: B puts A among the strangers, A writes, and B finds
// the message under the strangers in its chat history; B deletes A's messages from A's node,
// the next chat history drops A's stranger row, A writes again and is listed again; then B
// exports A's conversation through the save dialog.
#include <QFile>
#include <QRegularExpression>

#include "e2emessagefixture.h"

namespace {

class E2eHistory : public E2eMessageTest {
 protected:
  // B's contact menu on A's button among the strangers, then its chat history.
  ::testing::AssertionResult OpenHistoryOfA() {
    Value(B(), Cmd("click", {{"path", ContactButton(kA, "Header2")}}));
    Value(B(), Cmd("trigger", {{"path", "TntForm1/N36"}}));
    return WaitShown(B(), "TntForm20");
  }
  // The texts of the nodes under B's strangers node.
  QStringList Strangers() {
    const QJsonArray tree = Value(B(), Cmd("items", {{"path", "TntForm20/TreeView1"}})).toArray();
    const QJsonArray groups = tree.first().toObject()["children"].toArray();
    QStringList out;
    for (const QJsonValue& n : groups[1].toObject()["children"].toArray())
      out << n.toObject()["texts"].toArray().first().toString();
    return out;
  }
  // The list's rows: writer and text.
  QList<QStringList> Listed() {
    QList<QStringList> out;
    for (const QJsonValue& r :
         Value(B(), Cmd("items", {{"path", "TntForm20/TntListView1"}})).toArray()) {
      const QJsonArray texts = r.toObject()["texts"].toArray();
      out << QStringList{texts[0].toString(), texts[3].toString()};
    }
    return out;
  }
  QJsonArray StrangerRows() {
    return Rows(B(), "SELECT strangerID FROM stranger WHERE ID = ?1", {"stranger"}, {kB});
  }
  ::testing::AssertionResult AWrites(const QString& text, int storedAtB) {
    if (auto opened = OpenSendWindow(A(), kB); !opened) return opened;
    WriteStyled(A(), kB, text, {});
    if (auto sent = Send(A(), kB); !sent) return sent;
    QJsonArray rows;
    for (int i = 0; i < storedAtB; ++i) rows.append(QJsonArray{kA, 0});
    return WaitStored(B(), kB, rows);
  }
};

TEST_F(E2eHistory, AStrangersMessagesAreListedDeletedListedAgainAndExported) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(WaitShown(B(), ContactButton(kA)));
  Value(B(), Cmd("click", {{"path", ContactButton(kA)}}));
  Value(B(), Cmd("trigger", {{"path", "TntForm1/N43"}}));
  ASSERT_TRUE(WaitShown(B(), "TntForm26"));
  Value(B(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
  ASSERT_TRUE(WaitShown(B(), ContactButton(kA, "Header2")));

  ASSERT_TRUE(AWrites(QString::fromUtf8("第一条"), 1));
  ASSERT_TRUE(OpenHistoryOfA());
  EXPECT_EQ(Strangers(), QStringList{"10001(10001)"});
  EXPECT_EQ(Listed(), (QList<QStringList>{{"10001", QString::fromUtf8("第一条")}}));

  // A right press on A's node, then its menu's delete: no question for a contact's node.
  Value(B(), Cmd("click_item", {{"path", "TntForm20/TreeView1"},
                                {"index", QJsonArray{0, 1, 0}},
                                {"button", "right"}}));
  Value(B(), Cmd("trigger", {{"path", "TntForm20/TntMenuItem3"}}));
  EXPECT_TRUE(WaitStored(B(), kB, QJsonArray{}));
  EXPECT_TRUE(WaitFor(B(), Cmd("items", {{"path", "TntForm20/TntListView1"}}), {}, QJsonArray{}));
  Value(B(), Cmd("key", {{"path", "TntForm20/TntPopupMenu2"}, {"key", "Escape"}}));

  // Without messages, the next chat history drops A's row and node.
  EXPECT_EQ(StrangerRows(), QJsonArray{QJsonArray{kA}});
  ASSERT_TRUE(OpenHistoryOfA());
  EXPECT_TRUE(Strangers().isEmpty());
  EXPECT_EQ(StrangerRows(), QJsonArray{});

  // A writes again: the row is back, and so is the conversation.
  ASSERT_TRUE(AWrites(QString::fromUtf8("第二条"), 1));
  EXPECT_EQ(StrangerRows(), QJsonArray{QJsonArray{kA}});
  ASSERT_TRUE(AWrites(QString::fromUtf8("第三条"), 2));
  ASSERT_TRUE(OpenHistoryOfA());
  EXPECT_EQ(Strangers(), QStringList{"10001(10001)"});
  EXPECT_EQ(Listed(), (QList<QStringList>{{"10001", QString::fromUtf8("第二条")},
                                          {"10001", QString::fromUtf8("第三条")}}));

  // The export through the save dialog, which the tree's menu opens.
  const QString caption =
      Value(B(), Cmd("property", {{"path", ContactButton(kA, "Header2")}, {"name", "Caption"}}))
          .toString();
  Value(B(), Cmd("click_item", {{"path", "TntForm20/TreeView1"},
                                {"index", QJsonArray{0, 1, 0}},
                                {"button", "right"}}));
  Value(B(), Cmd("trigger", {{"path", "TntForm20/TntMenuItem1"}}));
  ASSERT_TRUE(WaitShown(B(), "QFileDialog"));
  const QString chosen = File("exported");
  Value(B(), Cmd("set_text", {{"path", "QFileDialog/fileNameEdit"}, {"text", chosen}}));
  Value(B(), Cmd("key", {{"path", "QFileDialog/fileNameEdit"}, {"key", "Return"}}));
  // The dialog goes once it has its answer.
  const QJsonObject gone =
      Cmd("wait", {{"probe", Cmd("find", {{"path", "QFileDialog[visible=true]"}})},
                   {"fails", true},
                   {"timeout_ms", kStepMs}});
  ASSERT_TRUE(B().Call(gone, kStepMs + 5000)["ok"].toBool());
  Value(B(), Cmd("find", {{"path", "TntForm20"}}));  // the export ran before this answer

  QFile file(chosen + ".txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  ASSERT_EQ(bytes.size() % 2, 0);
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                          (bytes.size() - 2) / 2);
  // Written back in UTF-16LE, the text gives the same bytes: nothing else is in the file.
  QByteArray again("\xFF\xFE", 2);
  for (QChar c : text) again.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  EXPECT_EQ(again, bytes);
  ASSERT_TRUE(text.endsWith("\r\n"));
  const QStringList lines = text.chopped(2).split("\r\n");
  ASSERT_EQ(lines.size(), 4) << text.toStdString();
  const QRegularExpression heading(QStringLiteral("^\\(.+ \\d+:\\d+:\\d+\\) ") +
                                   QRegularExpression::escape(caption) + '$');
  EXPECT_TRUE(heading.match(lines[0]).hasMatch()) << lines[0].toStdString();
  EXPECT_EQ(lines[1], QString::fromUtf8("第二条"));
  EXPECT_TRUE(heading.match(lines[2]).hasMatch()) << lines[2].toStdString();
  EXPECT_EQ(lines[3], QString::fromUtf8("第三条"));
}

}  // namespace
