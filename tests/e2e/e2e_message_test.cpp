// A styled message with emoticons from A to B through the send and view windows: B's button
// flashes, B reads the same text, style and emoticons, and each side stores it once under its
// own number; also while B is offline, at the length limit, and after A has put B on the
// black list.
#include "e2emessagefixture.h"

namespace {

using E2eMessage = E2eMessageTest;

const QString kText = QStringLiteral("你好, 小红! Tolbrin ");

TEST_F(E2eMessage, AStyledMessageWithTwoEmoticonsReachesB) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(OpenSendWindow(A(), kB));
  const QJsonObject written = WriteStyled(A(), kB, kText, {3, 12});
  ASSERT_EQ(written["objects"].toArray().size(), 2) << "two emoticons in the editor";
  const QJsonObject firstRun = written["runs"].toArray().first().toObject();
  EXPECT_TRUE(firstRun["bold"].toBool());
  EXPECT_NE(firstRun["colour"].toString(), "#000000") << "the colour box changed the colour";
  ASSERT_TRUE(Send(A(), kB));

  EXPECT_TRUE(Flashes(B(), ContactButton(kA)));
  ASSERT_TRUE(OpenView(B(), kA));
  EXPECT_TRUE(SameMessage(written, Styled(B(), ViewWindow(kA) + "/Editor")));

  EXPECT_TRUE(WaitStored(A(), kA, QJsonArray{QJsonArray{kB, 1}}));
  EXPECT_TRUE(WaitStored(B(), kB, QJsonArray{QJsonArray{kA, 0}}));
}

TEST_F(E2eMessage, AMessageToAnOfflineBArrivesWhenBLogsIn) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));  // B's program waits at its login dialog
  ASSERT_TRUE(OpenSendWindow(A(), kB));
  const QJsonObject written = WriteStyled(A(), kB, kText, {1, 50});
  ASSERT_TRUE(Send(A(), kB));
  EXPECT_TRUE(WaitStored(A(), kA, QJsonArray{QJsonArray{kB, 1}}));

  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  EXPECT_TRUE(Flashes(B(), ContactButton(kA)));
  ASSERT_TRUE(OpenView(B(), kA));
  EXPECT_TRUE(SameMessage(written, Styled(B(), ViewWindow(kA) + "/Editor")));
  EXPECT_TRUE(WaitStored(B(), kB, QJsonArray{QJsonArray{kA, 0}}));
}

TEST_F(E2eMessage, TheEditorTakes320CharactersAndBReadsThemAll) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(OpenSendWindow(A(), kB));
  const QString typed = QStringLiteral("0123456789").repeated(33);  // 330 characters
  Value(A(), Cmd("type_text", {{"path", SendWindow(kB) + "/Editor"}, {"text", typed}}));
  const QJsonObject written = Styled(A(), SendWindow(kB) + "/Editor");
  ASSERT_EQ(written["text"].toString(), typed.left(320));
  ASSERT_TRUE(Send(A(), kB));

  // B has the message once its history row is there; only then does A's button open it.
  ASSERT_TRUE(WaitStored(B(), kB, QJsonArray{QJsonArray{kA, 0}}));
  ASSERT_TRUE(OpenView(B(), kA));
  const QString shown = Styled(B(), ViewWindow(kA) + "/Editor")["text"].toString();
  EXPECT_TRUE(shown.contains(typed.left(320)));
  EXPECT_FALSE(shown.contains(typed.left(321)));
}

TEST_F(E2eMessage, OnTheBlackListAfterTheEchoBsMessagesAreDropped) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));

  // The contact's menu moves B; the question box asks first; the move waits for the server.
  Value(A(), Cmd("click", {{"path", ContactButton(kB)}}));
  Value(A(), Cmd("trigger", {{"path", "TntForm1/N44"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm26"));
  Value(A(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB, "Header3")));
  EXPECT_FALSE(A().Call(Cmd("find", {{"path", ContactButton(kB)}}))["ok"].toBool());
  EXPECT_TRUE(WaitFor(A(),
                      Cmd("sql", {{"sql", "SELECT blackID FROM blacklist WHERE ID = ?1"},
                                  {"tables", QJsonArray{"blacklist"}},
                                  {"params", QJsonArray{kA}}}),
                      {}, QJsonArray{QJsonArray{kB}}));

  // The black list's button first shows the number, then the nickname once the record that
  // its first paint asked for arrives: wait for that, so only a flash could change it later.
  // The group is not open, so nothing has painted the button yet; a grab paints it as
  // opening the group would.
  Value(A(),
        Cmd("grab", {{"path", ContactButton(kB, "Header3")}, {"file", File("first-paint.png")}}));
  ASSERT_TRUE(
      WaitFor(A(), Cmd("property", {{"path", ContactButton(kB, "Header3")}, {"name", "Caption"}}),
              {}, QStringLiteral("小红")));

  // B, who still has A among its friends, writes to A; A drops it.
  ASSERT_TRUE(OpenSendWindow(B(), kA));
  WriteStyled(B(), kA, QStringLiteral("还在吗?"), {});
  ASSERT_TRUE(Send(B(), kA));
  EXPECT_FALSE(Flashes(A(), ContactButton(kB, "Header3")));
  EXPECT_TRUE(StoredMessages(A(), kA).isEmpty());
  EXPECT_FALSE(A().Call(Cmd("find", {{"path", ViewWindow(kB)}}))["ok"].toBool());
}

}  // namespace
