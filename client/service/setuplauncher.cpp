/*
 * Starts a setup program through the launcher SetSetupLauncher installed, or, when none is set,
 * detached by QProcess with no arguments.
 */
#include "client/service/setuplauncher.h"

#include <QProcess>

namespace setuplauncher_cpp {

SetupLauncher& Current() {
  static SetupLauncher launcher;
  return launcher;
}

}  // namespace setuplauncher_cpp

bool LaunchSetup(const QString& program, const QString& folder) {
  if (const SetupLauncher& l = setuplauncher_cpp::Current()) return l(program, folder);
  return QProcess::startDetached(program, {}, folder);
}

void SetSetupLauncher(SetupLauncher launcher) {
  setuplauncher_cpp::Current() = std::move(launcher);
}
