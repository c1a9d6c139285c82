#pragma once
// The uninstaller's work, step by step, driven by the install log that the setup wrote under
// HKLM\...\Uninstall\<product>. It removes only what lies in the install folder (the folder
// above its own "Uninstall" folder) or is a menu or desktop entry the setup of this product
// wrote; it never loads or runs a file the log names. Questions and messages go through
// win::messageBoxes().
#include <QString>
#include <QStringList>
#include <functional>

class Uninstaller {
 public:
  // `parameters`: the command line after the program; `self`: the uninstaller's own file.
  Uninstaller(const QStringList& parameters, const QString& self);

  // Empty when the uninstaller may run; otherwise why not (shown as an error). Run() sets it
  // too, when a setup is running and nothing was removed.
  const QString& Refusal() const { return refusal_; }
  const QString& ProductName() const { return product_; }
  const QString& LogKey() const { return logKey_; }
  const QString& InstallFolder() const { return installFolder_; }

  void AliasesStep();
  void ActiveXStep();
  // The logged files in the install folder, those elsewhere (the menu and desktop entries and
  // the icon), or both. The log's lists go only once both are done.
  void FilesStep(bool programFolder = true, bool elsewhere = true);
  // The files an upgrade left in the program folder.
  static constexpr const char* kUpgradeLeftovers[] = {"setup", "setup.sig", "upgrade.ini"};
  void UpgradeLeftoversStep();
  void IniStep();
  void BdeStep();
  void FolderStep();
  // False when an entry of the log could not be read.
  bool RegistryStep();
  // False when the log could not be deleted.
  bool DeleteLog();
  // Unlinks the uninstaller and then its folders; false when its file stays.
  bool DeleteSelf();
  // The program folder's files that are ours and could not be removed (the uninstaller's
  // own included): while one stays, the log and the entries stay too, so that the
  // uninstaller can be run again from the menu once they can go.
  const QStringList& Stuck() const { return stuck_; }
  // The whole run in its order, with the closing message.
  void Run();

  // The text of the closing message; `selfDeleted` false when files of the program folder
  // stayed (Stuck()) and the installation's record was kept.
  QString ClosingMessage(bool selfDeleted) const;
  // What could not be removed, for the closing message.
  const QStringList& Failures() const { return failures_; }
  const QStringList& FolderList() const { return folders_; }

  // Progress before entry i of n (0-100).
  static int ProgressPosition(int i, int n);
  std::function<void(int position)> OnProgress;
  // Called as each step starts (its index 0-5) and ends.
  std::function<void(int step, bool done)> OnStep;

  // Whether the file may be removed or edited by this uninstaller.
  bool MayRemove(const QString& path) const;

 private:
  // The shared-use decision for a logged file; true when the file is to go. `askWhenAbsent`
  // asks about a file without a count instead of removing it at once.
  bool SharedUseAllowsRemoval(const QString& path, bool askWhenAbsent);
  void RemoveFile(const QString& path);
  void RecordFolder(const QString& file);
  bool Confirm(const QString& path);

  QString product_;
  QString logKey_;
  QString self_;
  QString installFolder_;
  QString refusal_;
  QStringList folders_;
  QStringList failures_;
  QStringList stuck_;
};
