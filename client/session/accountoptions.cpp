#include "client/session/accountoptions.h"

#include "client/session/session.h"
#include "client/calls/udpregistration.h"

AccountOptions CurrentOptions;

namespace {
// 1 January 1980 as days since 30 December 1899.
constexpr double kStamp1980 = 29221.0;
}  // namespace

void ResetOptions() {
  CurrentOptions = AccountOptions();
  Registration.videoPort = 0;
  Session.sysMsgStamp = kStamp1980;
}

int ClampDeviceIndex(int index, int count) {
  if (index > count - 1) index = count - 1;
  if (index == -1 && count > 0) index = 0;
  return index;
}
