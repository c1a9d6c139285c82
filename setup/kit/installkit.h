#pragma once
// The installation itself, once the checks let it go on. It is all or nothing:
//  1. every header of the main archive is checked (safe relative names, none twice) and no
//     link may stand anywhere the installation would write inside the install folder;
//  2. the files are extracted, and missing tables made, into a work folder beside the
//     install folder (the same file system; inside it when it is a mount point of its own);
//  3. the files are moved into place, the ones they replace kept aside;
//  4. only then the Run value, the install path, the menu and desktop entries, the install
//     log (merged with an earlier one of the same folder) and the installed version.
// Every change outside the work folder is written down first (installjournal.h): a failure or
// a cancel at any point takes back what was done, so the machine is as it was, and the next
// run takes back what a killed run had done and removes its work folder.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "setup/kit/installjournal.h"
#include "setup/kit/setuplock.h"
#include "setup/kit/setupprogram.h"

class InstallKit {
 public:
  // The archive at `offset` in `archive` (a self-extracting setup, or files.1 with 0).
  InstallKit(SetupProgram& program, QString archive, qint32 offset);

  // The program group's name (the folder of its menu entries).
  QString ProgramGroup = QString::fromLatin1(SetupProgram::kProduct);
  // Called with the file at work and the run's percentage.
  std::function<void(const QString& file, int percent)> OnProgress;
  std::function<void()> ProcessMessages;
  // The run's locks, when it holds them: the install folder's is added before anything is
  // taken back or written there.
  SetupLock* Lock = nullptr;

  // False with `error` set when the installation failed or was cancelled; nothing is left of
  // it then.
  bool Install(QString* error);
  // Asks a running installation to stop and undo what it did (from ProcessMessages' work).
  void Cancel() { cancelled_ = true; }

  // Every file and entry this run made, as the log lists them.
  const QStringList& Made() const { return made_; }
  QString Uninstaller() const;
  // The prefix of the work folders beside `destDir`.
  static QString WorkPrefix(const QString& destDir);
  // Takes back what killed runs did to `destDir` and removes their work folders, and the
  // temporary files of their atomic writes of entries and registry files. The uninstaller
  // does it too before it removes anything.
  static void RecoverAbandoned(const QString& destDir);

 private:
  QStringList CheckArchive();
  void CheckNoLinks(const QStringList& relatives) const;
  void CheckEarlierInstallation() const;
  void Stage(const QStringList& relatives, const QString& files);
  QStringList StageTables(const QString& files);
  void MoveIntoPlace(const QStringList& relatives, const QString& files, const QString& aside);
  void MakeFolder(const QString& folder);
  void NoteRegistryFile(win::RegRoot root);
  void WriteRegistry();
  void CreateLinks();
  void Write(const QString& file, const QByteArray& bytes, bool executable);
  bool WriteLog() const;
  void CheckCancel() const;
  // Stops the run when a note of the journal could not be written.
  void Noted(bool written) const;

  SetupProgram& program_;
  QString archive_;
  qint32 offset_;
  bool cancelled_ = false;
  QStringList made_;
  // Folders made before the journal was there (the install folder's parent).
  QStringList madeFolders_;
  std::unique_ptr<InstallJournal> journal_;
};
