// The settings dialog of the account in use: what OK stores or refuses, the fixed video port
// as the server sees it, and start with the system.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUdpSocket>

#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/sessionreset.h"
#include "client/roles/callcontrol.h"
#include "client/seam/role.h"
#include "client/service/aboutwindow.h"
#include "client/service/networksettings.h"
#include "client/service/servicewindow.h"
#include "client/service/settingswindow.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/loginrecord.h"
#include "client/store/versioninfo.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"
#include "platform/win/codepage.h"
#include "platform/win/fileregistry.h"
#include "platform/win/registry.h"
#include "sessionfixture.h"

namespace settings_test {

// Builds the service form and an account row for number 10001 with password "tolbrin1". It then
// selects that row and marks it loaded, so the menu opens the settings dialog for that account.
class SettingsTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    Form2 = new TForm2;
    addAccountRow(10001, "tolbrin1", false, false, 0, {}, 3128);
    selectAccount(10001);
    // As after the account's first login.
    Session.accountLoaded.store(true);
  }
  // A QPointer's data() may be null here, which delete accepts. The code page override goes back
  // to 0 so later tests don't count bytes in code page 936.
  void TearDown() override {
    delete TntForm19.data();
    delete TntForm34.data();
    delete Form2.data();
    win::CodePage::setOverride(0);
    ConnectionFixture::TearDown();
  }
  // Opens the dialog the way the menu does and returns the global pointer, which stays null when
  // the menu refuses, as it does without a loaded account.
  TTntForm19* Open() {
    TntForm1->N8Click();
    return TntForm19;
  }
  // Refresh makes values written since the last read visible. Locate leaves the table's cursor on
  // row 10001, so the caller's FieldByName calls read that row.
  db::Table& Row() {
    db::Table& user = Form37->DBISAMTable1;
    user.Refresh();
    EXPECT_TRUE(user.Locate({QStringLiteral("ID")}, {10001}));
    return user;
  }
  // An unreadable record becomes a default LoginRecord, so the comparisons still run against it.
  LoginRecord StoredRecord() {
    return LoginRecord::fromBytes(Row().FieldByName("record").AsBytes()).value_or(LoginRecord());
  }
  // Deleting the open notices lets each count of notices start from zero.
  void ClearNotices() {
    for (TTntForm22* n : OpenNotices()) delete n;
  }
};

// With code page 936 each U+4E2D takes two bytes. A host of 30 bytes is stored and one of 32
// refused, and a proxy user or password of 16 bytes is stored and one of 18 refused.
TEST_F(SettingsTest, OkStoresOnlyWhatFitsAndIsComplete) {
  win::CodePage::setOverride(936);
  // The refusal's line with its two names.
  QStringList lines = MessageTable.lines();
  // The refusal's line becomes its two placeholders alone, so the expected notice text can be
  // built from the label's text and the page's tab text.
  lines[kRefusedFieldLine] = QStringLiteral("%1 / %2");
  MessageTable.assign(lines);
  const QString fifteen = QString(15, QChar(0x4E2D));  // 30 bytes in GBK
  const QString sixteen = QString(16, QChar(0x4E2D));  // 32 bytes
  const struct {
    const char* name;
    QString host;
    int proxy;  // 0, 1, 2: the radio button
    QString proxyHost, port, user, password;
    const char* refused;  // the label of the box OK refuses; null when it stores
  } cases[] = {
      {"no proxy, no port", "10.0.0.1", 0, "", "", "", "", nullptr},
      {"empty host", "", 0, "", "", "", "", "TntLabel1"},
      {"blank host", "   ", 0, "", "", "", "", "TntLabel1"},
      {"http, user without password", "h", 1, "proxy", "8080", "u", "", "TntLabel5"},
      {"socks5, password without user", "h", 2, "proxy", "1080", "", "p", "TntLabel4"},
      {"socks5 without proxy host", "h", 2, "", "1080", "", "", "TntLabel2"},
      {"http without port", "h", 1, "proxy", "", "", "", "TntLabel3"},
      {"proxy port 0", "h", 1, "proxy", "0", "", "", "TntLabel3"},
      {"proxy port 65536", "h", 1, "proxy", "65536", "", "", "TntLabel3"},
      {"host of 30 bytes", fifteen, 0, "", "", "", "", nullptr},
      {"host of 32 bytes", sixteen, 0, "", "", "", "", "TntLabel1"},
      {"proxy host of 32 bytes", "h", 0, sixteen, "", "", "", "TntLabel2"},
      {"user of 18 bytes", "h", 1, "proxy", "80", QString(9, QChar(0x4E2D)), "p", "TntLabel4"},
      {"password of 18 bytes", "h", 1, "proxy", "80", "u", QString(9, QChar(0x4E2D)), "TntLabel5"},
      {"user of 16 bytes", "h", 1, "proxy", "80", QString(8, QChar(0x4E2D)), "p", nullptr},
      {"a character the code page lacks", QStringLiteral("h\u0E01"), 0, "", "", "", "",
       "TntLabel1"},
      {"socks5 complete", "example.org", 2, "proxy.lan", "65535", "me", "secret", nullptr},
  };
  for (const auto& c : cases) {
    // Clearing the notices per case lets the check for exactly one notice see only this case's
    // refusal.
    ClearNotices();
    // What was stored before the case: the row's record as the fixture or the last case left.
    const LoginRecord before = StoredRecord();
    TTntForm19* d = Open();
    ASSERT_TRUE(d) << c.name;
    d->TntComboBox9->setEditText(c.host);
    QRadioButton* radios[] = {d->TntRadioButton4, d->TntRadioButton5, d->TntRadioButton6};
    // click() emits the button's signals as a user's click does, so the dialog updates which proxy
    // boxes are enabled.
    radios[c.proxy]->click();
    d->TntEdit13->setText(c.proxyHost);
    d->TntEdit16->setText(c.port);
    d->TntEdit17->setText(c.user);
    d->TntEdit18->setText(c.password);
    // OK is pressed on another page than the boxes'.
    d->TntPageControl1->setCurrentWidget(d->TntTabSheet2);
    // TntButton1 is OK. It either stores the record and hides the dialog, or shows one notice and
    // keeps the dialog open.
    d->TntButton1->click();
    if (c.refused) {
      // The notice names the box and its page, which comes to the front with the box in focus.
      auto* label = d->findChild<QLabel*>(QLatin1String(c.refused));
      ASSERT_TRUE(label) << c.name;
      ASSERT_EQ(OpenNotices().size(), 1) << c.name;
      EXPECT_EQ(OpenNotices().first()->TntLabel2->text(),
                label->text() + " / " + d->TntPageControl1->tabText(0))
          << c.name;
      // The first page, where the boxes are, must be in front again after OK was pressed on the
      // second.
      EXPECT_EQ(d->TntPageControl1->currentWidget(), d->TntTabSheet1) << c.name;
      const QList<QWidget*> boxes = {d->TntComboBox9, d->TntEdit13, d->TntEdit16, d->TntEdit17,
                                     d->TntEdit18};
      const QList<QLabel*> labels = {d->TntLabel1, d->TntLabel2, d->TntLabel3, d->TntLabel4,
                                     d->TntLabel5};
      QWidget* focus = d->focusWidget();
      // In an editable combo box the focus sits on its inner line edit, so that child is mapped
      // back to the combo box before comparing.
      if (focus && focus->parentWidget() == d->TntComboBox9) focus = d->TntComboBox9;
      // A box of a proxy that is not chosen is named, and stays disabled.
      QWidget* box = boxes.value(labels.indexOf(label));
      // For "proxy host of 32 bytes" no proxy is chosen. When the named box is disabled, focus is
      // not checked, only the notice and the unchanged record.
      if (box->isEnabled()) EXPECT_EQ(focus, box) << c.name;
      EXPECT_TRUE(d->isVisible()) << c.name;
      EXPECT_EQ(StoredRecord(), before) << c.name;
      // The refused dialog is closed before the next case opens it again through the menu.
      d->close();
      continue;
    }
    EXPECT_TRUE(noticeLines().isEmpty()) << c.name;
    EXPECT_FALSE(d->isVisible()) << c.name;
    const LoginRecord r = StoredRecord();
    EXPECT_EQ(r.serverHost(), c.host) << c.name;
    EXPECT_EQ(r.proxyType(), c.proxy) << c.name;
    EXPECT_EQ(r.proxyHost(), c.proxyHost) << c.name;
    // An empty port box keeps the port the record held before, as in the first case; otherwise the
    // typed number is stored.
    EXPECT_EQ(r.proxyPort(), c.port.isEmpty() ? before.proxyPort() : c.port.toInt()) << c.name;
    EXPECT_EQ(r.proxyUser(), c.user) << c.name;
    EXPECT_EQ(r.proxyPassword(), c.password) << c.name;
    EXPECT_EQ(LoginAccount.record.serverHost(), c.host) << c.name;
  }
}

TEST_F(SettingsTest, OkStoresTheFlagsInTheRowTheOptionsAndTheLoginDialog) {
  const struct {
    // Each case sets all six boxes, and the all-false case checks that OK also clears what an
    // earlier case set.
    bool autoLogin, hideLogin, autoAnswer, noSound, autoLeave, noStranger;
  } cases[] = {{true, false, true, false, true, false},
               {false, true, false, true, false, true},
               {false, false, false, false, false, false}};
  for (const auto& c : cases) {
    TTntForm19* d = Open();
    d->TntCheckBox1->setChecked(c.autoLogin);
    d->TntCheckBox2->setChecked(c.hideLogin);
    d->TntCheckBox3->setChecked(c.autoAnswer);
    d->TntCheckBox4->setChecked(c.noSound);
    d->ElCheckBox3->setChecked(c.autoLeave);
    d->ElCheckBox2->setChecked(c.noStranger);
    d->TntButton1->click();
    db::Table& row = Row();
    EXPECT_EQ(row.FieldByName("autoLogin").AsBoolean(), c.autoLogin);
    EXPECT_EQ(row.FieldByName("hideLogin").AsBoolean(), c.hideLogin);
    EXPECT_EQ(row.FieldByName("autoAnswer").AsBoolean(), c.autoAnswer);
    EXPECT_EQ(row.FieldByName("noSound").AsBoolean(), c.noSound);
    EXPECT_EQ(row.FieldByName("autoLeave").AsBoolean(), c.autoLeave);
    EXPECT_EQ(row.FieldByName("noStrangerMsg").AsBoolean(), c.noStranger);
    // Only the four options are checked in the current options. The two login flags are checked on
    // the login dialog's boxes instead.
    EXPECT_EQ(CurrentOptions.autoAnswer, c.autoAnswer);
    EXPECT_EQ(CurrentOptions.noSound, c.noSound);
    EXPECT_EQ(CurrentOptions.autoLeave, c.autoLeave);
    EXPECT_EQ(CurrentOptions.noStrangerMsg, c.noStranger);
    EXPECT_EQ(TntForm11->TntCheckBox1->isChecked(), c.autoLogin);
    EXPECT_EQ(TntForm11->TntCheckBox2->isChecked(), c.hideLogin);
    // The blob is the whole record; its digest only while the password is remembered.
    const QByteArray blob = row.FieldByName("record").AsBytes();
    // The record column holds exactly one whole record, so fromBytes below is expected to succeed
    // and is dereferenced.
    ASSERT_EQ(blob.size(), LoginRecord::kSize);
    const LoginRecord r = *LoginRecord::fromBytes(blob);
    EXPECT_EQ(r.passwordDigest(),
              c.autoLogin ? DigestOf("tolbrin1") : QByteArray(LoginRecord::kDigestSize, '\0'));
    EXPECT_EQ(r.profile().userID(), 10001);
    // Memory keeps the digest whatever the row holds.
    EXPECT_EQ(LoginAccount.record.passwordDigest(), DigestOf("tolbrin1"));
  }
}

// A first start: the wizard cancelled, then a login from the login dialog with a number that
// has no row yet. The record names no server (the connection took the default one); the
// dialog shows that host and OK, pressed on the general page, stores it.
class SettingsAfterTheLoginDialog : public ConnectionFixture {
 protected:
  // Unlike SettingsTest, no account row is added or selected, so the login below is the first for
  // number 10001.
  void SetUp() override {
    ConnectionFixture::SetUp();
    Form2 = new TForm2;
  }
  void TearDown() override {
    delete TntForm19.data();
    delete Form2.data();
    ConnectionFixture::TearDown();
  }
};

TEST_F(SettingsAfterTheLoginDialog, ShowsTheHostInUseAndOkSaves) {
  ASSERT_TRUE(startServer());
  ASSERT_TRUE(LoginAccount.record.serverHost().isEmpty());
  TntForm11->show();
  TntForm11->TntComboBox1->setCurrentText("10001");
  // The change handler is called directly with no sender, to apply the typed number before
  // TntButton1 logs in.
  TntForm11->TntComboBox1Change(nullptr);
  TntForm11->TntEdit1->setText("tolbrin1");
  TntForm11->TntButton1Click();
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  ASSERT_TRUE(LoginAccount.record.serverHost().isEmpty());

  TntForm1->N8Click();
  TTntForm19* d = TntForm19;
  ASSERT_TRUE(d && d->isVisible());
  // The box shows kDefaultServerHost although the record's host is still empty.
  EXPECT_EQ(d->TntComboBox9->currentText(), QString::fromLatin1(kDefaultServerHost));
  d->TntPageControl1->setCurrentWidget(d->TntTabSheet2);
  d->TntCheckBox3->setChecked(true);
  d->TntButton1->click();
  EXPECT_TRUE(OpenNotices().isEmpty());
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(CurrentOptions.autoAnswer);
  db::Table& user = Form37->DBISAMTable1;
  user.Refresh();
  // The login created the row, so Locate finds it. The stored record now names the default host,
  // and autoAnswer shows that the general page's box was read too.
  ASSERT_TRUE(user.Locate({QStringLiteral("ID")}, {10001}));
  EXPECT_TRUE(user.FieldByName("autoAnswer").AsBoolean());
  const auto stored = LoginRecord::fromBytes(user.FieldByName("record").AsBytes());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->serverHost(), QString::fromLatin1(kDefaultServerHost));
}

TEST_F(SettingsTest, TheDialogShowsTheAccountAsStored) {
  addAccountRow(10002, "tolbrin2", true, true, 1, "proxy.lan", 0, "me", "pw");
  selectAccount(10002);
  Session.accountLoaded.store(true);
  // Edit1 must show this value, 4321, when the dialog opens.
  Registration.videoPort = 4321;
  TTntForm19* d = Open();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->TntPageControl1->currentWidget(), d->TntTabSheet1);
  EXPECT_EQ(d->TntComboBox9->currentText(), QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(d->TntRadioButton5->isChecked());
  EXPECT_TRUE(d->TntGroupBox7->isEnabled());
  EXPECT_EQ(d->TntEdit13->text(), QStringLiteral("proxy.lan"));
  EXPECT_EQ(d->TntEdit16->text(), QString());  // port 0 shows as nothing
  EXPECT_EQ(d->TntEdit17->text(), QStringLiteral("me"));
  EXPECT_EQ(d->TntEdit18->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(d->TntCheckBox1->isChecked());
  EXPECT_TRUE(d->TntCheckBox2->isChecked());
  EXPECT_EQ(d->Edit1->text(), QStringLiteral("4321"));
  d->TntRadioButton4->click();
  // Choosing no proxy disables the proxy group, which the stored http proxy had enabled.
  EXPECT_FALSE(d->TntGroupBox7->isEnabled());
  // The digit boxes take digits only, pasted or typed.
  for (QLineEdit* e : {d->TntEdit16, d->Edit1}) {
    // insert() passes through the box's input check as a paste would. A text with any non-digit,
    // "12a" or "-80", is refused whole and the box stays empty, while "8080" goes in.
    e->clear();
    e->insert(QStringLiteral("12a"));
    EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    e->insert(QStringLiteral("-80"));
    EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    e->insert(QStringLiteral("8080"));
    EXPECT_EQ(e->text(), QStringLiteral("8080"));
  }
  d->TntButton2->click();
  EXPECT_FALSE(d->isVisible());
  // Leaving the account closes the dialog with its other windows.
  d = Open();
  ASSERT_TRUE(d->isVisible());
  // Only the window-closing step of the reset runs, and it hides the open dialog too.
  ResetWork().Run(ResetStep::CloseWindows);
  EXPECT_FALSE(d->isVisible());
}

TEST_F(SettingsTest, MenuWindowsOpenOnlyWithAnAccountWhereTheyNeedOne) {
  TntForm1->N50Click();
  ASSERT_TRUE(TntForm34);
  EXPECT_TRUE(TntForm34->isVisible());
  const ProgramVersion v = CurrentProgramVersion();
  // The about window shows the version as "1.2" and the build as the four-character text BuildText
  // makes from the file date.
  EXPECT_EQ(TntForm34->TntStaticText1->text(), QStringLiteral("1.2"));
  EXPECT_EQ(TntForm34->TntStaticText2->text(), BuildText(v.fileDate));
  EXPECT_EQ(TntForm34->TntStaticText2->text().size(), 4);
  Session.accountLoaded.store(false);
  TntForm1->N8Click();
  EXPECT_FALSE(TntForm19);
  EXPECT_EQ(noticeLines(), QList<int>{94});
}

TEST_F(SettingsTest, VideoPortButtonsWithoutAnAccountOrSessionStayLocal) {
  TTntForm19* d = Open();
  Session.accountLoaded.store(false);
  d->Edit1->setText(QStringLiteral("5000"));
  d->TntButton3->click();
  d->TntButton5->click();
  EXPECT_EQ(noticeLines(), (QList<int>{94, 94}));
  EXPECT_EQ(Registration.videoPort, 0);
  Session.accountLoaded.store(true);
  ClearNotices();
  d->Edit1->setText(QStringLiteral("70000"));
  d->TntButton3->click();
  EXPECT_EQ(noticeLines(), QList<int>{67});
  EXPECT_EQ(Registration.videoPort, 0);
  EXPECT_EQ(Row().FieldByName("videoPort").AsInteger(), 0);
  ClearNotices();
  // Logged out: stored, nothing announced, no line 95 from the buttons themselves.
  d->Edit1->setText(QStringLiteral("0"));
  d->TntButton3->click();
  EXPECT_TRUE(noticeLines().isEmpty());
  // Asked for directly, the announcement says why it cannot go out.
  Role<CallControl>::Get().SendVideoPort();
  EXPECT_EQ(noticeLines(), QList<int>{95});
}

// A UDP port nobody holds right now.
quint16 FreeUdpPort() {
  // Binding to port 0 lets the system choose a free port. The socket closes when s goes out of
  // scope, leaving that port for the client to bind.
  QUdpSocket s;
  s.bind(QHostAddress::AnyIPv4, 0);
  return s.localPort();
}

TEST_F(SettingsTest, SetAndClearReachTheServer) {
  ASSERT_TRUE(startServer());
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  UdpSeen seen;
  // After login the test waits for three long-form registrations, so later counts start from a
  // known 3.
  ASSERT_TRUE(driveUntil([&] { return (seen = udpSeen(10001)).longForms == 3; }));
  // Clearing the server's log limits the frames counted below to those sent from the dialog.
  server->control(QStringLiteral("clear-log"));
  TTntForm19* d = Open();
  // From each log line of 10001, the text after the second space is taken as the frame's hex. Only
  // frames starting with "05" are kept.
  auto videoPortFrames = [&] {
    QStringList frames;
    for (const QString& line : server->control(QStringLiteral("log 10001"))) {
      const QString hex = line.section(' ', 2);
      if (hex.startsWith(QStringLiteral("05"))) frames << hex;
    }
    return frames;
  };
  // The expected frame is "050200" followed by the port's low byte, then its high byte; port 4321,
  // which is 0x10E1, gives "050200e110".
  auto hexPort = [](quint16 p) {
    return QStringLiteral("050200") + QByteArray(1, char(p & 0xff)).toHex() +
           QByteArray(1, char(p >> 8)).toHex();
  };

  const quint16 port = FreeUdpPort();
  d->Edit1->setText(QString::number(port));
  d->TntButton3->click();
  // Set puts the port into the registration, rebinds the main window's UDP socket to it and stores
  // it in the row.
  EXPECT_EQ(Registration.videoPort, port);
  EXPECT_EQ(TntForm1->NMUDP1->localPort(), port);
  EXPECT_EQ(Row().FieldByName("videoPort").AsInteger(), port);
  ASSERT_TRUE(driveUntil([&] { return videoPortFrames().size() == 1; }));
  EXPECT_EQ(videoPortFrames(), QStringList{hexPort(port)});
  // A fourth registration follows, carrying the new port as its private port.
  ASSERT_TRUE(driveUntil([&] { return (seen = udpSeen(10001)).longForms == 4; }));
  EXPECT_EQ(seen.privatePort, port);

  // Set with 0 re-registers nothing, but stores and announces it.
  d->Edit1->setText(QStringLiteral("0"));
  d->TntButton3->click();
  EXPECT_EQ(Registration.videoPort, 0);
  EXPECT_EQ(Row().FieldByName("videoPort").AsInteger(), 0);
  ASSERT_TRUE(driveUntil([&] { return videoPortFrames().size() == 2; }));
  EXPECT_EQ(videoPortFrames().last(), hexPort(0));
  EXPECT_EQ(udpSeen(10001).longForms, 4);

  // Clear: a new port of the system's choosing, registered three times, and 0 announced.
  d->Edit1->setText(QString::number(port));
  d->TntButton3->click();
  ASSERT_TRUE(driveUntil([&] { return udpSeen(10001).longForms == 5; }));
  // The frames so far are the port, 0 and the port again, and Clear adds a fourth carrying 0.
  // Registrations go from 5 to 8, and the last carries the socket's new port.
  d->TntButton5->click();
  EXPECT_EQ(d->Edit1->text(), QStringLiteral("0"));
  EXPECT_EQ(Registration.videoPort, 0);
  EXPECT_NE(TntForm1->NMUDP1->localPort(), port);
  EXPECT_EQ(Row().FieldByName("videoPort").AsInteger(), 0);
  ASSERT_TRUE(driveUntil([&] { return (seen = udpSeen(10001)).longForms == 8; }));
  EXPECT_EQ(seen.privatePort, TntForm1->NMUDP1->localPort());
  ASSERT_TRUE(driveUntil([&] { return videoPortFrames().size() == 4; }));
  EXPECT_EQ(videoPortFrames().last(), hexPort(0));
  EXPECT_TRUE(noticeLines().isEmpty());
}

TEST_F(SettingsTest, StartWithTheSystemFollowsAnyOfTheThreeBoxesAndShowsWhatIsStored) {
  const QString run = QString::fromLatin1(AutoRunner::kRunKey);
  TTntForm19* d = Open();
  EXPECT_FALSE(d->ElCheckBox1->isChecked());
  // Checked without a click: only a click of one of the three boxes applies it.
  d->ElCheckBox1->setChecked(true);
  EXPECT_FALSE(registry->valueExists(win::RegRoot::CurrentUser, run, "Tolbi"));
  // Clicking the second box applies the start box's state. The Run value under the current user
  // becomes AutoRunner::Command(), quoted at both ends.
  d->ElCheckBox2->click();
  EXPECT_EQ(registry->readString(win::RegRoot::CurrentUser, run, "Tolbi"), AutoRunner::Command());
  EXPECT_TRUE(AutoRunner::Command().startsWith('"') && AutoRunner::Command().endsWith('"'));
  // Cancel leaves it on.
  d->TntButton2->click();
  d = Open();
  EXPECT_TRUE(d->ElCheckBox1->isChecked());
  // A registry that refuses the write: the box shows that it is off.
  d->ElCheckBox1->click();
  EXPECT_FALSE(registry->valueExists(win::RegRoot::CurrentUser, run, "Tolbi"));
  registry->failOpens = true;
  d->ElCheckBox1->click();
  EXPECT_FALSE(d->ElCheckBox1->isChecked());
  registry->failOpens = false;
}

TEST(AutoRunner, AValueFoundForTheMachineIsRewrittenThere) {
  win::ScopedFakeRegistry registry;
  const QString run = QString::fromLatin1(AutoRunner::kRunKey);
  // The key is created under the local machine first, so Load finds the value there and keeps that
  // place for later writes.
  registry->openKey(win::RegRoot::LocalMachine, run, true);
  registry->writeString(win::RegRoot::LocalMachine, run, "Tolbi", "old");
  AutoRunner r(QStringLiteral("Tolbi"));
  r.Load();
  EXPECT_TRUE(r.AutoRun());
  EXPECT_EQ(r.place(), win::RegRoot::LocalMachine);
  // SetAutoRun returns the state that results, here false after removing. The current user's key
  // gets nothing in either direction.
  EXPECT_FALSE(r.SetAutoRun(false));
  EXPECT_FALSE(registry->valueExists(win::RegRoot::LocalMachine, run, "Tolbi"));
  EXPECT_FALSE(registry->valueExists(win::RegRoot::CurrentUser, run, "Tolbi"));
  EXPECT_TRUE(r.SetAutoRun(true));
  EXPECT_EQ(registry->readString(win::RegRoot::LocalMachine, run, "Tolbi"), AutoRunner::Command());
  EXPECT_FALSE(registry->valueExists(win::RegRoot::CurrentUser, run, "Tolbi"));
  // The same state again changes nothing.
  registry->writeString(win::RegRoot::LocalMachine, run, "Tolbi", "kept");
  // Asking for the state already held returns true without writing, so the "kept" text stays.
  EXPECT_TRUE(r.SetAutoRun(true));
  EXPECT_EQ(registry->readString(win::RegRoot::LocalMachine, run, "Tolbi"), QStringLiteral("kept"));
}

TEST(AutoRunner, TheDesktopsAutostartFolderHoldsTheEntry) {
  TestDir dir;
  const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME points into the temporary folder, so the entry goes to
  // config/autostart/Tolbi.desktop there. The registry is a file in the same folder, and both are
  // put back at the end.
  qputenv("XDG_CONFIG_HOME", dir.file("config").toUtf8());
  auto previous = win::setRegistry(std::make_unique<win::FileRegistry>(dir.file("registry")));
  const QString entry = dir.file("config/autostart/Tolbi.desktop");
  {
    AutoRunner r(QStringLiteral("Tolbi"));
    r.Load();
    EXPECT_FALSE(r.AutoRun());
    EXPECT_TRUE(r.SetAutoRun(true));
    ASSERT_TRUE(QFile::exists(entry));
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath()))
        << text.toStdString();
    AutoRunner again(QStringLiteral("Tolbi"));
    again.Load();
    // A second runner that loads afterwards sees the entry the first one wrote.
    EXPECT_TRUE(again.AutoRun());
    EXPECT_FALSE(r.SetAutoRun(false));
    EXPECT_FALSE(QFile::exists(entry));
    // A folder that cannot be written: the state is what the folder holds afterwards.
    // Read-only rights stop everyone but root; a file in the folder's place stops root too.
    QFile::setPermissions(dir.file("config/autostart"), QFile::ReadOwner | QFile::ExeOwner);
    const bool shown = r.SetAutoRun(true);
    // Either outcome passes, as long as the returned state matches whether the file exists.
    EXPECT_EQ(shown, QFile::exists(entry)) << "read-only folder";
    // Write rights come back so the entry can be removed and the folder deleted.
    QFile::setPermissions(dir.file("config/autostart"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    r.SetAutoRun(false);
    ASSERT_TRUE(QDir(dir.file("config/autostart")).removeRecursively());
    // A plain file where the folder should be makes writing the entry fail, so SetAutoRun and
    // AutoRun both report off.
    dir.write(QStringLiteral("config/autostart"), "not a folder");
    EXPECT_FALSE(r.SetAutoRun(true));
    EXPECT_FALSE(r.AutoRun());
  }
  win::setRegistry(std::move(previous));
  if (oldXdg.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", oldXdg);
}

}  // namespace settings_test
