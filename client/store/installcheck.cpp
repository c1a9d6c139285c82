/*
 * Decides whether an installation is waiting for a reboot by reading the setup's marker and the
 * system's pending file operations, and picks the refusal text by OEM code page.
 */
#include "client/store/installcheck.h"

#include <QDir>
#include <QFileInfo>

#include "platform/win/osinfo.h"
#include "platform/win/registry.h"

bool IsInstallUnfinished() {
  const bool nt = win::OsInfo::current().platform == win::OsInfo::Win32NT;
  // On NT the marker is read under HKEY_CURRENT_USER, on other platforms under HKEY_LOCAL_MACHINE.
  const win::RegRoot root = nt ? win::RegRoot::CurrentUser : win::RegRoot::LocalMachine;
  win::Registry& reg = win::registry();
  bool marker = false;
  {
    win::RegKey key = reg.openKey(
        root, QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Runonce"), true);
    if (key.isOpen()) {
      const auto v = key.readString(QStringLiteral("QvpsefulUnfinished"));
      // An empty marker string counts as unset.
      marker = v.has_value() && !v->isEmpty();
    }
  }
  bool pending = false;
  if (nt) {
    win::RegKey key =
        reg.openKey(win::RegRoot::LocalMachine,
                    QStringLiteral("\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"), false);
    pending = key.isOpen() && key.valueExists(QStringLiteral("PendingFileRenameOperations"));
  } else {
    const QString windir = qEnvironmentVariable("windir");
    pending = !windir.isEmpty() && QFileInfo::exists(QDir(windir).filePath("wininit.ini"));
  }
  // Both conditions are required: a marker with nothing pending does not refuse.
  return marker && pending;
}

InstallRefusal InstallUnfinishedText(int oemCodePage) {
  // Code page 936 (Simplified Chinese) gets the Chinese text; every other page gets English.
  if (oemCodePage == 936) return {"有尚未完成的安装，请先重新启动电脑。", "信息"};
  return {"There is unfinished installation, please restart computer first.", "Warning"};
}
