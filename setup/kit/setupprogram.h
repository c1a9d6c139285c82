#pragma once
// What the setup does before it installs: old autostart links go, the client's defaults are
// written, an older version over a newer one needs a Yes, an installation waiting for a
// restart stops it, and a previous installation's folder is used again. Its two hooks write
// the Run value and the install path while the files are installed.
//
// The installed version is written only after a successful installation (WriteInstalledVersion,
// called by the installation), never by a read. Versions compare by their numbers.
#include <QString>

// The names of the links, as the Part's components call them ("Varnel.LNK").
struct SetupLinkNames {
  QString InstallMainLink = QStringLiteral("Varnel.LNK");
  QString InstallMainLink1 = QStringLiteral("Uninstall.LNK");
  QString InstallMainLink2 = QStringLiteral("Web Site.URL");
  QString InstallShellLink = QStringLiteral("Varnel.LNK");
  QString InstallShellLink2 = QStringLiteral("Varnel.LNK");
  QString InstallShellLink3 = QStringLiteral("Varnel Web Site.URL");
  QString QuickLaunchShellLink = QStringLiteral("Varnel.LNK");
};

class SetupProgram {
 public:
  static constexpr char kProduct[] = "Varnel";
  // The web-site link on the desktop is made only over versions before this one.
  static constexpr char kWebLinkBefore[] = "0.61";
  static const QString& LinkNamePrefix();

  // `version` is the version this setup installs.
  explicit SetupProgram(const QString& version);

  // The steps of the window's creation; false when the setup must end (CancelSetup).
  bool TntFormCreate();

  void EnsureWindowDefaults();
  void EnsureLastUser();
  QString EnsureLanguage();
  // The version recorded by an earlier installation, empty when none.
  QString ReadInstalledVersion() const;
  bool WriteInstalledVersion() const;
  QString ReadInstalledPath() const;
  bool WriteInstallPath() const;
  // Removes the autostart entries matching `pattern` (case aside) that are not Run values
  // of ours; returns how many went.
  static int DeleteStartupItems(const QString& pattern);
  static bool HasUnfinishedInstall();

  // Before "load" is installed: the Run value "Tolbi" names tolbi in the install folder.
  bool IFload_exeBeforeInstall() const;
  // Before the program file is installed: the install path.
  bool IFriched20_dllBeforeInstall() const { return WriteInstallPath(); }

  const QString& Version() const { return version_; }
  int CodePage() const { return codePage_; }
  // The install folder: $XDG_DATA_HOME/Varnel, or the folder of an earlier installation.
  QString DestDir;
  SetupLinkNames Links;
  bool DesktopWebLink = true;
  // The agreement shown in the licence page is the English one.
  bool EnglishAgreement = false;
  bool Cancelled = false;
  // Why the setup was called off (for the standard error), once TntFormCreate said false.
  QString Refusal;

  static QString DefaultDestDir();
  static QString ChineseAgreement();
  static QString EnglishAgreementText();

 private:
  QString version_;
  int codePage_ = 0;
};
