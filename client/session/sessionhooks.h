#pragma once
// What the server session asks of features that arrive later (contact lists, calls, media
// devices, the search window, the registration wizard, the message centre). Each does
// nothing, or answers "none", until its feature fills it in.
namespace sessionhooks {

void ClearCallSetupFlag();                // no call is being set up any more
void CheckMediaDevices(bool showWizard);  // re-counts the devices, reports a change
int VideoDeviceCount();                   // capture devices, without filling the wizard
int AudioInputDeviceCount();
void MarkAllContactsOffline();  // every contact button offline, groups sorted again
void ClearSearchRows();         // the rows of the last search
void CloseSearchWindow();
void EnableWizardButtons();  // the registration wizard's buttons after an attempt
bool WizardVisible();
// The double click of the tray icon: the system-message centre or the first unread message;
// false when nothing is pending.
bool ShowPendingMessages();
void ShowMainWindow();

}  // namespace sessionhooks
