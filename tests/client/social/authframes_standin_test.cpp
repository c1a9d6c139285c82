// The frames the request writer and the incoming request send, as the stand-in server logs
// them, from the client logged in as 10001.
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/social/systemmessagewindowset.h"
#include "platform/richedit/richedit.h"
#include "sessionfixture.h"

namespace {

class AuthFramesOnTheWireTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
  }
  void logIn() {
    addAccountRow(10001, "tolbrin1");
    selectAccount(10001);
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  }
  // The frames the server received from 10001 since the last call, in hex.
  QStringList received() {
    QStringList out;
    for (const QString& line : server->control("log 10001")) out << line.section(' ', 2);
    server->control("clear-log");
    return out;
  }
  // Waits until the server logged `count` frames of the code from 10001.
  QStringList waitFor(char code, int count) {
    QStringList got;
    driveUntil([&] {
      for (const QString& f : received())
        if (f.startsWith(QByteArray(1, code).toHex())) got << f;
      return got.size() >= count;
    });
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
  received();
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
    EXPECT_EQ(AuthRequestWindows().Find(10002), nullptr);
  }

  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accept" : "refuse");
    SystemMessageWindowsImpl().ShowSystemMessage(0, 10002, 46000, {});
    TTntForm8* incoming = IncomingRequestWindows().Find(10002);
    ASSERT_NE(incoming, nullptr);
    accept ? incoming->TntButton1Click() : incoming->TntButton2Click();
    const QStringList got = waitFor('c', 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], QString("630500") + (accept ? "00" : "01") + "12270000");
    EXPECT_EQ(IncomingRequestWindows().Find(10002), nullptr);
  }
  EXPECT_EQ(noticeLines(), QList<int>{95});
}

}  // namespace
