/*
 * Links each service role to what carries it out: the settings dialog, the about box, the upgrade
 * check on the service window Form2, and the menu's upgrade command.
 */
#include "client/service/serviceroles.h"

#include "client/roles/upgrademenuitem.h"
#include "client/seam/role.h"
#include "client/service/aboutwindow.h"
#include "client/service/servicewindow.h"
#include "client/service/settingswindow.h"

void ServiceSettingsWindow::ShowSettings() {
  TTntForm19* dialog = SettingsDialog();
  dialog->show();
  dialog->raise();
  dialog->showNormal();
  dialog->activateWindow();
  // Fill runs on every call, after the dialog has been brought to the front.
  dialog->Fill();
}

void ServiceAboutWindow::ShowAbout() {
  ShowAboutBox();
}

bool ServiceUpgradeCheck::StartUpgradeCheck() {
  // With no service window, no check starts and false is returned.
  return Form2 && Form2->StartUpgradeCheck();
}

void ServiceUpgrade::Offer() {
  Role<UpgradeMenuItem>::Get().ClickUpgradeItem();
}
