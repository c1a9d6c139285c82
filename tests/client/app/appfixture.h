#pragma once
// A program folder of its own with empty tables, a registry in memory, and the start-up
// windows that the initialisation works on; the windows are freed after each test.
#include <gtest/gtest.h>

#include <QDir>

#include "client/callwindow/callwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/role.h"
#include "client/session/loginwindow.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "platform/win/fakeregistry.h"
#include "support/tempdir.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir.file("prog"));
    QDir().mkpath(dir.file("prog/database"));
    TForm37 schema;
    ASSERT_TRUE(schema.CreateTables());
  }
  void TearDown() override {
    Role<RegistrationWizard>::Reset();
    delete TntForm1;
    delete TntForm11;
    delete TntForm25;
    delete Form37;
  }
  // The main window (its timer pool stopped: tests tick by hand), the login dialog, the call
  // window and the database module. A first start here has no registration wizard (its
  // modal loop would wait for a user); the wizard's own tests show it.
  void createWindows() {
    new TTntForm1;
    Role<RegistrationWizard>::Set(&noWizard);
    TntForm1->LMDTimerPool1->setMyEnabled(false);
    TntForm11 = new TTntForm11;
    TntForm25 = new TTntForm25;
    Form37 = new TForm37;
  }
  TestDir dir;
  win::ScopedFakeRegistry registry;
  RegistrationWizard noWizard;
};
