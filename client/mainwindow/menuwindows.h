#pragma once
// The windows the main menu opens that belong to features of their own (Role<MenuWindows>):
// the own-profile editor, the settings window, the about box and the device wizard, and the
// online upgrade's check. Each feature fills its part when it is built; until then the
// defaults open nothing, and the upgrade check answers that it did not start.
class MenuWindows {
 public:
  virtual ~MenuWindows() = default;
  // TTntForm13, made when it does not exist: save button enabled, the three password edits
  // empty, shown in front.
  virtual void ShowProfileEditor() {}
  // TTntForm19, made when it does not exist, shown in front and filled from the account.
  virtual void ShowSettings() {}
  // TTntForm34 with the version and build texts.
  virtual void ShowAbout() {}
  // TTntForm36.
  virtual void ShowDeviceWizard() {}
  // Starts the download of the upgrade description; the feature enables `N46` again when
  // it is done. False when no download started.
  virtual bool StartUpgradeCheck() { return false; }
};
