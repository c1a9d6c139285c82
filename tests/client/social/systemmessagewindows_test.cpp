// Which window a system message opens, what an open window of the kind does with another
// message, and what each shows after a change of language.
#include <QApplication>

#include "client/frames/systemmessages.h"
#include "client/mainwindow/housekeeping.h"
#include "client/mainwindow/sessionreset.h"
#include "client/social/broadcastwindow.h"
#include "client/social/elsewherewindow.h"
#include "client/social/historywindow.h"
#include "client/social/systemmessagedata.h"
#include "client/social/systemmessagewindowset.h"
#include "platform/richedit/richedit.h"
#include "socialfixture.h"

namespace {

class SystemMessageWindowsTest : public SocialFixture {
 public:
  void show(int kind, const QByteArray& data = {}) {
    // Every message comes from kOther at the same time, so only the kind and the data vary.
    SystemMessageWindowsImpl().ShowSystemMessage(kind, kOther, 46000.5, data);
  }
  // What the user's windows of the four per-user kinds show, in one line each.
  QStringList shown() {
    // For each window of kinds 8, 12 and 18, one line holds its texts with " hidden" appended when
    // it is not visible. Kind 12 also prints `labelLine`, the message index behind its label.
    QStringList out;
    for (TTntForm8* w : IncomingRequestWindows().Windows())
      out << "8:" + w->TntMemo1->Text() + (w->isVisible() ? "" : " hidden");
    for (TTntForm12* w : AuthAnswerWindows().Windows())
      out << QString("12:%1 %2").arg(w->TntLabel4->text()).arg(w->labelLine) +
                 (w->isVisible() ? "" : " hidden");
    for (TTntForm18* w : UserNoticeWindows().Windows())
      out << "18:" + w->TntLabel4->text() + " " + w->TntStaticText2->text() +
                 (w->isVisible() ? "" : " hidden");
    return out;
  }
  static void closeAll() {
    // Clicking TntButton1 closes each answer window in the way the user would.
    for (auto* w : AuthAnswerWindows().Windows()) w->TntButton1Click();
  }
};

// Each sequence ends with what the user's windows show, then again after a change of
// language, whose message lines read "L2-n".
TEST_F(SystemMessageWindowsTest, ReopeningAKindFollowsItsRule) {
  // Each case runs its steps, compares `shown()` before and after a language load, and then is
  // undone so the next case starts alone.
  const struct {
    const char* what;
    std::function<void(SystemMessageWindowsTest&)> steps;
    QStringList before, after;
  } cases[] = {
      {"a request twice: one window, the newer text",
       [](SystemMessageWindowsTest& t) {
         t.show(0, utf16("first"));
         t.show(0, utf16("second"));
       },
       {"8:second"},
       {"8:second"}},
      {"accepted, then refused: the refusal is shown",
       [](SystemMessageWindowsTest& t) {
         t.show(1);
         t.show(2);
       },
       {"12:line 19 19"},
       {"12:L2-19 19"}},
      {"refused, then accepted",
       [](SystemMessageWindowsTest& t) {
         t.show(2);
         t.show(1);
       },
       {"12:line 20 20"},
       {"12:L2-20 20"}},
      {"closed, then refused",
       [](SystemMessageWindowsTest& t) {
         t.show(1);
         closeAll();
         t.show(2);
       },
       {"12:line 19 19"},
       {"12:L2-19 19"}},
      {"a notice twice: the open window comes up unchanged",
       [](SystemMessageWindowsTest& t) {
         t.show(3);
         // Both changes are made directly on the open window; the second show(3) must keep "nick"
         // and make the window visible again.
         UserNoticeWindows().Windows()[0]->TntStaticText2->setText("nick");
         UserNoticeWindows().Windows()[0]->hide();
         t.show(3);
       },
       {"18:line 26 nick"},
       {"18:L2-26 nick"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.steps(*this);
    EXPECT_EQ(shown(), c.before);
    // This replaces MessageTable with "L2-n" lines, which open windows must pick up.
    loadLanguage("Other", "L2-");
    EXPECT_EQ(shown(), c.after);
    // Per-contact windows are freed, deferred deletes are run, and the "line N" table is restored,
    // undoing what the case and the language load left behind.
    FreeAllPerContactWindows();
    freeClosed();
    MessageTable.assign([] {
      QStringList l;
      for (int i = 0; i < 100; ++i) l << QStringLiteral("line %1").arg(i);
      return l;
    }());
  }
}

TEST_F(SystemMessageWindowsTest, RequestAndAddressTextsAreReadWithinTheirBytes) {
  // This text holds a surrogate pair and markup, so both code-unit counting and plain-text display
  // are tested.
  const QString emoji = QString::fromUtf8("你好😀<b>x</b>");
  const struct {
    const char* what;
    QByteArray data;
    QString text;
  } cases[] = {
      {"Chinese, a pair and markup, as they are", utf16(emoji), emoji},
      {"52 bytes without a NUL: 26 units", utf16(QString(30, QChar(u'z')), false).left(52),
       QString(26, QChar(u'z'))},
      {"a 10-byte blob: 5 units", utf16("abcdefgh", false).left(10), "abcde"},
      {"an odd last byte belongs to no unit", utf16("abc", false) + "\x01", "abc"},
      {"nothing", QByteArray(), QString()},
      {"up to the first NUL", utf16("ab") + utf16("cd"), "ab"},
  };
  // Each blob is decoded three ways: by SystemMessageText directly, by the request window (kind 0)
  // and by the window for kind 5. All three must agree. Reading stops at the first NUL or at the
  // last whole two-byte unit; for example, 52 bytes without a NUL give 26 units, and a trailing
  // odd byte is dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SystemMessageText(c.data), c.text);
    show(0, c.data);
    EXPECT_EQ(IncomingRequestWindows().Find(kOther)->TntMemo1->Text(), c.text);
    show(5, c.data);
    ASSERT_TRUE(TntForm33);
    EXPECT_EQ(TntForm33->TntStaticText2->text(), c.text);
  }
  // Shown as text: the markup is not read, and no link or object was made of it.
  EXPECT_EQ(IncomingRequestWindows().Find(kOther)->TntMemo1->ObjectCount(), 0);
}

TEST_F(SystemMessageWindowsTest, TheHeaderNamesTheUserAndTheServersWindowsComeToTheFront) {
  show(1);
  TTntForm12* w = AuthAnswerWindows().Find(kOther);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TntStaticText1->text(), "10002");
  EXPECT_EQ(w->TntStaticText2->text(), "10002");
  EXPECT_EQ(w->ContactNumber(), kOther);
  // The Tool flag keeps the answer window off the task bar.
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));  // no task-bar entry

  show(5, utf16("192.0.2.7"));
  ASSERT_TRUE(TntForm33);
  EXPECT_TRUE(TntForm33->isVisible());
  EXPECT_FALSE(TntForm33->isMinimized());
  EXPECT_FALSE(TntForm33->TntStaticText3->text().isEmpty());
  EXPECT_FALSE(TntForm33->TntStaticText4->text().isEmpty());
  // The window is minimized on purpose; the next kind-5 message must restore it and replace its
  // text.
  TntForm33->showMinimized();
  show(5, utf16("192.0.2.8"));
  EXPECT_FALSE(TntForm33->isMinimized());
  EXPECT_EQ(TntForm33->TntStaticText2->text(), "192.0.2.8");
}

TEST_F(SystemMessageWindowsTest, AnUnknownKindOpensNothing) {
  const int before = QApplication::topLevelWidgets().size();
  // Kinds -1, 6, 9 and 255 must each be ignored without creating any top-level widget, per-user
  // window or single window.
  for (int kind : {6, 9, 255, -1}) show(kind, utf16("x"));
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_FALSE(TntForm27);
  EXPECT_FALSE(TntForm33);
}

// The account's reset closes the history and the broadcast; the housekeeping frees the
// single windows once they are hidden, and the next message makes them again.
TEST_F(SystemMessageWindowsTest, TheSingleWindowsCloseWithTheAccountAndAreFreedWhenHidden) {
  show(4, stream(body("b")));
  show(5, utf16("192.0.2.1"));
  SystemMessageWindowsImpl().ShowHistory();
  ASSERT_TRUE(TntForm21 && TntForm27 && TntForm33);
  // Only the CloseWindows step is run: it hides the history and the broadcast but leaves the
  // kind-5 window visible.
  ResetWork().Run(ResetStep::CloseWindows);
  EXPECT_FALSE(TntForm21->isVisible());
  EXPECT_FALSE(TntForm27->isVisible());
  EXPECT_TRUE(TntForm33->isVisible());
  // At least two hidden forms are released. Once the deferred deletes run, their guarded pointers
  // read null while the visible kind-5 window survives.
  EXPECT_GE(OnDemandForms().FreeHiddenForms(), 2);
  freeClosed();
  EXPECT_FALSE(TntForm21);
  EXPECT_FALSE(TntForm27);
  EXPECT_TRUE(TntForm33);
  // A new broadcast rebuilds the freed window from scratch with the new text.
  show(4, stream(body("again")));
  ASSERT_TRUE(TntForm27);
  EXPECT_EQ(TntForm27->Editor->Text(), "again");
}

}  // namespace
