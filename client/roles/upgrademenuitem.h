#pragma once
// The main menu's online-upgrade item (N46), as the upgrade reaches it (Role<UpgradeMenuItem>):
// the item is off while a check runs and the upgrade turns it on again once the check has
// ended; the login reply that refuses an outdated client offers the upgrade through the
// item's own command, which runs only while the item is on. The defaults do nothing until the
// main window's feature is installed.
class UpgradeMenuItem {
 public:
  virtual ~UpgradeMenuItem() = default;
  virtual void EnableUpgradeItem() {}
  // N46Click, when N46 is enabled.
  virtual void ClickUpgradeItem() {}
};
