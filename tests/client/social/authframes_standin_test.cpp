// The frames the request writer and the incoming request send, as the stand-in server logs
// them, from the client logged in as 10001.
#include "client/frames/systemmessages.h"
#include "client/mainwindow/mainwindow.h"
#include "client/messages/colourcode.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/social/broadcastwindow.h"
#include "client/social/systemmessagewindowset.h"
#include "platform/richedit/richedit.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "sessionfixture.h"

namespace {

class AuthFramesOnTheWireTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    // A failed start ends the test here, before any test body touches the server.
    ASSERT_TRUE(startServer());
  }
  void logIn() {
    addAccountRow(10001, "tolbrin1");
    selectAccount(10001);
    // Logs in with the seeded password's digest, which must match the seeded account for the login
    // to finish. driveUntil then allows up to 15 s for that.
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  }
  // Waits until the server logged `count` frames of the code from 10001 since the log was
  // last cleared; their bytes in hex. The log is cleared afterwards.
  QStringList waitFor(char code, int count) {
    // The whole log is re-read on every pass, so the list is rebuilt from scratch each time
    // instead of growing with repeated lines.
    QStringList got;
    driveUntil([&] {
      got.clear();
      for (const QString& line : server->control("log 10001")) {
        // Each log line's frame hex starts at its third space-separated field. It is kept when it
        // begins with the code's hex, for example "43" for 'C'.
        const QString frame = line.section(' ', 2);
        if (frame.startsWith(QByteArray(1, code).toHex())) got << frame;
      }
      return got.size() >= count;
    });
    // The result of driveUntil is ignored, so on timeout fewer frames come back and the caller's
    // size check catches that. Clearing the log keeps these frames out of the next call.
    server->control("clear-log");
    return got;
  }
};

TEST_F(AuthFramesOnTheWireTest, RequestsAndAnswersAsTheServerGetsThem) {
  // Logged out: nothing leaves, the window keeps its text.
  SystemMessageWindowsImpl().ShowAuthRequestWindow(10002);
  TTntForm6* w = AuthRequestWindows().Find(10002);
  ASSERT_NE(w, nullptr);
  w->TntMemo1->InsertText("kept");
  w->TntButton1Click();
  EXPECT_EQ(noticeLines(), QList<int>{95});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->TntMemo1->Text(), "kept");
  w->TntButton2Click();

  logIn();
  // Clears the frames sent during login, so only the request frames are counted.
  server->control("clear-log");
  const QString a24(24, QChar(u'a'));
  const struct {
    const char* what;
    QString text;
    const char* expected;  // code, 16-bit length, body
  } requests[] = {
      {"empty", "",
       "430800"
       "12270000"
       "2000"
       "0000"},
      {"24 characters", a24, "433600"},
      {"30 characters cut to 24", QString(30, QChar(u'a')), "433600"},
  };
  const QByteArray units24 = QByteArray("6100").repeated(24);
  for (const auto& r : requests) {
    SCOPED_TRACE(r.what);
    SystemMessageWindowsImpl().ShowAuthRequestWindow(10002);
    TTntForm6* writer = AuthRequestWindows().Find(10002);
    ASSERT_NE(writer, nullptr);
    writer->TntMemo1->InsertText(r.text);
    writer->TntButton1Click();
    const QStringList got = waitFor('C', 1);
    ASSERT_EQ(got.size(), 1);
    if (r.text.isEmpty())
      EXPECT_EQ(got[0], r.expected);
    else
      EXPECT_EQ(got[0], QString(r.expected) + "12270000" + units24 + "0000");
    // A request that went out removes its window from the set.
    EXPECT_EQ(AuthRequestWindows().Find(10002), nullptr);
  }

  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accept" : "refuse");
    // Kind 0 from 10002 opens the incoming-request window. Its answer frame is 'c' with length 5:
    // one byte (00 to accept, 01 to refuse) followed by the 4-byte target.
    SystemMessageWindowsImpl().ShowSystemMessage(0, 10002, 46000, {});
    TTntForm8* incoming = IncomingRequestWindows().Find(10002);
    ASSERT_NE(incoming, nullptr);
    accept ? incoming->TntButton1Click() : incoming->TntButton2Click();
    const QStringList got = waitFor('c', 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], QString("630500") + (accept ? "00" : "01") + "12270000");
    EXPECT_EQ(IncomingRequestWindows().Find(10002), nullptr);
  }
  // Only the notice from the logged-out attempt has appeared. Neither the sends nor the answers
  // added another.
  EXPECT_EQ(noticeLines(), QList<int>{95});
}

// Broadcasts as the server sends them, one with the login and one with each keep-alive
// answer, each opened by the message button.
TEST_F(AuthFramesOnTheWireTest, BroadcastsFromTheServerReachTheirWindow) {
  // Builds a broadcast body as the font face "Tahoma", a 0 byte, the size, the style and the
  // NUL-terminated UTF-16 text, all compressed with zlib.
  auto body = [](std::uint8_t size, std::uint8_t style, const QString& text) {
    util::ByteWriter w;
    w.bytes("Tahoma").u8(0).u8(size).u8(style).utf16z(text);
    return util::zCompress(w.take());
  };
  const QByteArray ok = body(9, 0, "ok");
  const struct {
    const char* what;
    QByteArray stream;
    QString text;
    QColor colour;
    int points;
  } cases[] = {
      {"style 9: red", body(12, 9, QString::fromUtf8("红色")), QString::fromUtf8("红色"),
       ColourOfCode(9), 12},
      {"style 0x89: black", body(12, 0x89, "bold"), "bold", Qt::black, 12},
      {"size 0", body(0, 4, "zero"), "zero", ColourOfCode(4), 9},
      {"size 200", body(200, 4, "big"), "big", ColourOfCode(4), 9},
      {"a broken stream", QByteArray::fromHex("789c0102deadbeef"), QString(), Qt::black, 0},
      {"1,300 bytes, the stream first", ok + QByteArray(1300 - ok.size(), 'x'), "ok", Qt::black, 9},
  };
  for (const auto& c : cases)
    ASSERT_EQ(server->control("broadcast-hex " + QString::fromLatin1(c.stream.toHex())),
              QStringList{});
  logIn();
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first broadcast comes with the login. Each later one arrives with the answer to a
    // keep-alive, which this timer handler sends.
    if (!first) TntForm1->RxTimerEvent12Timer(nullptr);
    first = false;
    ASSERT_TRUE(driveUntil([] { return !PendingSystemMessages().empty(); }));
    // The message button opens the broadcast window and takes the pending message out of the
    // queue.
    TntForm1->QvSpeedButton2Click();
    EXPECT_TRUE(PendingSystemMessages().empty());
    ASSERT_TRUE(TntForm27);
    EXPECT_TRUE(TntForm27->isVisible());
    EXPECT_EQ(TntForm27->Editor->Text(), c.text);
    // A stream that does not inflate shows an empty text. Its points are recorded as 0, and the
    // format checks are skipped for it.
    if (c.points == 0) continue;
    EXPECT_EQ(TntForm27->Editor->DefaultFormat().colour, c.colour);
    EXPECT_EQ(TntForm27->Editor->DefaultFormat().points, c.points);
  }
}

}  // namespace
