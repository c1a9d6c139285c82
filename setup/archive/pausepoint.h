#pragma once
// Where the setup's tests stop a run to kill it at a chosen moment: with TOLBRIN_SETUP_PAUSE
// naming the point, the process stops itself there (SIGSTOP) and the test, seeing it stopped,
// kills it. Without the variable nothing happens. The uninstaller has its points too.
#include <QString>

void PausePoint(const char* name);
