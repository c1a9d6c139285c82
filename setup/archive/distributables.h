#pragma once
// Building the setup from a program folder: "setup.1" (the setup program and its pre-setup
// files), "files.1" (every file of the program folder, under its path relative to the
// folder), and the loader copied as "setup", with both archives and a SELFEXTRACTING
// trailer appended (or only a NOTSELFEXTRACT trailer, the archives then lying beside it).
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "setup/archive/ysflcompress.h"

// A failure of the build, with the text the user sees.
class EInstallBuild : public std::runtime_error {
 public:
  explicit EInstallBuild(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct DistributableOptions {
  QString folder;       // where setup, setup.1 and files.1 go
  QString program;      // the setup program
  QString loader;       // the loader program
  QString stage;        // the program folder to install
  QStringList exclude;  // paths relative to the stage (files or folders) left out
  QStringList preSetupFiles;
  bool selfExtracting = true;
  bool useLoadingProgram = true;
  TCompressionLevel level = TCompressionLevel::colMax;
  // The strip program: when set, every program and library (the loader, the setup program
  // and the stage's) is packed without its debugging information and symbol tables.
  QString strip;
};

// The paths of a program folder that are the build's inputs and not the program's.
QStringList BuildInputs();

// The files that a client run from a program folder writes at its top; never packed.
QStringList ClientState();

// The files of `stage` to pack, relative to it, sorted; links and the excluded paths are
// left out.
QStringList StageFiles(const QString& stage, const QStringList& exclude);

// Writes folder/setup.1 from the setup program and the pre-setup files.
void CreateSetup1File(const DistributableOptions& options);
// Appends a NOTSELFEXTRACT trailer to `loader`.
void AddHeaderToEndOfLoader(const QString& loader);
// The whole build; raises EInstallBuild or EYsflCompress.
void BuildDistributables(const DistributableOptions& options);
// A build moved onto disks: setup.1 and the loader (with a NOTSELFEXTRACT trailer) in
// `floppy`, and the build's files.1 split over files.1, files.2 ... there, `onNewDisk`
// giving the folder of each further disk. `options.folder` holds the build.
void MoveToFloppies(
    const DistributableOptions& options, const QString& floppy,
    const std::function<void(int disk, QString& folder)>& onNewDisk,
    const std::function<std::unique_ptr<QIODevice>(const QString&)>& createPartition = {});
