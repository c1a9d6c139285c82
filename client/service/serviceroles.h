#pragma once
// What the service feature gives the main menu and the login reply: the settings dialog, the
// about box and the online upgrade.
#include "client/roles/menuwindows.h"
#include "client/roles/upgrade.h"

class ServiceSettingsWindow final : public SettingsWindow {
 public:
  void ShowSettings() override;
};

class ServiceAboutWindow final : public AboutWindow {
 public:
  void ShowAbout() override;
};

class ServiceUpgradeCheck final : public UpgradeCheck {
 public:
  bool StartUpgradeCheck() override;
};

// The login reply that refuses an outdated client runs the menu's upgrade command, unless a
// check is under way already (the command is disabled then).
class ServiceUpgrade final : public Upgrade {
 public:
  void Offer() override;
};
