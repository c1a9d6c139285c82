#pragma once
// The windows the main menu opens that belong to features of their own: one role for each
// window, so that every feature fills only its own (the installers run in name order, and a
// role holding several windows would keep only the last filler's part). Until a feature is
// built the defaults open nothing, and the upgrade check answers that it did not start.

// TTntForm13, made when it does not exist: save button enabled, the three password edits
// empty, shown in front.
class ProfileEditorWindow {
 public:
  virtual ~ProfileEditorWindow() = default;
  virtual void ShowProfileEditor() {}
};

// TTntForm19, made when it does not exist, shown in front and filled from the account.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  virtual void ShowSettings() {}
};

// TTntForm34 with the version and build texts.
class AboutWindow {
 public:
  virtual ~AboutWindow() = default;
  virtual void ShowAbout() {}
};

// TTntForm36.
class DeviceWizardMenuItem {
 public:
  virtual ~DeviceWizardMenuItem() = default;
  virtual void ShowDeviceWizard() {}
};

// Starts the download of the upgrade description; the feature enables `N46` again when it
// is done. False when no download started.
class UpgradeCheck {
 public:
  virtual ~UpgradeCheck() = default;
  virtual bool StartUpgradeCheck() { return false; }
};
