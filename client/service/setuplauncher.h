#pragma once
// Starts a downloaded and verified setup program on its own, detached from the client (which
// is closing). Tests put a recording launcher in place.
#include <QString>
#include <functional>

// Starts `program` in `folder`; false when it could not be started.
using SetupLauncher = std::function<bool(const QString& program, const QString& folder)>;

bool LaunchSetup(const QString& program, const QString& folder);
// Null returns to starting the program for real.
void SetSetupLauncher(SetupLauncher launcher);
