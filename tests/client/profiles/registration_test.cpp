// The registration wizard in the real client: every page both ways with its checks and its
// buttons' states, a registration against the stand-in server (the request byte for byte,
// the new account logged in), a registration the server refuses, and an existing number.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "client/l10n/language.h"
#include "client/profiles/registrationwindow.h"
#include "client/profiles/socialoutlets.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/role.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/userrecord.h"
#include "client/store/versioninfo.h"
#include "client/ui/notices.h"
#include "platform/richedit/richedit.h"
#include "platform/util/bytes.h"
#include "sessionfixture.h"

namespace registration_test {

// Hex of the digest the client makes from the password "abc"; the registration body, the login
// record and the started login are each compared against it.
constexpr char kDigestOfAbc[] = "9f04f41a848514162050e3d68c1a7abb441dc2b5";

// Each test gets a fresh TTntForm10 built with 85 portraits and shown the way the program shows
// it, so Tag starts at -1 and no page exists yet; tests that need the server start it themselves.
class WizardTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    TntForm10 = new TTntForm10(85);
    w = TntForm10.data();
    // TntFormShow runs before show so the window is reset before it first appears, as a real
    // showing would leave it.
    w->TntFormShow();
    w->show();
  }
  void TearDown() override {
    // Deletes the window the global points at before the base fixture closes down the connection.
    delete TntForm10.data();
    ConnectionFixture::TearDown();
  }
  // The notices' lines since the last call; the notices go.
  QList<int> takeNotices() {
    const QList<int> lines = noticeLines();
    for (TTntForm22* n : OpenNotices()) delete n;
    return lines;
  }
  // TntButton2 moves forward and TntButton1 back; Buttons lists them with TntButton3 in that
  // order.
  void next() { w->TntButton2->click(); }
  void back() { w->TntButton1->click(); }
  // The required fields of the first page, and a few optional ones left empty.
  void fillBasic() {
    w->TntEdit1->setText("Ann");
    w->TntEdit2->setText("28");
    // Index 1 is the second gender line, which the registration test expects to go out as sex 0.
    w->TntComboBox1->setCurrentIndex(1);
    w->TntEdit3->setText("abc");
    // Both password fields match, so the first page's comparison of them passes.
    w->TntEdit4->setText("abc");
    w->TntComboBox2->setEditText(QString::fromUtf8("中华人民共和国"));
    w->TntComboBox3->setEditText(QString::fromUtf8("浙江省"));
    // Country, province and city are all non-blank, so a caller can blank one of them to see that
    // single check refuse the page.
    w->TntEdit5->setText(QString::fromUtf8("杭州"));
  }
  struct Buttons {
    bool back, next, cancel;
    // The defaulted comparison lets a step assert all three button states in one expectation.
    bool operator==(const Buttons&) const = default;
  };
  Buttons buttons() const {
    return {w->TntButton1->isEnabled(), w->TntButton2->isEnabled(), w->TntButton3->isEnabled()};
  }
  // The body of the registration frame the stand-in received, or nothing.
  QByteArray receivedRegistration() {
    // The third space-separated field of each log line is the frame in hex; the first frame with
    // code 'R' wins, and its first three bytes are cut off to leave the body.
    for (const QString& line : server->control("log")) {
      const QByteArray frame = QByteArray::fromHex(line.section(' ', 2).toLatin1());
      if (frame.size() >= 3 && frame[0] == 'R') return frame.mid(3);
    }
    // An empty array when no registration frame arrived, which makes the size check in the
    // registration test fail.
    return {};
  }
  // The row's friend and black stamps reach the login of an existing number, while its info stamp
  // of 3 does not: that login still expects 251.
  void addUserRow(int number, int friendStamp, int blackStamp) {
    db::Table& user = Form37->DBISAMTable1;
    user.Append();
    user.FieldByName("ID").SetAsInteger(number);
    user.FieldByName("InfoStamp").SetAsInteger(3);
    user.FieldByName("FriendStamp").SetAsInteger(friendStamp);
    user.FieldByName("BlackStamp").SetAsInteger(blackStamp);
    ASSERT_TRUE(user.Post());
  }

  TTntForm10* w = nullptr;
};

// One step of a walk through the pages: the input it makes, the button, and what follows.
struct Step {
  // Steps run as one sequence, and each starts from whatever page and input the step before it
  // left.
  const char* what;
  std::function<void(TTntForm10&)> input;
  bool forward;  // next, or else back
  // The Tag expected after the click, with -1 for the start page; a refused step keeps the page it
  // was on.
  int page;
  QList<int> notices;
  bool back, next, cancel;
};

TEST_F(WizardTest, EveryPageBothWaysOnBothRoads) {
  // Builds a step input that sets the line edit named by a member pointer, so a single-field case
  // fits on one line.
  auto text = [](QLineEdit* TTntForm10::*edit, const char* t) {
    return [edit, t](TTntForm10& f) { (f.*edit)->setText(QString::fromUtf8(t)); };
  };
  auto none = [](TTntForm10&) {};
  // The new-number road, from the start page through pages 0 to 3 and back again; each refused
  // case yields exactly one notice and leaves all three buttons on.
  const Step newNumber[] = {
      {"a new number", none, true, 0, {}, true, true, true},
      {"a city of blanks",
       [this](TTntForm10& f) {
         // Refilled every time, because an earlier refused step left one field spoiled.
         fillBasic();
         f.TntEdit5->setText("   ");
       },
       true,
       0,
       {67},
       true,
       true,
       true},
      {"an age that is no whole number",
       [this](TTntForm10& f) {
         fillBasic();
         f.TntEdit2->setText("2x");
       },
       true,
       0,
       {67},
       true,
       true,
       true},
      {"no gender",
       [this](TTntForm10& f) {
         fillBasic();
         f.TntComboBox1->setCurrentIndex(-1);
       },
       true,
       0,
       {67},
       true,
       true,
       true},
      {"passwords differ",
       [this](TTntForm10& f) {
         fillBasic();
         f.TntEdit4->setText("abd");
       },
       true,
       0,
       {68},
       true,
       true,
       true},
      {"all there", [this](TTntForm10&) { fillBasic(); }, true, 1, {}, true, true, true},
      {"no e-mail", none, true, 1, {67}, true, true, true},
      {"a bad e-mail", text(&TTntForm10::TntEdit7, "ann@mail"), true, 1, {70}, true, true, true},
      {"a good e-mail",
       text(&TTntForm10::TntEdit7, "ann@my-mail.cn"),
       true,
       2,
       {},
       true,
       true,
       true},
      {"the personal page", none, true, 3, {}, true, true, true},
      {"no server",
       [](TTntForm10& f) { f.TntComboBox9->setEditText(" "); },
       true,
       3,
       {67},
       true,
       true,
       true},
      {"an http proxy without a port",
       [](TTntForm10& f) {
         // The port is still empty, so this step is refused; the later steps fix one field at a
         // time, first a port above the range, then a user with no password.
         f.TntComboBox9->setEditText("127.0.0.1");
         // This radio button is what makes the proxy fields count, so the missing port is now
         // checked.
         f.TntRadioButton5->click();
         f.TntEdit13->setText("proxy.example");
       },
       true,
       3,
       {67},
       true,
       true,
       true},
      {"a port above 65535",
       text(&TTntForm10::TntEdit16, "70000"),
       true,
       3,
       {67},
       true,
       true,
       true},
      {"a proxy user without password",
       [](TTntForm10& f) {
         f.TntEdit16->setText("8080");
         f.TntEdit17->setText("me");
       },
       true,
       3,
       {67},
       true,
       true,
       true},
      {"back to the personal page", none, false, 2, {}, true, true, true},
      {"back to the contacts", none, false, 1, {}, true, true, true},
      {"back to the basics", none, false, 0, {}, true, true, true},
      {"back to the start", none, false, -1, {}, false, true, true},
      {"back does nothing there", none, false, -1, {}, false, true, true},
  };
  // The existing-number road, starting from the start page that the new-number walk ends on; it is
  // refused until both the number and its password are given.
  const Step existing[] = {
      {"an existing number without one",
       [](TTntForm10& f) { f.TntRadioButton11->click(); },
       true,
       -1,
       {66},
       false,
       true,
       true},
      {"a number without its password",
       text(&TTntForm10::TntEdit20, "10005"),
       true,
       -1,
       {66},
       false,
       true,
       true},
      {"number 0",
       [](TTntForm10& f) {
         // A password is present, so only the zero number can be what refuses this step.
         f.TntEdit20->setText("0");
         f.TntEdit22->setText("pw");
       },
       true,
       -1,
       {66},
       false,
       true,
       true},
      {"both", text(&TTntForm10::TntEdit20, "10005"), true, 3, {}, true, true, true},
      {"back skips the profile pages", none, false, -1, {}, false, true, true},
  };
  std::vector<Step> walk(std::begin(newNumber), std::end(newNumber));
  // The new-number steps come first, since the existing road begins where they end.
  walk.insert(walk.end(), std::begin(existing), std::end(existing));
  {
    for (const Step& s : walk) {
      SCOPED_TRACE(s.what);
      s.input(*w);
      s.forward ? next() : back();
      EXPECT_EQ(w->Tag, s.page);
      EXPECT_EQ(takeNotices(), s.notices);
      EXPECT_EQ(buttons(), (Buttons{s.back, s.next, s.cancel}));
    }
  }
}

// A page is made the first time it is turned to, in the language loaded then, with its
// lists filled and its inputs as a showing leaves them; the road of an existing number never
// makes the profile pages.
TEST_F(WizardTest, APageIsMadeWhenFirstTurnedToInTheLanguageLoadedThen) {
  // Before any page is turned to, the widgets of every page are still null.
  EXPECT_EQ(w->TntEdit1, nullptr);
  EXPECT_EQ(w->TntComboBox9, nullptr);
  // The table is loaded only after construction, so the later "Pick" label shows that page 0 took
  // the language loaded when it was made.
  LanguageTable = {{"TntForm10.ElGraphicButton1", "Pick"}};
  w->TntRadioButton11->click();
  w->TntEdit20->setText("10005");
  w->TntEdit22->setText("abc");
  next();
  // The existing road makes only the network page, with its defaults: the first proxy choice, the
  // proxy group off and the local server host.
  ASSERT_EQ(w->Tag, 3);
  EXPECT_TRUE(w->TntRadioButton4->isChecked());
  EXPECT_FALSE(w->TntGroupBox1->isEnabled());
  EXPECT_EQ(w->TntComboBox9->currentText(), "127.0.0.1");
  EXPECT_TRUE(w->TntEdit13->text().isEmpty());
  EXPECT_EQ(w->TntEdit1, nullptr);
  EXPECT_EQ(w->TntMemo1, nullptr);

  back();
  // Back on the start page, the new-number road now makes page 0 for the first time.
  w->TntRadioButton10->click();
  next();
  ASSERT_EQ(w->Tag, 0);
  EXPECT_EQ(w->TntComboBox1->count(), 2);
  EXPECT_EQ(w->TntComboBox1->currentIndex(), -1);
  EXPECT_EQ(w->ComboBox1->currentIndex(), 0);
  // The portrait box holds the 85 portraits passed to the constructor.
  EXPECT_EQ(w->ComboBox1->count(), 85);
  EXPECT_EQ(w->focusWidget(), w->TntEdit1);
  EXPECT_EQ(w->ElGraphicButton1->text(), "Pick");
  // Cleared so the global language table cannot reach the other tests.
  LanguageTable.clear();
}

TEST_F(WizardTest, TheFirstPageTrimsItsPlacesAndAMunicipalityIsItsOwnCity) {
  // Makes all the pages at once, without turning to any of them, so their widgets can be reached
  // directly.
  w->MakePages();
  w->TntComboBox3->setCurrentText(QString::fromUtf8("上海市"));
  EXPECT_EQ(w->TntEdit5->text(), QString::fromUtf8("上海市"));
  w->TntComboBox3->setCurrentText(QString::fromUtf8("浙江省"));
  // Choosing a province leaves the city as it was; only a municipality is copied into it.
  EXPECT_EQ(w->TntEdit5->text(), QString::fromUtf8("上海市"));  // only the four copy

  next();
  fillBasic();
  // Blanks around the country and the city are trimmed when page 0 is left, and the trimmed text
  // is written back into the fields themselves.
  w->TntComboBox2->setEditText(QString::fromUtf8("  中国 "));
  w->TntEdit5->setText(QString::fromUtf8(" 杭州  "));
  next();
  EXPECT_EQ(w->Tag, 1);
  EXPECT_EQ(w->TntComboBox2->currentText(), QString::fromUtf8("中国"));
  EXPECT_EQ(w->TntEdit5->text(), QString::fromUtf8("杭州"));
}

TEST_F(WizardTest, KeyFiltersHoldForPastedTextAndListsTakeNoKeys) {
  w->MakePages();
  const struct {
    QLineEdit* edit;
    const char* pasted;
    const char* kept;
  } cases[] = {{w->TntEdit2, "2x", ""},
               {w->TntEdit2, "123", "12"},  // two digits at most
               {w->TntEdit9, "310000", "310000"},
               {w->TntEdit10, "0571-88", "0571-88"},
               {w->TntEdit10, "0571 88", ""},
               {w->TntEdit11, "1380013800", "1380013800"},
               {w->TntEdit11, "138a", ""},
               {w->TntEdit16, "8o8o", ""},
               {w->TntEdit20, "10001", "10001"},
               {w->TntEdit1, "A nn", ""},
               {w->TntEdit15, "1101011990", "1101011990"}};
  // insert goes through the same filters as typing: a paste with any refused character is dropped
  // whole, and the age keeps two digits at most.
  for (const auto& c : cases) {
    c.edit->clear();
    c.edit->insert(QString::fromLatin1(c.pasted));
    EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.kept))
        << c.edit->objectName().toStdString() << " " << c.pasted;
  }
  w->TntComboBox4->addItems({"a", "b", "c"});
  w->TntComboBox4->setCurrentIndex(1);
  QTest::keyClick(w->TntComboBox4, Qt::Key_Down);
  // Down, Delete and a letter all leave the choice at index 1.
  QTest::keyClick(w->TntComboBox4, Qt::Key_Delete);
  QTest::keyClicks(w->TntComboBox4, "a");
  EXPECT_EQ(w->TntComboBox4->currentIndex(), 1);
}

TEST_F(WizardTest, ShowingStartsOverWithEverythingEmpty) {
  w->MakePages();
  // The login window's number and check box are also reset by the showing below.
  TntForm11->TntComboBox1->setEditText("10001");
  TntForm11->TntCheckBox1->setChecked(true);
  next();
  fillBasic();
  w->ComboBox1->setCurrentIndex(7);
  w->TntComboBox4->setCurrentIndex(2);
  w->TntMemo1->InsertText("about me");
  w->TntRadioButton6->click();
  w->TntEdit13->setText("proxy");
  w->TntComboBox9->setEditText("other.example");
  // Showing again after input on several pages must put Tag, radio buttons, fields, lists and
  // buttons back to their first state.
  w->TntFormShow();
  EXPECT_EQ(w->Tag, -1);
  EXPECT_TRUE(w->TntRadioButton10->isChecked());
  EXPECT_TRUE(w->TntRadioButton4->isChecked());
  EXPECT_FALSE(w->TntEdit20->isEnabled());
  EXPECT_FALSE(w->TntGroupBox1->isEnabled());
  for (QLineEdit* e : {w->TntEdit1, w->TntEdit2, w->TntEdit3, w->TntEdit5, w->TntEdit13})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(w->ComboBox1->currentIndex(), 0);
  for (QComboBox* c : {w->TntComboBox1, w->TntComboBox2, w->TntComboBox3, w->TntComboBox4}) {
    EXPECT_EQ(c->currentIndex(), -1) << c->objectName().toStdString();
    EXPECT_TRUE(c->currentText().isEmpty()) << c->objectName().toStdString();
  }
  EXPECT_FALSE(w->TntMemo1->HasText());
  EXPECT_EQ(w->TntComboBox9->currentText(), "127.0.0.1");
  EXPECT_TRUE(TntForm11->TntComboBox1->currentText().isEmpty());
  EXPECT_FALSE(TntForm11->TntCheckBox1->isChecked());
  EXPECT_EQ(buttons(), (Buttons{false, true, true}));
}

// The request carries the version, the digest of "abc" and the record with only what was
// given: the five empty lists 127, sex 0 for the second gender line, everything else zero.
TEST_F(WizardTest, ARegistrationSendsTheRecordAndLogsInUnderTheNewNumber) {
  // The fixture starts no server, so this test starts its own.
  ASSERT_TRUE(startServer());
  next();
  fillBasic();
  w->ComboBox1->setCurrentIndex(12);
  next();
  w->TntEdit7->setText("ann@my-mail.cn");
  next();
  next();
  // The expected record's auth mode of 1 comes from this click.
  w->TntRadioButton8->click();
  next();
  EXPECT_EQ(w->Tag, 4);
  // Page 4 is the wait for the server, with every button off and the pending login action 'R'.
  EXPECT_EQ(buttons(), (Buttons{false, false, false}));
  EXPECT_EQ(Session.login.pendingAction, 'R');
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  EXPECT_FALSE(w->isVisible());
  // 10003 is the number the server hands to the new account.
  EXPECT_EQ(OwnUserNumber(), 10003);
  EXPECT_TRUE(Session.accountLoaded.load());

  const QByteArray body = receivedRegistration();
  // The body is two version bytes, then the 20 digest bytes, then the packed record from offset
  // 22.
  ASSERT_GT(body.size(), 22);
  const QStringList version = CurrentProgramVersion().shortVersion.split('.');
  EXPECT_EQ(static_cast<int>(body[0]), version.value(0).toInt());
  EXPECT_EQ(static_cast<int>(body[1]), version.value(1).toInt());
  EXPECT_EQ(body.mid(2, 20).toHex(), QByteArray(kDigestOfAbc));
  UserRecord sent;
  ASSERT_TRUE(sent.Unpack(body.mid(22)));
  UserRecord expected;
  expected.setPortrait(12);
  expected.setNickname("Ann");
  expected.setAge(28);
  expected.setSex(0);
  expected.setCountry(QString::fromUtf8("中华人民共和国"));
  expected.setProvince(QString::fromUtf8("浙江省"));
  expected.setCity(QString::fromUtf8("杭州"));
  expected.setEmail("ann@my-mail.cn");
  expected.setAuthMode(1);
  const QByteArray bytes = sent.bytes();
  // Checking the raw bytes before setting the five list fields to 127 pins both the value and
  // where each one lies in the packed record.
  for (int offset : {225, 246, 247, 248, 269})
    EXPECT_EQ(static_cast<unsigned char>(bytes[offset]), 127) << offset;
  expected.setMobileModel(127);
  expected.setZodiac(127);
  expected.setBloodType(127);
  expected.setHoroscope(127);
  expected.setOccupation(127);
  EXPECT_EQ(sent, expected);

  // The new account's row, its lists never synchronised elsewhere: all stamps 0.
  db::Table& user = Form37->DBISAMTable1;
  // Refresh so that the row the client wrote is seen by this table.
  user.Refresh();
  ASSERT_TRUE(user.Locate({"ID"}, {10003}));
  for (const char* stamp : {"InfoStamp", "FriendStamp", "BlackStamp"})
    EXPECT_EQ(user.FieldByName(stamp).AsInteger(), 0) << stamp;
  EXPECT_TRUE(takeNotices().contains(65));
}

TEST_F(WizardTest, ARefusedRegistrationLeavesTheWayBackToTheNetworkPage) {
  const QString accounts = dir.file("accounts.json");
  // The seed accounts are copied into the test directory and made writable, so the server's writes
  // never touch the source file.
  QFile::copy(QString(TOLBRIN_SOURCE_DIR) + "/standin/seed-accounts.json", accounts);
  QFile(accounts).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  server = std::make_unique<StandinProcess>(
      QStringList{"--accounts", accounts, "--quiet", "--min-version", "99.0"});
  ASSERT_TRUE(server->ok());
  // The environment variables point the client at this server's ports.
  qputenv("TOLBRIN_SERVER_PORT", QByteArray::number(server->tcpPort()));
  qputenv("TOLBRIN_SERVER_UDP_PORT", QByteArray::number(server->udpPort()));
  next();
  fillBasic();
  next();
  w->TntEdit7->setText("ann@mail.cn");
  next();
  next();
  next();
  ASSERT_TRUE(driveUntil([&] { return noticeLines().contains(58); }));
  EXPECT_EQ(Session.state.load(), SessionClosed);
  EXPECT_TRUE(w->isVisible());
  // After the refusal only the forward button is off; going back reopens page 3 with all of the
  // input kept.
  EXPECT_EQ(buttons(), (Buttons{true, false, true}));
  back();
  EXPECT_EQ(w->Tag, 3);
  EXPECT_EQ(buttons(), (Buttons{true, true, true}));
  EXPECT_EQ(w->TntEdit1->text(), "Ann");  // nothing typed is lost for the retry
}

TEST_F(WizardTest, AnExistingNumberLogsInWithTheListsItsRowKeeps) {
  addUserRow(10005, 7, 9);
  struct Login {
    bool connect;
    std::uint8_t status;
    QByteArray digest;
    bool newAccount;
  };
  QList<Login> logins;
  // Logins are recorded here instead of started, so no connection is made.
  SocialOut().startLogin = [&](bool c, std::uint8_t s, const QByteArray& d, bool n) {
    logins.append({c, s, d, n});
  };
  const struct {
    const char* number;
    int info, friends, black;
  } cases[] = {{"10005", 251, 7, 9}, {"10006", 251, 251, 251}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    logins.clear();
    // Each case shows the window again, which clears what the case before it typed.
    w->TntFormShow();
    w->show();
    w->TntRadioButton11->click();
    w->TntEdit20->setText(c.number);
    w->TntEdit22->setText("abc");
    next();
    w->TntComboBox9->setEditText("127.0.0.1");
    next();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(OwnUserNumber(), QByteArray(c.number).toInt());
    EXPECT_EQ(LoginAccount.InfoStamp, c.info);
    EXPECT_EQ(LoginAccount.FriendStamp, c.friends);
    EXPECT_EQ(LoginAccount.BlackStamp, c.black);
    EXPECT_EQ(LoginAccount.record.serverHost(), "127.0.0.1");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_TRUE(logins[0].connect);
    EXPECT_EQ(logins[0].status, PresenceOnline);
    EXPECT_EQ(logins[0].digest.toHex(), QByteArray(kDigestOfAbc));
    // The login is started once, connecting and online, with the digest of "abc" and its last flag
    // set.
    EXPECT_TRUE(logins[0].newAccount);
  }
}

TEST_F(WizardTest, TheNetworkPageFillsTheLoginRecord) {
  // Connecting is replaced by a no-op, so finishing the wizard only fills the login record.
  SocialOut().connect = [] {};
  next();
  fillBasic();
  next();
  w->TntEdit7->setText("ann@mail.cn");
  next();
  next();
  w->TntRadioButton6->click();
  // A 31-character host is kept whole in the record.
  w->TntComboBox9->setEditText(QString(31, 'h'));
  w->TntEdit13->setText("proxy.example");
  w->TntEdit16->setText("1080");
  w->TntEdit17->setText("me");
  w->TntEdit18->setText("secret");
  next();
  const LoginRecord& r = LoginAccount.record;
  EXPECT_EQ(r.proxyType(), LoginRecord::ProxySocks5);
  EXPECT_EQ(r.serverHost(), QString(31, 'h'));
  EXPECT_EQ(r.proxyPort(), 1080);
  EXPECT_EQ(r.proxyUser(), "me");
  EXPECT_EQ(r.proxyPassword(), "secret");
  EXPECT_EQ(r.proxyHost(), "proxy.example");
  EXPECT_EQ(Session.login.pendingAction, 'R');
  EXPECT_EQ(r.passwordDigest().toHex(), QByteArray(kDigestOfAbc));
  // No number has been assigned yet, so the record's user ID is still 0.
  EXPECT_EQ(r.profile().userID(), 0);
}

}  // namespace registration_test
