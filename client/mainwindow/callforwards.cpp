// The main window's handlers of the call set-up: the logic is the call feature's.
#include "client/calls/callsetup.h"
#include "client/mainwindow/mainwindow.h"

void TTntForm1::Timer1Timer() {
  CallSetupTimedOut();
}
