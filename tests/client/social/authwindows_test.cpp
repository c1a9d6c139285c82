// The request writer and the incoming request: the bytes they send, what the user sees when a
// request or an answer cannot go out, and their other buttons.
#include <QKeyEvent>
#include <QTest>

#include "client/seam/serverframe.h"
#include "client/social/authframebodies.h"
#include "client/social/systemmessagewindowset.h"
#include "platform/richedit/richedit.h"
#include "socialfixture.h"

namespace {

class AuthWindowsTest : public SocialFixture {
 protected:
  // Opening a writer for a number that already has one gives back the same window, as
  // AReopenedWriterKeepsWhatWasTyped checks.
  TTntForm6* writer(std::int32_t number = kOther) {
    SystemMessageWindowsImpl().ShowAuthRequestWindow(number);
    return AuthRequestWindows().Find(number);
  }
  TTntForm8* incoming(const QString& text, std::int32_t number = kOther) {
    // Kind 0 is an incoming request. The text is passed as UTF-16 bytes.
    SystemMessageWindowsImpl().ShowSystemMessage(0, number, 46000, utf16(text));
    return IncomingRequestWindows().Find(number);
  }
};

const QByteArray kTarget = QByteArray::fromHex("12270000");  // 10002

TEST(AuthFrameBodies, RequestsAndAnswersToTheByte) {
  const QString a24(24, QChar(u'a'));
  const struct {
    const char* what;
    QByteArray body;
    QByteArray expected;
  } cases[] = {
      {"empty: one space", AuthRequestBody(10002, ""), kTarget + QByteArray::fromHex("20000000")},
      {"24 characters", AuthRequestBody(10002, a24),
       kTarget + QByteArray::fromHex(QByteArray("6100").repeated(24) + "0000")},
      {"30 cut to 24", AuthRequestBody(10002, QString(30, QChar(u'a'))),
       kTarget + QByteArray::fromHex(QByteArray("6100").repeated(24) + "0000")},
      {"a pair at the cut is left out whole",
       AuthRequestBody(10002, QString(23, QChar(u'a')) + QString::fromUtf8("😀")),
       kTarget + QByteArray::fromHex(QByteArray("6100").repeated(23) + "0000")},
      {"accept", AuthAnswerBody(true, 10002), QByteArray::fromHex("00") + kTarget},
      {"refuse", AuthAnswerBody(false, 10002), QByteArray::fromHex("01") + kTarget},
  };
  for (const auto& c : cases) EXPECT_EQ(c.body.toHex(), c.expected.toHex()) << c.what;
  // The sizes are 8 = 4 + 2 + 2 for the empty request and 54 = 4 + 48 + 2 for 24 characters.
  EXPECT_EQ(AuthRequestBody(1, "").size(), 8);
  EXPECT_EQ(AuthRequestBody(1, a24).size(), 54);
}

// What each window sends when its button is pressed, by how the session stands: only a frame
// that went out closes the window; otherwise the user sees why and keeps the text.
TEST_F(AuthWindowsTest, ARequestOrAnswerThatDoesNotGoOutKeepsItsWindowAndText) {
  const struct {
    const char* what;
    bool loggedIn, sendWorks;
    int framesTried;
    QStringList notices;
    bool closed;
  } cases[] = {
      {"logged in", true, true, 1, {}, true},
      {"not logged in", false, true, 0, {"line 95"}, false},
      {"the send fails", true, false, 1, {"line 51"}, false},
  };
  const QString request = QString::fromUtf8("我是小明");
  std::int32_t next = kOther;
  for (const auto& c : cases) {
    // Button 0 sends from the writer, button 1 accepts and button 2 refuses in the incoming
    // window. All three are run for each session state.
    for (int button = 0; button < 3; ++button) {
      SCOPED_TRACE(QString("%1, button %2").arg(c.what).arg(button).toStdString());
      port.loggedIn = c.loggedIn;
      port.sendWorks = c.sendWorks;
      port.frames.clear();
      // Every pass uses a new number, so no window left open by a failed send is reused by the
      // next pass.
      const std::int32_t number = next++;
      QWidget* window = nullptr;
      richedit::RichEdit* memo = nullptr;
      std::uint8_t code = 0;
      QByteArray body;
      if (button == 0) {
        TTntForm6* w = writer(number);
        ASSERT_NE(w, nullptr);
        w->TntMemo1->InsertText(request);
        w->TntButton1Click();
        window = w;
        memo = w->TntMemo1;
        code = FrameAuthRequest;
        body = AuthRequestBody(number, request);
      } else {
        TTntForm8* w = incoming(request, number);
        ASSERT_NE(w, nullptr);
        button == 1 ? w->TntButton1Click() : w->TntButton2Click();
        window = w;
        memo = w->TntMemo1;
        code = FrameAuthAnswer;
        body = AuthAnswerBody(button == 1, number);
      }
      // When not logged in, no send is attempted at all. When the send fails, exactly one frame
      // was still tried, with the expected code and body.
      EXPECT_EQ(port.frames.size(), c.framesTried);
      if (!port.frames.isEmpty()) {
        EXPECT_EQ(port.frames[0].first, code);
        EXPECT_EQ(port.frames[0].second.toHex(), body.toHex());
      }
      EXPECT_EQ(takeNotices(), c.notices);
      EXPECT_EQ(window->isVisible(), !c.closed);
      // The memo keeps the text whether or not the window closed.
      EXPECT_EQ(memo->Text(), request);
      const bool stillMapped = button == 0 ? AuthRequestWindows().Find(number) != nullptr
                                           : IncomingRequestWindows().Find(number) != nullptr;
      EXPECT_EQ(stillMapped, !c.closed);
    }
  }
}

TEST_F(AuthWindowsTest, TheWriterTakesTwentyFourCharactersAndSendsOnCtrlEnter) {
  TTntForm6* w = writer();
  w->TntMemo1->InsertText(QString(30, QChar(u'好')));
  // Thirty characters are typed, and the memo holds 24 of them.
  EXPECT_EQ(w->TntMemo1->TextLength(), 24);
  // Enter alone is a new line in the editor; Ctrl+Enter sends, wherever the focus is.
  QTest::keyClick(w->TntMemo1, Qt::Key_Return);
  EXPECT_TRUE(port.frames.isEmpty());
  // Ctrl+Return is sent to the back button, not to the memo, and still sends the request.
  QTest::keyClick(w->TntButton2, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(port.frames.size(), 1);
  EXPECT_EQ(port.frames[0].second, AuthRequestBody(kOther, QString(24, QChar(u'好'))));
  EXPECT_EQ(AuthRequestWindows().Find(kOther), nullptr);
}

TEST_F(AuthWindowsTest, AReopenedWriterKeepsWhatWasTyped) {
  TTntForm6* w = writer();
  w->TntMemo1->InsertText("hello");
  EXPECT_EQ(writer(), w);
  EXPECT_EQ(w->TntMemo1->Text(), "hello");
  // Both labels show the target's number.
  EXPECT_EQ(w->TntStaticText1->text(), "10002");
  EXPECT_EQ(w->TntStaticText2->text(), "10002");
  w->TntButton2Click();  // back
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(port.frames.isEmpty());
  // After "back" the window is no longer in the set, so opening a writer again gives a new, empty
  // one.
  TTntForm6* again = writer();
  EXPECT_NE(again, w);
  EXPECT_TRUE(again->TntMemo1->Text().isEmpty());
}

TEST_F(AuthWindowsTest, AddAsFriendAndThePictureReachTheContactCommands) {
  TTntForm8* w = incoming("hi");
  w->TntButton3Click();
  // Button3 adds the sender as a contact, and double-clicking the picture shows that contact's
  // profile. Neither sends an answer.
  QTest::mouseDClick(w->Image1, Qt::LeftButton);
  EXPECT_EQ(requests.calls, QStringList({"add 10002", "current 10002", "profile"}));
  EXPECT_TRUE(w->isVisible());  // adding in turn leaves the request to answer
  EXPECT_TRUE(port.frames.isEmpty());
}

}  // namespace
