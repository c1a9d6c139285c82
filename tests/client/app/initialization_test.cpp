// The initialisation routine against tables of our own in a temporary program folder.
#include "client/app/initialization.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <vector>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/productkey.h"
#include "client/store/programfolder.h"
#include "client/store/settings.h"
#include "client/ui/debuglogwindow.h"
#include "platform/win/fakeregistry.h"
#include "platform/win/inifile.h"
#include "support/tempdir.h"

#include "appfixture.h"

namespace {

class Initialization : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Quitting.store(false);
  }
  void TearDown() override {
    AppFixture::TearDown();
    Quitting.store(false);
  }
  void addAccount(int id) {
    TForm37 db;
    ASSERT_TRUE(db.OpenTables(nullptr));
    db::Table& user = db.DBISAMTable1;
    LoginRecord rec;
    rec.profile().setUserID(id);
    user.Append();
    user.FieldByName("ID").SetAsInteger(id);
    user.FieldByName("record").SetAsBytes(rec.bytes());
    ASSERT_TRUE(user.Post());
  }
};

}  // namespace

TEST_F(Initialization, ListsAccountsAndSelectsTheLastUser) {
  addAccount(10001);
  addAccount(10002);
  addAccount(10003);
  win::IniFile(dir.file("prog/private.ini")).WriteString("user", "last", "10002");
  createWindows();
  InitializeApplication();
  ASSERT_TRUE(TntForm1->initialized);
  EXPECT_EQ(TntForm11->TntComboBox1->count(), 3);
  EXPECT_EQ(TntForm11->TntComboBox1->itemText(0), QStringLiteral("10001"));
  EXPECT_EQ(TntForm11->TntComboBox1->currentText(), QStringLiteral("10002"));
  for (int i : {4, 6, 7, 8, 10, 12}) EXPECT_TRUE(TntForm1->timerItem(i)->Enabled()) << i;
  EXPECT_TRUE(TntForm1->Placement.loaded);
  EXPECT_TRUE(TntForm1->ElToolButton1->toolTip().startsWith("Version "));
  EXPECT_FALSE(TntForm25->TrackBar1->isEnabled());
}

TEST_F(Initialization, AnUnknownLastUserSelectsTheFirstAccount) {
  addAccount(10005);
  addAccount(10004);
  win::IniFile(dir.file("prog/private.ini")).WriteString("user", "last", "77777");
  createWindows();
  InitializeApplication();
  EXPECT_EQ(TntForm11->TntComboBox1->currentText(), TntForm11->TntComboBox1->itemText(0));
  EXPECT_EQ(TntForm11->TntComboBox1->count(), 2);
}

TEST_F(Initialization, AMissingTableStopsEarlyAndTheCloseStillWorks) {
  addAccount(10001);
  // The stored placement must survive a start-up that never loaded it.
  ASSERT_TRUE(SaveWindowPlacement({11, 22, 120, 500, false, 2, true}));
  QFile::remove(dir.file("prog/database/stranger.dat"));
  createWindows();
  InitializeApplication();
  EXPECT_FALSE(TntForm1->initialized);
  EXPECT_FALSE(TntForm1->timerItem(12)->Enabled());
  EXPECT_EQ(TntForm11->TntComboBox1->count(), 0);
  // The close that the missing table asked for arrives with the event loop.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Quitting.load());
  const WindowPlacement kept = LoadWindowPlacement(QSize(1024, 768));
  EXPECT_EQ(kept.Left, 11);
  EXPECT_EQ(kept.Height, 500);
}

namespace {

// What private.ini, the registry and table `user` hold at a start-up.
struct StoredState {
  const char* name;
  std::vector<int> rows;      // IDs of rows with a login record
  std::vector<int> bareRows;  // IDs of rows without one
  const char* last;           // private.ini [user] last; null: none
  int registryLast;           // the registry's lastuser
  QStringList listed;         // the login dialog's account list
  const char* selected;       // its account box
};

void PrintTo(const StoredState& s, std::ostream* os) {
  *os << s.name;
}

class StartupWindow : public Initialization, public ::testing::WithParamInterface<StoredState> {};

TEST_P(StartupWindow, EndsWithTheLoginDialogWhateverIsStored) {
  const StoredState& c = GetParam();
  for (int id : c.rows) addAccount(id);
  {
    TForm37 db;
    ASSERT_TRUE(db.OpenTables(nullptr));
    for (int id : c.bareRows) {
      db.DBISAMTable1.Append();
      db.DBISAMTable1.FieldByName("ID").SetAsInteger(id);
      ASSERT_TRUE(db.DBISAMTable1.Post());
    }
  }
  if (c.last) win::IniFile(dir.file("prog/private.ini")).WriteString("user", "last", c.last);
  win::registry().writeInteger(win::RegRoot::CurrentUser, ProductKey::kPath, "lastuser",
                               c.registryLast);
  Session.accountLoaded.store(false);
  createWindows();
  InitializeApplication();
  ASSERT_TRUE(TntForm1->initialized);
  QStringList listed;
  for (int i = 0; i < TntForm11->TntComboBox1->count(); ++i)
    listed << TntForm11->TntComboBox1->itemText(i);
  EXPECT_EQ(listed, c.listed);
  EXPECT_EQ(TntForm11->TntComboBox1->currentText(), QString::fromLatin1(c.selected));
  // No account logs in by itself here, so the dialog is what shows once the loop runs.
  EXPECT_FALSE(Session.accountLoaded.load());
  EXPECT_TRUE(TntForm1->timerItem(0)->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupWindow,
    ::testing::Values(
        StoredState{
            "lastUserWithoutARow", {10005, 10004}, {}, "77777", 0, {"10004", "10005"}, "10004"},
        StoredState{"lastUserNotANumber", {10001}, {}, "abc", 0, {"10001"}, "10001"},
        StoredState{
            "noLastUserAndARegistryOneWithoutARow", {10002}, {}, nullptr, 99, {"10002"}, "10002"},
        StoredState{"lastUserNegativeWithItsRow", {10001, -5}, {}, "-5", 0, {"10001"}, "10001"},
        StoredState{"lastUserOfTenDigitsWithItsRow",
                    {10001, 1234567890},
                    {},
                    "1234567890",
                    0,
                    {"10001"},
                    "10001"},
        StoredState{"onlyARowTheBoxCannotHold", {-123456789}, {}, "-123456789", 0, {}, ""},
        StoredState{"onlyARowOfNumberZero", {0}, {}, "0", 0, {}, ""},
        StoredState{"lastUserWhoseRowHasNoRecord",
                    {10001},
                    {10003},
                    "10003",
                    0,
                    {"10001", "10003"},
                    "10003"},
        StoredState{"aLastUserTooLongForTheIniReader",
                    {10001},
                    {},
                    "123456789012345678901",
                    0,
                    {"10001"},
                    "10001"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A wizard whose modal showing ends as the user left it: with an account loaded, with a login
// under way, or with neither (cancelled).
class ScriptedWizard : public RegistrationWizard {
 public:
  enum class Ends { Cancelled, AccountLoaded, LoginUnderWay };
  explicit ScriptedWizard(Ends e) : ends_(e) {}
  bool Show() override {
    ++shown;
    if (ends_ == Ends::AccountLoaded) Session.accountLoaded.store(true);
    if (ends_ == Ends::LoginUnderWay) Session.loginAttempt = true;
    return true;
  }
  int shown = 0;

 private:
  Ends ends_;
};

}  // namespace

// A first start (no account here) shows the wizard; the login dialog follows only when the
// wizard left no account and no login, so that the start-up always ends with a window.
TEST_F(Initialization, AFirstStartShowsTheWizardAndTheLoginDialogOnlyWhenItLeftNothing) {
  using Ends = ScriptedWizard::Ends;
  const struct {
    Ends ends;
    bool loginDialog;
  } cases[] = {{Ends::Cancelled, true}, {Ends::AccountLoaded, false}, {Ends::LoginUnderWay, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ends));
    Session.accountLoaded.store(false);
    Session.loginAttempt = false;
    ScriptedWizard wizard(c.ends);
    createWindows();
    Role<RegistrationWizard>::Set(&wizard);
    InitializeApplication();
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_EQ(TntForm1->timerItem(0)->Enabled(), c.loginDialog);
    AppFixture::TearDown();  // the windows of this start go; the next case makes its own
  }
  Session.accountLoaded.store(false);
  Session.loginAttempt = false;
}
