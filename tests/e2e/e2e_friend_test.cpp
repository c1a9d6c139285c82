// A asks to add B, who asks to be asked first; B accepts and adds A in turn; each contact bar
// then shows the other among its friends, and each friend table holds the other once under
// its own number.
#include <QtEndian>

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
// on the client's own connection, since those windows are not built yet.
TEST_F(E2eFriend, AAddsBAndBAcceptsThroughTheFramesOfTheMissingWindows) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ExpectStrangers();

  // A adds B; B asks to be asked, so A sends the request and B files it.
  ASSERT_TRUE(Send(A(), 'F', Number(kB)));
  ASSERT_TRUE(Send(A(), 'C', Request(kB, "我是小明")));
  ASSERT_TRUE(
      WaitFor(B(),
              Cmd("sql", {{"sql", "SELECT COUNT(*) FROM sysMsg WHERE toID = ?1 AND ID = ?2"},
                          {"tables", QJsonArray{"sysMsg"}},
                          {"params", QJsonArray{kB, kA}}}),
              {}, QJsonArray{QJsonArray{1}}));
  EXPECT_FALSE(A().Call(Cmd("find", {{"path", ContactButton(kB)}}))["ok"].toBool())
      << "B is no friend of A before B answers";

  // B accepts, and adds A (whose account lets anyone add it).
  ASSERT_TRUE(Send(B(), 'c', Answer(true, kA)));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));
  ASSERT_TRUE(Send(B(), 'F', Number(kA)));
  ExpectFriends();
}

// The same through the windows: the search results add B, A writes the request, B accepts
// it. Skips, before any process starts, until those windows are built.
class E2eFriendWindows : public E2eFriend {
 protected:
  std::string NotYetBuilt() const override {
    for (const char* form : {"TntForm9", "TntForm6", "TntForm8"})
      if (!BuiltForm(form)) return std::string("authorisation window not built (T") + form + ")";
    return {};
  }
};

TEST_F(E2eFriendWindows, AAddsBAndBAcceptsThroughTheWindows) {
  // The windows have landed: drive the search results, the request writer and the incoming
  // request here, and check ExpectFriends() as the test above does.
  GTEST_SKIP() << "the authorisation windows exist; their steps are to be written against them";
}

}  // namespace
