// The call window as a feature: the full-screen switch behind the application's keys and the
// call window's menus, the call window's and the wizard's side of the call audio and the
// device check, the device wizard among the windows made on demand and closed with the
// account, and the full-screen window emptied at a reset.
#include "client/callwindow/callwindow.h"
#include "client/callwindow/callwindowroles.h"
#include "client/callwindow/devicewizard.h"
#include "client/callwindow/fullscreenswitch.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/seam/features.h"
#include "client/seam/ondemandwindows.h"
#include "client/seam/resetwork.h"
#include "client/session/accountoptions.h"
#include "client/video/videostate.h"

#include <QAction>

namespace callwindowfeature_cpp {

CallWindowAudio audio;
CallWindowShowing showing;
CallWindowMessageButton messageButton;
CallWindowDeviceWizard wizard;
CallWindowMenuWindows menuWindows;

const FeatureInstaller kCallWindow("callwindow", [](FeatureHost& host) {
  host.SetRole<FullScreenVideo>(&TheFullScreenSwitch());
  host.SetRole<CallAudioWindow>(&audio);
  host.SetRole<CallWindowDisplay>(&showing);
  host.SetRole<CallMessageButton>(&messageButton);
  host.SetRole<DeviceWizard>(&wizard);
  host.SetRole<DeviceWizardMenuItem>(&menuWindows);
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm36);
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm36) TntForm36->close();
    });
    // The next account starts sending voice and video, at the size it starts with.
    AddOptionsResetWork([] {
      if (!TntForm25) return;
      TntForm25->ElCheckBox1->setChecked(true);
      TntForm25->ElCheckBox2->setChecked(true);
      if (QAction* item = TntForm25->SizeItem(Video.senderMode)) item->setChecked(true);
    });
    return true;
  }();
  (void)added;
  host.AddReset([] {
    TheFullScreenSwitch().LeaveFullScreen();
    TheFullScreenSwitch().SetResizers(nullptr, nullptr);
    delete TntForm36.data();
  });
});

}  // namespace callwindowfeature_cpp
