// The login dialog: its keys, the account selection and a login from it.
#include "client/session/loginwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <limits>

#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/mediadevices.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "sessionfixture.h"
#include "support/screenshots.h"

namespace {

// The empty body only gives the suite its name; each test works on the fixture's dialog TntForm11,
// main window TntForm1 and account table Form37 without making them.
class LoginWindow : public ConnectionFixture {};

// Keys pass the box's filter one by one. Of "12a3-b 4" only the four digits stay, so the text
// reads "1234".
TEST_F(LoginWindow, TheAccountBoxTakesDigitsAndBackspaceOnly) {
  QLineEdit* edit = TntForm11->TntComboBox1->lineEdit();
  TntForm11->show();
  edit->setFocus();
  QTest::keyClicks(edit, "12a3-b 4");
  EXPECT_EQ(edit->text(), "1234");
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);  // cursor and delete keys do nothing
  EXPECT_EQ(edit->text(), "1234");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "123");
  // "123" plus these ten digits makes thirteen. The text must end at exactly kMaxNumberLength
  // characters, so the cap has to lie within those thirteen.
  QTest::keyClicks(edit, "4567890123");
  EXPECT_EQ(edit->text().size(), TTntForm11::kMaxNumberLength);
  // Pasted text passes the same test.
  edit->clear();
  // insert() skips the key presses, so this checks the filter on the text itself. The paste may be
  // refused, leaving the field empty, or kept as a positive number, but no letter may remain.
  edit->insert("12ab");
  EXPECT_TRUE(edit->text().isEmpty() || edit->text().toInt() > 0);
  EXPECT_FALSE(edit->text().contains('a'));
}

// A dialog of its own is built here because the texts are read from the language table when the
// dialog is constructed.
TEST_F(LoginWindow, ComponentsCarryTheirNamesAndLimits) {
  // The texts come from the language in force.
  LanguageTable = {{"TntForm11.Caption", "User Login"},
                   {"TntForm11.TntLabel1", "User Number"},
                   {"TntForm11.TntCheckBox2", "Log In Invisible"},
                   {"TntForm11.TntButton1", "Log In"}};
  // The table is filled just before this construction and emptied right after, so only this dialog
  // sees the four texts and no later test inherits them.
  std::unique_ptr<TTntForm11> english(new TTntForm11);
  LanguageTable.clear();
  EXPECT_EQ(english->windowTitle(), "User Login");
  EXPECT_EQ(english->TntLabel1->text(), "User Number");
  EXPECT_EQ(english->TntCheckBox2->text(), "Log In Invisible");
  EXPECT_EQ(english->TntButton1->text(), "Log In");
  // The table has no entry for TntButton2, so it keeps the text built into the dialog.
  EXPECT_EQ(english->TntButton2->text(), QString::fromUtf8("取消"));
  // Echo mode and the 16-character cap are checked on the fixture's dialog, not on the one just
  // built, since the table plays no part in them.
  EXPECT_EQ(TntForm11->TntEdit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(TntForm11->TntEdit1->maxLength(), 16);
  // findChild looks up by objectName, so each of these widgets must keep exactly this name.
  for (const char* name : {"TntComboBox1", "TntEdit1", "TntCheckBox1", "TntCheckBox2", "TntButton1",
                           "TntButton2", "TntButton3"})
    EXPECT_TRUE(TntForm11->findChild<QWidget*>(name)) << name;
}

// The row is edited after addAccountRow so that selecting it shows which stored options reach
// CurrentOptions and Registration. Post must succeed, or the checks would read the old row.
TEST_F(LoginWindow, SelectingAnAccountWithoutItsPasswordWaitsForTheDialog) {
  addAccountRow(10001, "tolbrin1", false, true);
  Form37->DBISAMTable1.Locate({"ID"}, {10001});
  Form37->DBISAMTable1.Edit();
  Form37->DBISAMTable1.FieldByName("autoLeave").SetAsBoolean(true);
  Form37->DBISAMTable1.FieldByName("videoPort").SetAsInteger(6000);
  Form37->DBISAMTable1.FieldByName("vDevice").SetAsInteger(3);
  ASSERT_TRUE(Form37->DBISAMTable1.Post());
  selectAccount(10001);
  // No account is loaded from this row, so the dialog waits: the invisible box comes up checked,
  // timer 0 runs and no login attempt starts.
  EXPECT_FALSE(Session.accountLoaded.load());
  EXPECT_FALSE(TntForm11->TntCheckBox1->isChecked());
  EXPECT_TRUE(TntForm11->TntCheckBox2->isChecked());
  EXPECT_TRUE(TntForm1->timerItem(0)->Enabled());
  EXPECT_EQ(OwnUserNumber(), 10001);
  EXPECT_TRUE(CurrentOptions.autoLeave);
  EXPECT_EQ(Registration.videoPort, 6000);
  // The stored device 3 is not carried over. With no capture device the selection falls to -1.
  EXPECT_EQ(CurrentOptions.vDevice, -1);  // no capture device here
  EXPECT_FALSE(Session.loginAttempt);
}

TEST_F(LoginWindow, TheStoredSoundDevicesAreKeptWithinTheDevicesOfTheirOwnKind) {
  struct OneMicrophoneThreeOutputs : MediaDevices {
    int AudioInputDeviceCount() override { return 1; }
    int AudioOutputDeviceCount() override { return 3; }
  } devices;
  // The device object reports one input and three outputs. It lives on this stack frame, so the
  // role is reset to nullptr right after selectAccount, before the object goes out of scope.
  Role<MediaDevices>::Set(&devices);
  addAccountRow(10001, "tolbrin1");
  Form37->DBISAMTable1.Locate({"ID"}, {10001});
  Form37->DBISAMTable1.Edit();
  Form37->DBISAMTable1.FieldByName("aInDevice").SetAsInteger(2);
  Form37->DBISAMTable1.FieldByName("aOutDevice").SetAsInteger(2);
  ASSERT_TRUE(Form37->DBISAMTable1.Post());
  selectAccount(10001);
  Role<MediaDevices>::Set(nullptr);
  // Each stored index is checked against the count of its own kind. Input 2 lies beyond a single
  // input and falls to 0. Output 2 lies within three outputs and stays, though it exceeds the
  // input count.
  EXPECT_EQ(CurrentOptions.aInDevice, 0);
  EXPECT_EQ(CurrentOptions.aOutDevice, 2);  // the third output, though there is one input
}

TEST_F(LoginWindow, AStoredNoticeTimeThatIsNoDateIsNotSentBack) {
  addAccountRow(10001, "tolbrin1");
  const struct {
    double stored;
    double taken;
  } cases[] = {{45000.25, 45000.25},
               {3.69e303, 29221.0},
               {std::numeric_limits<double>::infinity(), 29221.0},
               {-std::numeric_limits<double>::infinity(), 29221.0},
               {-3.0, 29221.0}};
  // Each case rewrites the same row. 45000.25 comes back as stored, while the huge, infinite and
  // negative values all come back as 29221.0.
  for (const auto& c : cases) {
    db::Table& user = Form37->DBISAMTable1;
    ASSERT_TRUE(user.Locate({"ID"}, {10001}));
    user.Edit();
    user.FieldByName("sysMsgStamp").SetAsDateTime(c.stored);
    ASSERT_TRUE(user.Post());
    // A different value is set before each selection, so every case proves that selectAccount
    // wrote the stamp rather than the previous round leaving it.
    Session.sysMsgStamp = 12345;
    selectAccount(10001);
    // What the next login frame carries.
    EXPECT_DOUBLE_EQ(Session.sysMsgStamp, c.taken) << c.stored;
  }
}

// Both boxes are checked first. Their unchecking, and timer 0 being off, show that an unknown
// number clears the options instead of keeping the last account's.
TEST_F(LoginWindow, AnUnknownNumberUnchecksTheOptions) {
  TntForm11->TntCheckBox1->setChecked(true);
  TntForm11->TntCheckBox2->setChecked(true);
  selectAccount(777);
  EXPECT_FALSE(TntForm11->TntCheckBox1->isChecked());
  EXPECT_FALSE(TntForm11->TntCheckBox2->isChecked());
  EXPECT_FALSE(TntForm1->timerItem(0)->Enabled());
}

// The row asks to be remembered but its record is emptied. Selecting it must fall back to the
// dialog: no account loaded, the remember box off and timer 0 running.
TEST_F(LoginWindow, AStoredAccountWithoutItsRecordStillGetsTheDialog) {
  addAccountRow(10003, "tolbrin3", true, true);
  db::Table& user = Form37->DBISAMTable1;
  ASSERT_TRUE(user.Locate({"ID"}, {10003}));
  user.Edit();
  user.FieldByName("record").SetAsBytes(QByteArray());  // a row without its record
  ASSERT_TRUE(user.Post());
  selectAccount(10003);
  EXPECT_FALSE(Session.accountLoaded.load());  // no login from a record that is not there
  EXPECT_FALSE(TntForm11->TntCheckBox1->isChecked());
  EXPECT_TRUE(TntForm1->timerItem(0)->Enabled());
}

// The running server is needed because this selection logs in by itself. The number shows on
// ElPanel2 at once, and the login ends invisible as the row's options ask.
TEST_F(LoginWindow, ARememberedPasswordLogsInAtOnceInvisibleWhenAsked) {
  ASSERT_TRUE(startServer());
  addAccountRow(10002, "tolbrin2", true, true);
  selectAccount(10002);
  EXPECT_TRUE(Session.accountLoaded.load());
  EXPECT_TRUE(TntForm11->TntCheckBox1->isChecked());
  EXPECT_EQ(TntForm1->ElPanel2->text(), "10002");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  EXPECT_EQ(Session.currentPresence, PresenceInvisible);
}

TEST_F(LoginWindow, TheLoginButtonLogsInWithTheTypedPassword) {
  ASSERT_TRUE(startServer());
  addAccountRow(10001, "tolbrin1");
  selectAccount(10001);
  TntForm11->show();
  TntForm11->TntEdit1->setText("tolbrin1");
  // The click empties the password field and hides the dialog as it starts the attempt.
  QTest::mouseClick(TntForm11->TntButton1, Qt::LeftButton);
  EXPECT_TRUE(TntForm11->TntEdit1->text().isEmpty());
  EXPECT_FALSE(TntForm11->isVisible());
  EXPECT_TRUE(Session.loginAttempt);
  // A second click while the attempt runs does nothing.
  TntForm11->TntEdit1->setText("tolbrin1");
  // The handler is called directly while Session.loginAttempt is set. The unchanged text shows it
  // returned before touching the field.
  TntForm11->TntButton1Click();
  EXPECT_EQ(TntForm11->TntEdit1->text(), "tolbrin1");
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
}

TEST_F(LoginWindow, ALoginShowsTheMainWindowAndKeepsTheDialogsOptions) {
  ASSERT_TRUE(startServer());
  addAccountRow(10001, "tolbrin1");
  selectAccount(10001);
  TntForm11->show();
  TntForm11->TntCheckBox1->setChecked(true);
  TntForm11->TntEdit1->setText("tolbrin1");
  TntForm11->TntButton1Click();
  // Waits until the main window shows as well as the login before the row is read back.
  ASSERT_TRUE(driveUntil([&] { return loggedIn() && TntForm1->isVisible(); }));
  db::Table& user = Form37->DBISAMTable1;
  ASSERT_TRUE(user.Locate({QStringLiteral("ID")}, {10001}));
  // Refresh rereads the stored rows, and the second Locate puts the cursor back on 10001 before
  // its fields are read. The remember box was checked in the dialog, so autoLogin is set. The
  // invisible box was left off.
  user.Refresh();
  ASSERT_TRUE(user.Locate({QStringLiteral("ID")}, {10001}));
  EXPECT_TRUE(user.FieldByName("autoLogin").AsBoolean());
  EXPECT_FALSE(user.FieldByName("hideLogin").AsBoolean());
}

TEST_F(LoginWindow, ANumberWithoutARowLogsInAsANewAccountWithoutTheOldProfile) {
  ASSERT_TRUE(startServer());
  addAccountRow(10001, "tolbrin1");
  selectAccount(10001);
  // Age, portrait and autoLeave are set on account 10001, so their absence after the switch proves
  // that the new number starts from a bare profile.
  LoginAccount.record.profile().setAge(33);
  LoginAccount.record.profile().setPortrait(5);
  CurrentOptions.autoLeave = true;
  TntForm11->TntComboBox1->setCurrentText("10002");
  // The change handler is called by hand after the text is set, so the switch to 10002 is done
  // before the login button is pressed.
  TntForm11->TntComboBox1Change(nullptr);
  TntForm11->TntEdit1->setText("tolbrin2");
  TntForm11->TntButton1Click();
  EXPECT_EQ(OwnUserNumber(), 10002);
  EXPECT_FALSE(CurrentOptions.autoLeave);
  EXPECT_EQ(LoginAccount.FriendStamp, 251);
  EXPECT_EQ(LoginAccount.record.serverHost(), "127.0.0.1");  // the network settings stay
  EXPECT_FALSE(Session.accountLoaded.load());
  UserRecord expected;
  expected.setUserID(10002);
  // The profile must equal a default UserRecord carrying only the new number, while the server
  // host set for 10001 stays.
  EXPECT_EQ(LoginAccount.record.profile(), expected);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
}

// Cancel and wizard both hide the dialog. The wizard also turns on timer 14 of the main window.
TEST_F(LoginWindow, CancelAndWizardCloseTheDialog) {
  TntForm11->show();
  TntForm11->TntButton2Click();
  EXPECT_FALSE(TntForm11->isVisible());
  TntForm11->show();
  TntForm11->TntButton3Click();
  EXPECT_FALSE(TntForm11->isVisible());
  EXPECT_TRUE(TntForm1->timerItem(14)->Enabled());
}

// Return and Enter work as in any dialog: from a field or a check box they press the login
// button, the default one; on a focused button they press that button.
TEST_F(LoginWindow, ReturnPressesTheLoginButtonFromEveryFieldAndTheFocusedButtonItself) {
  TntForm11->show();
  // The spies count clicked signals, so a key that reaches a button is seen even though no
  // password is typed.
  QSignalSpy login(TntForm11->TntButton1, &QPushButton::clicked);
  QSignalSpy cancel(TntForm11->TntButton2, &QPushButton::clicked);
  EXPECT_TRUE(TntForm11->TntButton1->isDefault());
  const struct {
    QWidget* focus;
    Qt::Key key;
    int logins, cancels;
  } cases[] = {
      {TntForm11->TntComboBox1, Qt::Key_Return, 1, 0},
      {TntForm11->TntComboBox1, Qt::Key_Enter, 1, 0},
      {TntForm11->TntComboBox1->lineEdit(), Qt::Key_Return, 1, 0},
      {TntForm11->TntEdit1, Qt::Key_Return, 1, 0},
      {TntForm11->TntCheckBox2, Qt::Key_Enter, 1, 0},
      {TntForm11->TntButton2, Qt::Key_Return, 0, 1},
  };
  // The cases cover the combo box and its own line edit, the password field and a check box, which
  // all end at the default login button. The last case is a focused cancel button that takes the
  // key itself.
  for (const auto& c : cases) {
    // Nothing typed: the login button's click then ends at once, and the dialog stays.
    TntForm11->show();
    // The counts are cleared each round, so every case is judged on its own key alone.
    login.clear();
    cancel.clear();
    c.focus->setFocus();
    QTest::keyClick(c.focus, c.key);
    EXPECT_EQ(login.count(), c.logins) << c.focus->objectName().toStdString() << " " << c.key;
    EXPECT_EQ(cancel.count(), c.cancels) << c.focus->objectName().toStdString();
  }
  // With the password field empty, none of these presses started an attempt.
  EXPECT_FALSE(Session.loginAttempt);
}

// The dialog as a user sees it, saved for a look by eye when the run keeps its pictures
// (TOLBRIN_SCREENSHOT_DIR, as scripts/test.sh sets); it must show more than a blank field.
TEST_F(LoginWindow, Screenshot) {
  // Without the folder no picture would be kept, so the test is skipped rather than run.
  if (qEnvironmentVariableIsEmpty("TOLBRIN_SCREENSHOT_DIR"))
    GTEST_SKIP() << "TOLBRIN_SCREENSHOT_DIR not set";
  addAccountRow(10001, "tolbrin1", false, true);
  selectAccount(10001);
  TntForm11->TntEdit1->setText("tolbrin1");
  TntForm11->show();
  const QPixmap shot = TntForm11->grab();
  // More than eight distinct colours tells a drawn dialog apart from a blank grab.
  EXPECT_GT(DistinctColours(shot.toImage()), 8);
  // save returns false when the file cannot be written, which fails the test.
  ASSERT_TRUE(shot.save(ScreenshotFolder() + "/login-dialog.png"));
}

}  // namespace
