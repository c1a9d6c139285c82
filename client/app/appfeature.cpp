// The program's own state as a feature: the facts and flags set during start-up.
#include "client/seam/features.h"
#include "client/store/appstate.h"

namespace {

const FeatureInstaller kApp("app", [](FeatureHost& host) {
  host.AddReset([] {
    Win9xClassic = false;
    XpOrLater = true;
    Quitting.store(false);
    AudioInputPresent = false;
    VideoDevicePresent = false;
    VideoDevicePresenceCounted = false;
    OemCodePage = 1252;
    LoginAccount.Reset();
    LayeredWindowsAvailable = true;
  });
});

}  // namespace
