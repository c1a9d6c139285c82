// The server session as a feature: the session of the main window's run, made with its
// watchdog as the window's creation ends, its timer items, and its process-wide state.
#include "client/seam/features.h"
#include "client/seam/mainwindowparts.h"
#include "client/session/accountoptions.h"
#include "client/session/accountrequests.h"
#include "client/session/connection.h"
#include "client/session/pingwatchdog.h"
#include "client/session/serversession.h"
#include "client/session/session.h"

namespace {

const FeatureInstaller kSession("session", [](FeatureHost& host) {
  host.timers.Add(12, [](QObject*) {
    if (ServerSession* s = TheServerSession()) s->KeepAliveTick();
  });
  host.timers.Add(15, [](QObject*) {
    if (ServerSession* s = TheServerSession()) s->LoginTimeoutTick();
  });
  host.life.Add(LifeStep::PingWatchdog, [] {
    // The session goes with the main window, which receives what it and its watchdog post.
    if (QObject* window = MainWindowObject()) MakeServerSession(*window).StartWatchdog(nullptr);
  });
  host.AddReset([] {
    Session.Reset();
    CurrentOptions = AccountOptions();
    AccountRequests = PendingAccountRequests{};
    SetConnectionClock(nullptr);
  });
});

}  // namespace
