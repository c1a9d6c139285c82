// A asks to add B, who asks to be asked first; B accepts and adds A in turn; each contact bar
// then shows the other among its friends, and each friend table holds the other once under
// its own number. The same handshake through the message centre and the system-message
// windows, with a refusal first and a login from elsewhere last.
#include <QtEndian>
#include <tuple>

#include "e2efixture.h"

namespace {

class E2eFriend : public E2eTest {
 protected:
  bool StartAsFriends() const override { return false; }

  static QByteArray Number(std::int32_t n) {
    QByteArray b(4, '\0');
    qToLittleEndian(n, b.data());
    return b;
  }
  // What the add, request and answer windows send, on the client's own connection.
  static ::testing::AssertionResult Send(ClientProcess& c, char code, const QByteArray& body) {
    const QJsonObject answer =
        c.Call(Cmd("send_frame", {{"code", int(std::uint8_t(code))},
                                  {"body_hex", QString::fromLatin1(body.toHex())}}));
    if (answer["ok"].toBool()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << answer["error"].toString().toStdString();
  }
  static QByteArray Request(std::int32_t to, const QString& text) {
    QByteArray b = Number(to);
    for (QChar ch : text) b.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    return b.append(2, '\0');
  }
  static QByteArray Answer(bool accept, std::int32_t requester) {
    return QByteArray(1, accept ? '\0' : '\1') + Number(requester);
  }

  // Whether `c`, logged in as `own`, has filed one system message from `from`.
  static ::testing::AssertionResult RequestFiled(ClientProcess& c, int own, int from) {
    return WaitFor(c,
                   Cmd("sql", {{"sql", "SELECT COUNT(*) FROM sysMsg WHERE toID = ?1 AND ID = ?2"},
                               {"tables", QJsonArray{"sysMsg"}},
                               {"params", QJsonArray{own, from}}}),
                   {}, QJsonArray{QJsonArray{1}});
  }
  void ExpectStrangers() {
    for (auto [client, other] : {std::pair{&A(), kB}, std::pair{&B(), kA}}) {
      for (const char* header : {"Header1", "Header2", "Header3"})
        EXPECT_FALSE(
            client->Call(Cmd("find", {{"path", ContactButton(other, header)}}))["ok"].toBool())
            << header;
      EXPECT_TRUE(Rows(*client, "SELECT friendID FROM friend", {"friend"}, {}).isEmpty());
    }
  }
  void ExpectFriends() {
    for (auto [client, own, other] : {std::tuple{&A(), kA, kB}, std::tuple{&B(), kB, kA}}) {
      SCOPED_TRACE(own);
      EXPECT_TRUE(WaitShown(*client, ContactButton(other)));
      EXPECT_TRUE(WaitFor(*client,
                          Cmd("sql", {{"sql", "SELECT friendID FROM friend WHERE ID = ?1"},
                                      {"tables", QJsonArray{"friend"}},
                                      {"params", QJsonArray{own}}}),
                          {}, QJsonArray{QJsonArray{other}}));
    }
  }
};

// The server's side and the client's handling of every answer are real; what the search
// results, the request writer and the incoming request window would send is sent for them
// on the client's own connection, so that a fault shows whether it lies in the frames or in
// the windows (E2eFriendWindows below).
TEST_F(E2eFriend, AAddsBAndBAcceptsThroughTheFramesOfTheWindows) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ExpectStrangers();

  // A adds B; B asks to be asked, so A sends the request and B files it.
  ASSERT_TRUE(Send(A(), 'F', Number(kB)));
  ASSERT_TRUE(Send(A(), 'C', Request(kB, "我是小明")));
  ASSERT_TRUE(RequestFiled(B(), kB, kA));
  EXPECT_FALSE(A().Call(Cmd("find", {{"path", ContactButton(kB)}}))["ok"].toBool())
      << "B is no friend of A before B answers";

  // B accepts, and adds A (whose account lets anyone add it).
  ASSERT_TRUE(Send(B(), 'c', Answer(true, kA)));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));
  ASSERT_TRUE(Send(B(), 'F', Number(kA)));
  ExpectFriends();
}

// B adds A (the search windows are another matter: the add frame is sent for them); from
// there on every step goes through the message centre and the system-message windows. A's
// first request is refused, the second accepted; at last B changes user to A, and A learns
// of the login from elsewhere.
TEST_F(E2eFriend, TheHandshakeGoesThroughTheMessageCentreAndItsWindows) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  const QStringList lines =
      Value(A(), Cmd("text", {{"path", "TntForm1/Memo1"}})).toString().split('\n');
  ASSERT_GT(lines.size(), 26);
  const QString notice = QStringLiteral("TntForm18[contact=%1]").arg(kB);
  const QString writer = QStringLiteral("TntForm6[contact=%1]").arg(kB);
  const QString request = QStringLiteral("TntForm8[contact=%1]").arg(kA);
  const QString answer = QStringLiteral("TntForm12[contact=%1]").arg(kB);
  auto centre = [](ClientProcess& c) {
    Value(c, Cmd("click", {{"path", "TntForm1/QvSpeedButton2"}}));
  };
  auto rows = [](ClientProcess& c, int own, int count) {
    return WaitFor(c,
                   Cmd("sql", {{"sql", "SELECT COUNT(*) FROM sysMsg WHERE toID = ?1"},
                               {"tables", QJsonArray{"sysMsg"}},
                               {"params", QJsonArray{own}}}),
                   {}, QJsonArray{QJsonArray{count}});
  };
  auto text = [](ClientProcess& c, const QString& path) {
    return Value(c, Cmd("text", {{"path", path}})).toString();
  };

  // B adds A, who lets anyone add: A is told, and its centre shows the notice.
  ASSERT_TRUE(Send(B(), 'F', Number(kA)));
  ASSERT_TRUE(rows(A(), kA, 1));
  centre(A());
  ASSERT_TRUE(WaitShown(A(), notice));
  EXPECT_EQ(text(A(), notice + "/TntLabel4"), lines[26]);

  // Adding B in turn meets B's authentication: A writes a request, B refuses it.
  for (const auto& [words, accept, line] : {std::tuple{QString::fromUtf8("先试试"), false, 19},
                                            std::tuple{QString::fromUtf8("你好"), true, 20}}) {
    SCOPED_TRACE(line);
    Value(A(), Cmd("click", {{"path", notice + "/TntButton2"}}));
    ASSERT_TRUE(WaitShown(A(), writer));
    Value(A(), Cmd("type_text", {{"path", writer + "/TntMemo1"}, {"text", words}}));
    Value(A(), Cmd("click", {{"path", writer + "/TntButton1"}}));
    ASSERT_TRUE(WaitShown(A(), writer, false));
    ASSERT_TRUE(rows(B(), kB, accept ? 2 : 1));
    centre(B());
    ASSERT_TRUE(WaitShown(B(), request));
    EXPECT_EQ(text(B(), request + "/TntMemo1"), words);
    Value(B(), Cmd("click", {{"path", request + (accept ? "/TntButton1" : "/TntButton2")}}));
    ASSERT_TRUE(WaitShown(B(), request, false));
    ASSERT_TRUE(rows(A(), kA, accept ? 3 : 2));
    centre(A());
    ASSERT_TRUE(WaitShown(A(), answer));
    EXPECT_TRUE(WaitFor(A(), Cmd("text", {{"path", answer + "/TntLabel4"}}), {}, lines[line]));
  }
  EXPECT_TRUE(WaitShown(A(), ContactButton(kB)));

  // Each side holds each message once: A the notice, the refusal and the acceptance, B the
  // two requests.
  EXPECT_EQ(
      Rows(A(), "SELECT ID, type FROM sysMsg WHERE toID = ?1 ORDER BY serialnum", {"sysMsg"}, {kA}),
      (QJsonArray{QJsonArray{kB, 3}, QJsonArray{kB, 2}, QJsonArray{kB, 1}}));
  EXPECT_EQ(
      Rows(B(), "SELECT ID, type FROM sysMsg WHERE toID = ?1 ORDER BY serialnum", {"sysMsg"}, {kB}),
      (QJsonArray{QJsonArray{kA, 0}, QJsonArray{kA, 0}}));
  // Nothing is pending any more: the centre shows the history.
  centre(A());
  ASSERT_TRUE(WaitShown(A(), "TntForm21"));
  EXPECT_EQ(Value(A(), Cmd("items", {{"path", "TntForm21/TntListView1"}})).toArray().size(), 3);

  // B changes user to A: A's session ends, and its centre says from where.
  Value(B(), Cmd("trigger", {{"path", "TntForm1/N4"}}));
  ASSERT_TRUE(LogIn(B(), kA, "tolbrin1"));
  ASSERT_TRUE(rows(A(), kA, 4));
  centre(A());
  ASSERT_TRUE(WaitShown(A(), "TntForm33"));
  EXPECT_EQ(text(A(), "TntForm33/TntStaticText2"), "127.0.0.1");
}

// The same through the windows: the search results add B, A writes the request, B adds A
// from the incoming request and accepts it.
using E2eFriendWindows = E2eFriend;

TEST_F(E2eFriendWindows, AAddsBAndBAcceptsThroughTheWindows) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ExpectStrangers();
  const QString writer = QStringLiteral("TntForm6[contact=%1]").arg(kB);
  const QString request = QStringLiteral("TntForm8[contact=%1]").arg(kA);

  // A's find button lists B; the row's menu adds B, who asks to be asked first: the request
  // writer opens for B.
  Value(A(), Cmd("click", {{"path", "TntForm1/QvSpeedButton1"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm9"));
  ASSERT_TRUE(WaitFor(A(), Cmd("items", {{"path", "TntForm9/DrawGrid1"}}), {},
                      QJsonArray{QJsonObject{
                          {"index", QJsonArray{0}},
                          {"texts", QJsonArray{"10002", "小红", "北京市", "", "", "", "", "", ""}},
                          {"selected", true},
                          {"current", true}}}));
  Value(A(), Cmd("click_item", {{"path", "TntForm9/DrawGrid1"},
                                {"index", QJsonArray{0}},
                                {"column", 1},
                                {"button", "right"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm9/TntPopupMenu1"));
  Value(A(), Cmd("trigger", {{"path", "TntForm9/N1"}}));
  Value(A(), Cmd("key", {{"path", "TntForm9/TntPopupMenu1"}, {"key", "Escape"}}));
  ASSERT_TRUE(WaitShown(A(), writer));
  Value(A(), Cmd("type_text",
                 {{"path", writer + "/TntMemo1"}, {"text", QString::fromUtf8("我是小明")}}));
  Value(A(), Cmd("click", {{"path", writer + "/TntButton1"}}));
  ASSERT_TRUE(WaitShown(A(), writer, false));
  EXPECT_FALSE(A().Call(Cmd("find", {{"path", ContactButton(kB)}}))["ok"].toBool())
      << "B is no friend of A before B answers";

  // B's message button brings the request up; B adds A (who lets anyone add it) and accepts.
  ASSERT_TRUE(RequestFiled(B(), kB, kA));
  Value(B(), Cmd("click", {{"path", "TntForm1/QvSpeedButton2"}}));
  ASSERT_TRUE(WaitShown(B(), request));
  EXPECT_EQ(Value(B(), Cmd("text", {{"path", request + "/TntMemo1"}})).toString(),
            QString::fromUtf8("我是小明"));
  Value(B(), Cmd("click", {{"path", request + "/TntButton3"}}));
  ASSERT_TRUE(WaitShown(B(), ContactButton(kA)));
  Value(B(), Cmd("click", {{"path", request + "/TntButton1"}}));
  ASSERT_TRUE(WaitShown(B(), request, false));
  ExpectFriends();
}

}  // namespace
