#pragma once
// Whether an installation is waiting for a reboot: the setup's unfinished-installation marker
// is set and the system has file operations pending for the next start.
bool IsInstallUnfinished();

// The refusal shown then: text and caption by the OEM code page.
struct InstallRefusal {
  const char* text;
  const char* caption;
};
InstallRefusal InstallUnfinishedText(int oemCodePage);
