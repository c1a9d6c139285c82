// The main window as a feature: its docking state at its place in the start-up and the
// close, the queue of user-record requests that it sends, its once-a-second housekeeping, and
// what of it the windows below it reach through roles (the windows it frees on request, the
// upgrade's menu item).
#include <QAction>

#include "client/app/appstate.h"
#include "client/app/features.h"
#include "client/roles/callstatistics.h"
#include "client/roles/freeableforms.h"
#include "client/roles/upgrademenuitem.h"
#include "client/frames/serverframe.h"
#include "client/mainwindow/housekeeping.h"
#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/sessionreset.h"
#include "client/session/connection.h"
#include "client/session/session.h"

namespace mainwindowfeature_cpp {

HousekeepingSender& sender() {
  static HousekeepingSender send;
  return send;
}

class MainWindowFreeableForms : public FreeableForms {
 public:
  void RegisterFreeableForm(QWidget* window) override {
    if (TntForm1) TntForm1->RegisterFreeableForm(window);
  }
};

class MainMenuUpgradeItem : public UpgradeMenuItem {
 public:
  void EnableUpgradeItem() override {
    if (TntForm1 && TntForm1->N46) TntForm1->N46->setEnabled(true);
  }
  void ClickUpgradeItem() override {
    if (TntForm1 && TntForm1->N46 && TntForm1->N46->isEnabled()) TntForm1->N46Click();
  }
};

MainWindowFreeableForms freeableForms;
MainMenuUpgradeItem upgradeItem;

const FeatureInstaller kInstaller("mainwindow", [](FeatureHost& host) {
  host.life.Add(LifeStep::DockState, [] {
    if (TntForm1) TntForm1->InitDockState();
  });
  host.life.Add(LifeStep::CloseMediaResources, [] {
    if (TntForm1) TntForm1->Docking.FreeDockState();
  });
  host.life.Add(LifeStep::Skin, [] {
    if (TntForm1) TntForm1->Skins.LoadAtStart(XpOrLater, Win9xClassic);
  });
  host.life.Add(LifeStep::CloseSessionReset, [] { ResetSession(); });
  host.life.Add(LifeStep::UnloadSkin, [] {
    if (TntForm1) TntForm1->Skins.Unload();
  });
  host.SetRole<UserRecordRequests>(&UserRecordRequestQueue());
  host.SetRole<FreeableForms>(&freeableForms);
  host.SetRole<UpgradeMenuItem>(&upgradeItem);
  host.AddReset([] { UserRecordRequestQueue().Clear(); });
});

}  // namespace mainwindowfeature_cpp

void SetHousekeepingSender(HousekeepingSender send) {
  mainwindowfeature_cpp::sender() = std::move(send);
}

void TTntForm1::RxTimerEvent8Timer(QObject*) {
  OnDemandForms().FreeHiddenForms();
  Role<CallStatistics>::Get().ShowLastSecond();
  if (Session.state.load() != SessionLoggedIn) return;  // the queue keeps its numbers
  const HousekeepingSender& custom = mainwindowfeature_cpp::sender();
  UserRecordRequestQueue().SendNext([&custom](const QByteArray& body) {
    return custom ? custom(FrameUserInfo, body) : SendFrame(FrameUserInfo, body);
  });
}
