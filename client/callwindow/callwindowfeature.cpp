// The call window as a feature: the full-screen switch behind the application's keys and the
// call window's menus, and the full-screen window emptied at a reset.
#include "client/app/features.h"
#include "client/callwindow/fullscreenswitch.h"
#include "client/callwindow/fullscreenwindow.h"

namespace callwindowfeature_cpp {

const FeatureInstaller kCallWindow("callwindow", [](FeatureHost& host) {
  host.SetRole<FullScreenVideo>(&TheFullScreenSwitch());
  host.AddReset([] {
    TheFullScreenSwitch().LeaveFullScreen();
    TheFullScreenSwitch().SetResizers(nullptr, nullptr);
  });
});

}  // namespace callwindowfeature_cpp
