#include "client/store/appstate.h"

bool Win9xClassic = false;
bool XpOrLater = true;
std::atomic<bool> Quitting{false};
bool AudioInputPresent = false;
bool VideoDevicePresent = false;
bool VideoDevicePresenceCounted = false;
int OemCodePage = 1252;
AccountRecord LoginAccount;
bool LayeredWindowsAvailable = true;
