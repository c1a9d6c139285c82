#pragma once
// The installation itself, once the checks let it go on: every file of the main archive into
// the install folder (each under its folder in the archive), the Run value and the install
// path through the hooks, the client's six tables, the links, the install log, and last the
// installed version.
#include <QString>
#include <QStringList>
#include <functional>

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

  // False with `error` set when the installation failed; what was made is logged either way.
  bool Install(QString* error);

  // Every file and entry made, as the log lists them.
  const QStringList& Made() const { return made_; }
  QString Uninstaller() const;

 private:
  void InstallFiles();
  void CreateTables();
  void CreateLinks();
  bool WriteLog() const;

  SetupProgram& program_;
  QString archive_;
  qint32 offset_;
  QStringList made_;
  bool runValueWritten_ = false;
};
