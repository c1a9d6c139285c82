#include "client/service/serviceroles.h"

#include <QAction>

#include "client/mainwindow/mainwindow.h"
#include "client/service/aboutwindow.h"
#include "client/service/servicewindow.h"
#include "client/service/settingswindow.h"

void ServiceSettingsWindow::ShowSettings() {
  TTntForm19* dialog = SettingsDialog();
  dialog->show();
  dialog->raise();
  dialog->showNormal();
  dialog->activateWindow();
  dialog->Fill();
}

void ServiceAboutWindow::ShowAbout() {
  ShowAboutBox();
}

bool ServiceUpgradeCheck::StartUpgradeCheck() {
  return Form2 && Form2->StartUpgradeCheck();
}

void ServiceUpgrade::Offer() {
  if (TntForm1 && TntForm1->N46 && TntForm1->N46->isEnabled()) TntForm1->N46Click();
}
