// The initialisation routine against tables of our own in a temporary program folder.
#include "client/app/initialization.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>

#include "client/app/appstate.h"
#include "client/store/databasemodule.h"
#include "client/mainwindow/mainwindow.h"
#include "client/store/programfolder.h"
#include "client/store/settings.h"
#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/social/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/ui/debuglogwindow.h"
#include "platform/win/inifile.h"
#include "platform/win/fakeregistry.h"
#include "support/tempdir.h"

namespace {

class Initialization : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir.file("prog"));
    QDir().mkpath(dir.file("prog/database"));
    {
      TForm37 schema;
      ASSERT_TRUE(schema.CreateTables());
    }
    Quitting.store(false);
  }
  void TearDown() override {
    delete TntForm1;
    delete TntForm11;
    delete TntForm25;
    delete Form37;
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
  void createWindows() {
    new TTntForm1;
    TntForm1->LMDTimerPool1->setMyEnabled(false);
    TntForm11 = new TTntForm11;
    TntForm25 = new TTntForm25;
    Form37 = new TForm37;
  }
  TestDir dir;
  win::ScopedFakeRegistry registry;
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
