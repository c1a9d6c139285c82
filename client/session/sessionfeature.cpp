// The server session as a feature: its timer items, the watchdog's start with the main
// window, and its process-wide state.
#include "client/app/features.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/accountoptions.h"
#include "client/session/accountrequests.h"
#include "client/session/connection.h"
#include "client/session/pingwatchdog.h"
#include "client/session/serversession.h"
#include "client/session/session.h"

namespace {

const FeatureInstaller kSession("session", [](FeatureHost& host) {
  host.timers.Add(12, [](QObject*) {
    if (TntForm1) TntForm1->Server->KeepAliveTick();
  });
  host.timers.Add(15, [](QObject*) {
    if (TntForm1) TntForm1->Server->LoginTimeoutTick();
  });
  host.life.Add(LifeStep::PingWatchdog, [] {
    if (TntForm1) TntForm1->StartWatchdog();
  });
  host.AddReset([] {
    Session.Reset();
    CurrentOptions = AccountOptions();
    AccountRequests = PendingAccountRequests{};
    SetConnectionClock(nullptr);
  });
});

}  // namespace
