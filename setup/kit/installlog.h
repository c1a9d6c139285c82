#pragma once
// The install log the uninstaller works from, in the HKLM registry file under
// \Software\Microsoft\Windows\CurrentVersion\Uninstall\<product>:
//   DisplayName, UninstallString ("<uninstaller path>" <product>) and the other entry values;
//   Files, Files1 ... : "Entries" (a count, as text) and "File1" ... = full paths;
//   RegistryKeys\RegistryKey1 ... : "Key", "Root" (0-5; 2 HKCU, 4 HKLM) and an "Entries" key
//   whose value names are the values written there.
#include <QString>
#include <QStringList>

struct LoggedRegistryValues {
  QString key;
  int root = 2;
  QStringList names;
};

class InstallLog {
 public:
  static constexpr int kFilesPerKey = 1000;
  static QString KeyOf(const QString& product);
  static QString UninstallKeyRoot();
  // The entry's UninstallString: the quoted uninstaller path, a blank and the product.
  static QString UninstallString(const QString& uninstaller, const QString& product);

  QStringList files;
  QList<LoggedRegistryValues> registryValues;
  QString displayVersion;
  QString installLocation;
  QString uninstaller;

  // Writes the log of `product` (an earlier one of the same product is replaced).
  bool Write(const QString& product) const;
  // The files, version and location of the log of `product` (empty when there is none).
  static InstallLog Read(const QString& product);
};
