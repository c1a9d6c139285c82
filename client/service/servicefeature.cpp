// The service feature: the settings dialog, the about box and the online upgrade behind the
// main menu's items and the login reply; its two windows made on demand are freed once
// hidden, the settings dialog closes with the account, and the upgrade's progress window too.
#include "client/seam/features.h"
#include "client/seam/ondemandwindows.h"
#include "client/seam/resetwork.h"
#include "client/service/aboutwindow.h"
#include "client/service/serviceroles.h"
#include "client/service/settingswindow.h"
#include "client/service/setuplauncher.h"
#include "client/service/upgradewindow.h"

namespace servicefeature_cpp {

ServiceSettingsWindow settings;
ServiceAboutWindow about;
ServiceUpgradeCheck check;
ServiceUpgrade upgrade;

const FeatureInstaller kService("service", [](FeatureHost& host) {
  host.SetRole<SettingsWindow>(&settings);
  host.SetRole<AboutWindow>(&about);
  host.SetRole<UpgradeCheck>(&check);
  host.SetRole<Upgrade>(&upgrade);
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm19);
    OnDemandForms().Add(&TntForm28);
    OnDemandForms().Add(&TntForm34);
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm19) TntForm19->close();
    });
    return true;
  }();
  (void)added;
  host.AddReset([] {
    delete TntForm19.data();
    delete TntForm28.data();
    delete TntForm34.data();
    SetSetupLauncher(nullptr);
  });
});

}  // namespace servicefeature_cpp
