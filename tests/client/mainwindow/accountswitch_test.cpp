// Change of user and the registration wizard from the main menu: their guards, what they
// end, and the account options they set back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/callcontrol.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/loginrecord.h"
#include "client/ui/questionbox.h"
#include "client/video/videostate.h"
#include "platform/net/serversocket.h"
#include "platform/vcl/trayicon.h"
#include "sessionfixture.h"

namespace accountswitch_test {

// Its answers are set directly by the tests; SetUp installs it through Role<CallControl>, so a
// non-zero players or a true setUp makes the main window see a call.
class Call : public CallControl {
 public:
  int players = 0;
  bool setUp = false;
  int PeerPlayerCount() override { return players; }
  bool CallSetupFlag() override { return setUp; }
};

// Counts calls to Show and EnableButtons; Show increments its count and returns true through the
// comma operator, and Visible reports the field.
class Wizard : public RegistrationWizard {
 public:
  bool visible = false;
  int enabled = 0, shown = 0;
  bool Show() override { return ++shown, true; }
  bool Visible() override { return visible; }
  void EnableButtons() override { ++enabled; }
};

class AccountSwitchTest : public ConnectionFixture {
 protected:
  // Options, port, stamp and video mode are set away from their defaults and the login dialog's
  // fields filled in, so the tests can see what a change of user resets or clears.
  void SetUp() override {
    ConnectionFixture::SetUp();
    Role<CallControl>::Set(&call);
    Role<RegistrationWizard>::Set(&wizard);
    addAccountRow(kOwn, "pw");
    LoginAccount.record.profile().setUserID(kOwn);
    Session.accountLoaded.store(true);
    ShowAccountNumber(QString::number(kOwn));
    CurrentOptions.noSound = CurrentOptions.autoLeave = true;
    CurrentOptions.autoAnswer = CurrentOptions.noStrangerMsg = true;
    CurrentOptions.vDevice = 2;
    Registration.videoPort = 5000;
    Session.sysMsgStamp = 45000;
    Video.senderMode = VideoSize640x480;
    TntForm11->TntEdit1->setText("secret");
    TntForm11->TntComboBox1->setCurrentText(QString::number(kOwn));
    TntForm11->TntCheckBox1->setChecked(true);
    TntForm11->TntCheckBox2->setChecked(true);
  }
  void TearDown() override {
    Role<CallControl>::Reset();
    Role<RegistrationWizard>::Reset();
    ConnectionFixture::TearDown();
  }
  // The change of user; the login dialog, once it shows modally, is cancelled after its
  // fields were noted.
  void ChangeUser() {
    // The zero-delay timer fires only once an event loop runs: inside the dialog's modal loop if
    // N4Click opens it, otherwise in processEvents below, where the dialog is neither visible nor
    // modal and the lambda returns at once.
    QTimer::singleShot(0, TntForm11, [this] {
      if (!TntForm11->isVisible() || !TntForm11->isModal()) return;
      dialogShown = TntForm11->isModal();
      dialogFields = {TntForm11->TntEdit1->text(), TntForm11->TntComboBox1->currentText()};
      dialogChecks = TntForm11->TntCheckBox1->isChecked() || TntForm11->TntCheckBox2->isChecked();
      // Cancelling ends the modal loop so that N4Click returns.
      TntForm11->TntButton2Click();
    });
    TntForm1->N4Click();
    QCoreApplication::processEvents();
  }
  // noSound is a non-default option from SetUp; it is still set only if the account was never
  // ended.
  bool AccountKept() {
    return Session.accountLoaded.load() && TntForm1->windowTitle() == QString::number(kOwn) &&
           CurrentOptions.noSound && wizard.shown == 0 && !dialogShown;
  }

  static constexpr int kOwn = 10001;
  Call call;
  Wizard wizard;
  bool dialogShown = false;
  // Starts true so that a false reading proves the lambda ran and found both boxes unchecked.
  bool dialogChecks = true;
  QStringList dialogFields;
};

// Each guard is switched on, both the change of user (N4) and the wizard item (N5) are tried, and
// the guard is switched off before checking, so every row starts from the same loaded account.
TEST_F(AccountSwitchTest, NothingHappensWhileAnythingGuardsTheAccount) {
  const struct {
    const char* what;
    std::function<void()> on, off;
  } guards[] = {
      {"the login dialog is open", [] { TntForm11->show(); }, [] { TntForm11->hide(); }},
      {"the wizard is open", [this] { wizard.visible = true; }, [this] { wizard.visible = false; }},
      {"a login waits for its answer", [] { TntForm1->timerItem(15)->SetEnabled(true); },
       [] { TntForm1->timerItem(15)->SetEnabled(false); }},
      {"a call is being set up", [] { TntForm1->Timer1->start(30000); },
       [] { TntForm1->Timer1->stop(); }},
      {"a call is asked for", [this] { call.setUp = true; }, [this] { call.setUp = false; }},
      {"a call is up", [this] { call.players = 2; }, [this] { call.players = 0; }},
  };
  for (const auto& g : guards) {
    g.on();
    ChangeUser();
    TntForm1->N5Click();
    g.off();
    EXPECT_TRUE(AccountKept()) << g.what;
  }
}

// AskYesNo runs a modal question box; the queued lambda runs inside it, tries both items, records
// the result and closes the boxes so that AskYesNo returns.
TEST_F(AccountSwitchTest, NothingHappensWhileAQuestionBoxIsOpen) {
  bool kept = false;
  QTimer::singleShot(0, TntForm1, [&] {
    TntForm1->N4Click();
    TntForm1->N5Click();
    kept = AccountKept();
    CloseQuestionBoxes();
  });
  AskYesNo(nullptr, "question", "title", 120);
  EXPECT_TRUE(kept);
}

// The dialog opens with both fields empty and both boxes unchecked, and cancelling it does not
// restore the account: it is unloaded, the socket closed, and the title and panel text emptied.
TEST_F(AccountSwitchTest, ChangeOfUserEndsTheAccountEvenWhenTheDialogIsCancelled) {
  ChangeUser();
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(dialogFields, (QStringList{"", ""}));
  EXPECT_FALSE(dialogChecks);
  EXPECT_FALSE(Session.accountLoaded.load());
  EXPECT_FALSE(TntForm1->WSocket1->isConnected());
  EXPECT_TRUE(TntForm1->windowTitle().isEmpty());
  EXPECT_TRUE(TntForm1->ElPanel2->text().isEmpty());
  EXPECT_EQ(TntForm1->CoolTrayIcon1->Hint(), "Varnel ");
  // The options of the account that was left are back to their defaults.
  EXPECT_FALSE(CurrentOptions.noSound || CurrentOptions.autoLeave || CurrentOptions.autoAnswer ||
               CurrentOptions.noStrangerMsg);
  EXPECT_EQ(CurrentOptions.vDevice, 0);
  EXPECT_EQ(Registration.videoPort, 0);
  EXPECT_EQ(Session.sysMsgStamp, 29221.0);  // 1 January 1980
  EXPECT_EQ(Video.senderMode.load(), VideoSize320x240);
}

// The wizard item ends the account too, enables the wizard's buttons once and shows it once,
// leaving the login dialog hidden.
TEST_F(AccountSwitchTest, TheWizardItemEndsTheAccountAndShowsTheWizardWithItsButtons) {
  TntForm1->N5Click();
  EXPECT_EQ(wizard.enabled, 1);
  EXPECT_EQ(wizard.shown, 1);
  EXPECT_FALSE(Session.accountLoaded.load());
  EXPECT_TRUE(TntForm1->windowTitle().isEmpty());
  EXPECT_FALSE(TntForm11->isVisible());
}

// The user row's autoLogin field decides what survives: set, the digest of "pw" stays in the
// stored record and in memory; cleared, both hold 20 zero bytes. Each pass reloads the account and
// digest, since ChangeUser ends the account.
TEST_F(AccountSwitchTest, TheDigestOfAnAccountThatForgetsItsPasswordGoesWithTheAccount) {
  for (bool remember : {true, false}) {
    db::Table& user = Form37->DBISAMTable1;
    ASSERT_TRUE(user.Locate({"ID"}, {kOwn}));
    user.Edit();
    user.FieldByName("autoLogin").SetAsBoolean(remember);
    ASSERT_TRUE(user.Post());
    LoginAccount.record.setPasswordDigest(DigestOf("pw"));
    Session.accountLoaded.store(true);
    ChangeUser();
    ASSERT_TRUE(user.Locate({"ID"}, {kOwn}));
    const auto stored = LoginRecord::fromBytes(user.FieldByName("record").AsBytes());
    ASSERT_TRUE(stored);
    const QByteArray expected = remember ? DigestOf("pw") : QByteArray(20, '\0');
    EXPECT_EQ(stored->passwordDigest(), expected) << remember;
    EXPECT_EQ(LoginAccount.record.passwordDigest(), expected) << remember;
  }
}

// With remember false only the digest is replaced by 20 zero bytes; other fields such as the
// server host remain, and the record passed in keeps its own digest.
TEST(StoredAccountRecord, KeepsTheDigestOnlyWhileThePasswordIsRemembered) {
  LoginRecord r;
  r.setServerHost("example.org");
  r.setPasswordDigest(DigestOf("pw"));
  const auto kept = LoginRecord::fromBytes(StoredAccountRecord(r, true));
  const auto dropped = LoginRecord::fromBytes(StoredAccountRecord(r, false));
  ASSERT_TRUE(kept && dropped);
  EXPECT_EQ(kept->passwordDigest(), DigestOf("pw"));
  EXPECT_EQ(dropped->passwordDigest(), QByteArray(20, '\0'));
  EXPECT_EQ(dropped->serverHost(), "example.org");
  EXPECT_EQ(r.passwordDigest(), DigestOf("pw"));  // the record in memory is not touched
}

}  // namespace accountswitch_test
