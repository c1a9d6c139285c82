/*
 * Gives the session's hooks their present answers: nothing, none or false, except the video count,
 * which comes from the lifecycle hooks, and showing the main window.
 */
#include "client/session/sessionhooks.h"

#include "client/app/lifecyclehooks.h"
#include "client/session/loginwindow.h"
#include "client/mainwindow/mainwindow.h"

namespace sessionhooks {

void ClearCallSetupFlag() {}
void CheckMediaDevices(bool) {}
int VideoDeviceCount() {
  return lifecycle::CountCaptureDevices();
}
int AudioInputDeviceCount() {
  return 0;
}
void MarkAllContactsOffline() {}
void ClearSearchRows() {}
void CloseSearchWindow() {}
void EnableWizardButtons() {}
bool WizardVisible() {
  return false;
}
bool ShowPendingMessages() {
  return false;
}
void ShowMainWindow() {
  if (!TntForm1) return;
  // The main window stays as it is while TntForm11 is visible; otherwise show then raise brings it
  // to the front.
  if (TntForm11 && TntForm11->isVisible()) return;
  TntForm1->show();
  TntForm1->raise();
}

}  // namespace sessionhooks
