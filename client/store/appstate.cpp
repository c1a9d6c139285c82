#include "client/store/appstate.h"

#include "client/seam/features.h"

bool Win9xClassic = false;
bool XpOrLater = true;
std::atomic<bool> Quitting{false};
bool AudioInputPresent = false;
bool VideoDevicePresent = false;
bool VideoDevicePresenceCounted = false;
int OemCodePage = 1252;
AccountRecord LoginAccount;
bool LayeredWindowsAvailable = true;

namespace {

// The facts and flags set during start-up go back to those of a fresh start with the client
// state. The reset lives beside the flags, so that every program that links them resets them:
// a test program that runs several cases in one process starts each with Quitting off.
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
