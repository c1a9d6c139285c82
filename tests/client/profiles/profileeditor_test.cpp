// The profile editor and the password change in the real client, logged in to the stand-in
// server as 10001: the filled form, a save the server keeps, the checks before anything is
// sent, the password change both ways, one request of each kind at a time, the replies
// crossing each other, a dropped connection, and a refusal that leaves the input as it was.
#include "client/profiles/profileeditor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "client/mainwindow/mainwindow.h"
#include "client/profiles/socialoutlets.h"
#include "client/roles/menuwindows.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/session/accountrequests.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/userrecord.h"
#include "client/ui/notices.h"
#include "client/ui/portraits.h"
#include "platform/richedit/richedit.h"
#include "sessionfixture.h"

namespace profileeditor_test {

class EditorTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
    addAccountRow(10001, "tolbrin1");
    // A profile never synchronised: the login brings the server's copy.
    db::Table& user = Form37->DBISAMTable1;
    ASSERT_TRUE(user.Locate({"ID"}, {10001}));
    user.Edit();
    user.FieldByName("InfoStamp").SetAsInteger(251);
    ASSERT_TRUE(user.Post());
    selectAccount(10001);
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
    takeNotices();
    // The program's portraits, as the main window loads them at start-up.
    LoadPortraits(QString(TOLBRIN_SOURCE_DIR) + "/data/face/face.ini", TntForm1->ImageList1,
                  TntForm1->ImageList2, TntForm1->ImageList3);
    open();
  }
  void TearDown() override {
    delete TntForm13.data();
    ConnectionFixture::TearDown();
  }
  void open() {
    Role<ProfileEditorWindow>::Get().ShowProfileEditor();
    ASSERT_TRUE(TntForm13);
    e = TntForm13.data();
  }
  QList<int> takeNotices() {
    const QList<int> lines = noticeLines();
    for (TTntForm22* n : OpenNotices()) delete n;
    return lines;
  }
  // The bodies of the frames of `code` the stand-in received from 10001.
  QList<QByteArray> received(char code) {
    QList<QByteArray> bodies;
    for (const QString& line : server->control("log 10001")) {
      const QByteArray frame = QByteArray::fromHex(line.section(' ', 2).toLatin1());
      if (frame.size() >= 3 && frame[0] == code) bodies.append(frame.mid(3));
    }
    return bodies;
  }
  // A reply of the server as the frame reader hands it on.
  static void reply(std::uint8_t code, char result) {
    const char body[1] = {result};
    Features().frames.Dispatch(FrameView{code, body, 1});
  }
  int storedInfoStamp() {
    db::Table& user = Form37->DBISAMTable1;
    user.Refresh();
    return user.Locate({"ID"}, {10001}) ? user.FieldByName("InfoStamp").AsInteger() : -1;
  }

  TTntForm13* e = nullptr;
};

TEST_F(EditorTest, ShowsTheOwnRecordAndSavesWhatTheServerKeeps) {
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->TntPageControl1->currentIndex(), 0);
  EXPECT_EQ(e->TntEdit1->text(), QString::fromUtf8("小明"));
  EXPECT_EQ(e->TntComboBox3->currentText(), QString::fromUtf8("上海市"));
  EXPECT_EQ(e->TntEdit7->text(), "xiaoming@example.org");
  EXPECT_EQ(e->TntEdit21->text(), "xiaoming@example.org");
  EXPECT_TRUE(e->TntEdit21->isHidden());
  EXPECT_EQ(e->ComboBox1->currentIndex(), 3);
  EXPECT_TRUE(e->TntEdit9->text().isEmpty());  // post code 0
  EXPECT_FALSE(e->TntEdit15->isReadOnly());    // no identity card stored yet
  const int stamp = storedInfoStamp();

  e->TntEdit5->setText(QString::fromUtf8("  杭州 "));
  e->TntEdit15->setText("330106199001011234");
  e->TntButton1->click();
  EXPECT_FALSE(e->TntButton1->isEnabled());
  EXPECT_TRUE(AccountRequests.profileUpdate);
  ASSERT_TRUE(driveUntil([&] { return noticeLines().contains(59); }));
  EXPECT_FALSE(e->isVisible());
  EXPECT_TRUE(e->TntButton1->isEnabled());
  EXPECT_EQ(LoginAccount.record.profile().city(), QString::fromUtf8("杭州"));
  EXPECT_EQ(storedInfoStamp(), stamp + 1);

  const QList<QByteArray> sent = received('r');
  ASSERT_EQ(sent.size(), 1);
  UserRecord record;
  ASSERT_TRUE(record.Unpack(sent[0]));
  EXPECT_EQ(record.userID(), 10001);
  EXPECT_EQ(record.city(), QString::fromUtf8("杭州"));
  EXPECT_EQ(record.nickname(), QString::fromUtf8("小明"));
  EXPECT_EQ(record.portrait(), 3);
  EXPECT_EQ(record.zodiac(), UserRecord::kNoChoice);
  EXPECT_EQ(record.postcode(), 0);

  // Shown again: what was saved, without blanks, and the stored identity card read only.
  open();
  EXPECT_EQ(e->TntEdit5->text(), QString::fromUtf8("杭州"));
  EXPECT_TRUE(e->TntEdit15->isReadOnly());
}

TEST_F(EditorTest, NothingIsSentUntilTheInputHolds) {
  const struct {
    const char* what;
    std::function<void(TTntForm13&)> input;
    int line;
  } cases[] = {
      {"a city of blanks", [](TTntForm13& f) { f.TntEdit5->setText("   "); }, 67},
      {"no nickname", [](TTntForm13& f) { f.TntEdit1->clear(); }, 67},
      {"no age", [](TTntForm13& f) { f.TntEdit2->clear(); }, 67},
      {"an age that is no number", [](TTntForm13& f) { f.TntEdit2->setText("3o"); }, 67},
      {"no gender", [](TTntForm13& f) { f.TntComboBox1->setCurrentIndex(-1); }, 67},
      {"no province", [](TTntForm13& f) { f.TntComboBox3->setEditText(" "); }, 67},
      {"no e-mail", [](TTntForm13& f) { f.TntEdit7->clear(); }, 67},
      {"an e-mail without its domain", [](TTntForm13& f) { f.TntEdit7->setText("ann@"); }, 70},
      {"an e-mail with a space", [](TTntForm13& f) { f.TntEdit7->setText("a nn@b.cn"); }, 70},
      {"not logged in", [](TTntForm13&) { Session.state.store(SessionConnected); }, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e->hide();  // every showing fills the window again from the own record
    open();
    c.input(*e);
    const QString typed = e->TntEdit7->text();
    e->TntButton1->click();
    EXPECT_EQ(takeNotices(), QList<int>{c.line});
    EXPECT_FALSE(AccountRequests.profileUpdate);
    EXPECT_TRUE(e->TntButton1->isEnabled());
    EXPECT_EQ(e->TntEdit7->text(), typed);  // the input stays
    EXPECT_TRUE(e->isVisible());
  }
  EXPECT_TRUE(received('r').isEmpty());
}

TEST_F(EditorTest, ThePasswordChangesOnceTheOldOneIsRightAndOnlyOneChangeIsUnderWay) {
  e->TntPageControl1->setCurrentIndex(TTntForm13::kPasswordPage);
  EXPECT_FALSE(e->TntButton3->isHidden());
  EXPECT_TRUE(e->TntButton1->isHidden());
  const struct {
    const char *old, *fresh, *again;
    int line;
  } refused[] = {
      {"", "new1", "new1", 67}, {"tolbrin1", "", "", 67}, {"tolbrin1", "new1", "new2", 68}};
  for (const auto& c : refused) {
    e->TntEdit13->setText(c.old);
    e->TntEdit3->setText(c.fresh);
    e->TntEdit4->setText(c.again);
    e->TntButton3->click();
    EXPECT_EQ(takeNotices(), QList<int>{c.line}) << c.old << "/" << c.fresh << "/" << c.again;
  }
  EXPECT_FALSE(AccountRequests.passwordChange);

  // A wrong old password: refused, nothing stored, the window open with its input.
  e->TntEdit13->setText("wrong");
  e->TntEdit3->setText("new1");
  e->TntEdit4->setText("new1");
  e->TntButton3->click();
  EXPECT_FALSE(e->TntButton3->isEnabled());
  ASSERT_TRUE(driveUntil([&] { return noticeLines().contains(55); }));
  EXPECT_TRUE(e->isVisible());
  EXPECT_TRUE(e->TntButton3->isEnabled());
  EXPECT_EQ(e->TntEdit3->text(), "new1");
  EXPECT_EQ(LoginAccount.record.passwordDigest(), DigestOf("tolbrin1"));
  takeNotices();

  e->TntEdit13->setText("tolbrin1");
  e->TntButton3->click();
  e->TntButton3->click();  // off while the first waits: only one frame goes
  ASSERT_TRUE(driveUntil([&] { return noticeLines().contains(56); }));
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(LoginAccount.record.passwordDigest(), DigestOf("new1"));
  const QList<QByteArray> sent = received('P');
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[1], DigestOf("tolbrin1") + DigestOf("new1"));

  // Switching away from the password page brings the save button back.
  open();
  e->TntPageControl1->setCurrentIndex(1);
  EXPECT_TRUE(e->TntButton3->isHidden());
  EXPECT_FALSE(e->TntButton1->isHidden());
  EXPECT_TRUE(e->TntEdit13->text().isEmpty());  // the menu's opening clears them
}

// Each reply is taken for its own request only, while the other waits; the menu's opening
// leaves a waiting request's button off.
TEST_F(EditorTest, EachReplyEndsOnlyItsOwnRequest) {
  QList<char> sent;
  SocialOut().send = [&](std::uint8_t code, const QByteArray&) {
    sent.append(static_cast<char>(code));
    return true;
  };
  e->TntButton1->click();
  e->TntPageControl1->setCurrentIndex(TTntForm13::kPasswordPage);
  for (QLineEdit* p : {e->TntEdit13, e->TntEdit3, e->TntEdit4}) p->setText("tolbrin1");
  e->TntButton3->click();
  EXPECT_EQ(sent, (QList<char>{'r', 'P'}));
  open();
  EXPECT_FALSE(e->TntButton1->isEnabled());
  EXPECT_FALSE(e->TntButton3->isEnabled());

  reply(FramePassword, 1);
  EXPECT_TRUE(AccountRequests.profileUpdate);
  EXPECT_FALSE(AccountRequests.passwordChange);
  EXPECT_TRUE(e->TntButton3->isEnabled());
  EXPECT_FALSE(e->TntButton1->isEnabled());
  EXPECT_EQ(takeNotices(), QList<int>{55});

  // A refused save: the window stays open with what was typed.
  e->TntPageControl1->setCurrentIndex(0);
  e->TntEdit1->setText("typed");
  reply(FrameUpdateInfo, 1);
  EXPECT_FALSE(AccountRequests.profileUpdate);
  EXPECT_TRUE(e->TntButton1->isEnabled());
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->TntEdit1->text(), "typed");
  EXPECT_EQ(LoginAccount.record.profile().nickname(), QString::fromUtf8("小明"));
  EXPECT_EQ(takeNotices(), QList<int>{58});

  // Unasked replies change nothing.
  reply(FrameUpdateInfo, 0);
  reply(FramePassword, 0);
  EXPECT_TRUE(takeNotices().isEmpty());
  EXPECT_TRUE(e->isVisible());
}

TEST_F(EditorTest, ADroppedConnectionEndsBothRequests) {
  SocialOut().send = [](std::uint8_t, const QByteArray&) { return true; };  // no reply comes
  e->TntButton1->click();
  e->TntPageControl1->setCurrentIndex(TTntForm13::kPasswordPage);
  for (QLineEdit* p : {e->TntEdit13, e->TntEdit3, e->TntEdit4}) p->setText("tolbrin1");
  e->TntButton3->click();
  ASSERT_TRUE(AccountRequests.profileUpdate && AccountRequests.passwordChange);
  server->control("drop 10001");
  ASSERT_TRUE(driveUntil([&] { return Session.state.load() == SessionClosed; }));
  EXPECT_FALSE(AccountRequests.profileUpdate);
  EXPECT_FALSE(AccountRequests.passwordChange);
  EXPECT_TRUE(e->TntButton1->isEnabled());
  EXPECT_TRUE(e->TntButton3->isEnabled());
}

TEST_F(EditorTest, ListsTakeNoKeysButDeleteTakesTheChoiceAway) {
  for (QComboBox* list : {e->TntComboBox1, e->TntComboBox4, e->TntComboBox8}) {
    list->clear();
    list->addItems({"a", "b", "c"});
    list->setCurrentIndex(1);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClicks(list, "c");
  }
  EXPECT_EQ(e->TntComboBox1->currentIndex(), 1);
  EXPECT_EQ(e->TntComboBox4->currentIndex(), 1);
  QTest::keyClick(e->TntComboBox4, Qt::Key_Delete);
  QTest::keyClick(e->TntComboBox1, Qt::Key_Delete);  // the gender stays chosen
  EXPECT_EQ(e->TntComboBox4->currentIndex(), -1);
  EXPECT_EQ(e->TntComboBox1->currentIndex(), 1);
  const UserRecord r = e->EditedRecord(10001);
  EXPECT_EQ(r.zodiac(), UserRecord::kNoChoice);
  EXPECT_EQ(r.occupation(), 1);
  EXPECT_EQ(r.sex(), 0);
}

}  // namespace profileeditor_test
