/*
 * Builds the setup output from a program folder, optionally on stripped copies made in a temporary
 * folder. CreateSetup1File archives the setup program and its pre-setup files; BuildDistributables
 * then copies the loader (or the program) as "setup", archives the stage as files.1, and either
 * appends a plain trailer or appends both archives plus a trailer holding their byte ranges.
 * MoveToFloppies repeats the setup.1 and loader steps into a disk folder and splits the already
 * built files.1 across disks. WorkingFolder switches the process's current directory so archive
 * paths come out relative, and restores it on scope exit.
 */
#include "setup/archive/distributables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/selfextract.h"

namespace distributables {

// Makes `dir` the working folder while it lives, so that archive paths are relative.
class WorkingFolder {
 public:
  // The previous folder is saved before switching; the destructor restores it even when an
  // exception leaves the scope.
  explicit WorkingFolder(const QString& dir) : previous_(QDir::currentPath()) {
    if (!QDir::setCurrent(dir))
      throw EInstallBuild(QStringLiteral("Cannot open the folder %1").arg(dir));
  }
  ~WorkingFolder() { QDir::setCurrent(previous_); }

 private:
  QString previous_;
};

// Appends `from` to `to`; returns the offsets of its first and last byte.
std::pair<qint32, qint32> Append(QFile& to, const QString& from) {
  QFile in(from);
  const QString failed =
      QStringLiteral("Cannot create the self-extracting exe because %1 could not be loaded onto %2")
          .arg(from, to.fileName());
  // Seeking to the end makes the bytes follow whatever the file already holds.
  if (!in.open(QIODevice::ReadOnly) || !to.seek(to.size())) throw EInstallBuild(failed);
  const qint64 first = to.pos();
  const QByteArray bytes = in.readAll();
  // An empty source counts as a failure, and so does any end position beyond the 32-bit range,
  // because the offsets are returned as qint32.
  if (bytes.isEmpty() || to.write(bytes) != bytes.size() ||
      to.pos() > std::numeric_limits<qint32>::max())
    throw EInstallBuild(failed);
  // Both offsets are inclusive: appending 500 bytes to a 1000-byte file returns {1000, 1499}.
  return {static_cast<qint32>(first), static_cast<qint32>(to.pos() - 1)};
}

bool IsElf(const QString& file) {
  QFile f(file);
  // Only files starting with the four ELF magic bytes go through strip; anything else is copied
  // byte for byte.
  return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f" "ELF", 4);
}

// `from` copied to `to`, a program or library without what only a debugger needs.
void CopyStripped(const QString& strip, const QString& from, const QString& to) {
  // The target's folder is created first, since it may not exist yet when strip or QFile::copy
  // writes into it.
  QDir().mkpath(QFileInfo(to).absolutePath());
  if (!IsElf(from)) {
    if (!QFile::copy(from, to))
      throw EInstallBuild(QStringLiteral("Cannot copy %1 to %2").arg(from, to));
    return;
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(strip, {QStringLiteral("--strip-unneeded"), QStringLiteral("-o"), to, from});
  // Waits up to two minutes; a timeout, a crash or a nonzero exit code raises an error carrying
  // strip's merged output.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw EInstallBuild(QStringLiteral("Cannot strip %1: %2")
                            .arg(from, QString::fromLocal8Bit(p.readAll()).trimmed()));
  // Permissions come from the source so that stripped programs keep their execute bits.
  QFile(to).setPermissions(QFile(from).permissions());
}

}  // namespace distributables

QStringList BuildInputs() {
  return {QStringLiteral("language-source"), QStringLiteral("emoticons/README")};
}

QStringList ClientState() {
  // The stage is also where a built client runs from: its settings (last user, skin) and what an
  // upgrade check fetched (the description, the setup and its signature) are this machine's.
  return {QStringLiteral("private.ini"), QStringLiteral("upgrade.ini"), QStringLiteral("setup"),
          QStringLiteral("setup.sig")};
}

QStringList StageFiles(const QString& stage, const QStringList& exclude) {
  const QDir root(stage);
  QStringList files;
  QDirIterator it(stage, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = root.relativeFilePath(it.next());
    bool skip = false;
    // Matches the exact path or anything below a folder of that name: excluding "emoticons" drops
    // "emoticons/README" but keeps "emoticons2/a".
    for (const QString& e : exclude)
      if (rel == e || rel.startsWith(e + '/')) skip = true;
    if (!skip) files.append(rel);
  }
  // Sorting gives a fixed packing order whatever order the directory walk produced.
  files.sort();
  return files;
}

void CreateSetup1File(const DistributableOptions& o) {
  using namespace distributables;
  if (o.program.trimmed().isEmpty())
    throw EInstallBuild(QStringLiteral("Cannot create setup file. Executable is blank"));
  const QFileInfo program(o.program);
  if (!program.isFile())
    throw EInstallBuild(
        QStringLiteral("TInstall: Cannot find the executable file %1").arg(o.program));
  TYsflCompress archive;
  archive.SetCompressedFile(QDir(o.folder).absoluteFilePath(QStringLiteral("setup.1")));
  archive.CompressionLevel = o.level;
  // A full disk reported through this callback turns into an EInstallBuild carrying this message.
  archive.OnFullDisk = [] {
    throw EInstallBuild(QStringLiteral(
        "The disk that you have specified has been determined to be either too full or is corrupt "
        "while trying to copy the SETUP.1 archive file. You should probably clear all files off of "
        "the drive. Minimally, you should leave enough space on the drive for the SETUP.1 archive "
        "file."));
  };
  {
    // With the program's folder current, only its bare file name reaches the archive; the braces
    // restore the folder before the pre-setup loop starts.
    WorkingFolder here(program.absolutePath());
    archive.SetFilesToProcess({program.fileName()});
    archive.Add(TlzhCommand::lzcOverwrite);
  }
  for (const QString& file : o.preSetupFiles) {
    const QFileInfo info(file);
    // Each pre-setup file switches to its own folder, so each one is added under its file name
    // only.
    WorkingFolder here(info.absolutePath());
    archive.SetFilesToProcess({info.fileName()});
    archive.Add(TlzhCommand::lzcOnlyAdd);
  }
}

void AddHeaderToEndOfLoader(const QString& loader) {
  QFile f(loader);
  const QByteArray trailer = SelfExtractTrailer{}.Encode();
  if (!f.open(QIODevice::ReadWrite) || !f.seek(f.size()) || f.write(trailer) != trailer.size())
    throw EInstallBuild(
        QStringLiteral("Cannot add the self-extract info header to %1").arg(loader));
}

void BuildDistributables(const DistributableOptions& given) {
  using namespace distributables;
  // A working copy of the options is needed because stripping redirects the loader, program and
  // stage paths to the temporary copies.
  DistributableOptions o = given;
  // Stripped copies of the programs and the stage, packed in place of the build's own.
  QTemporaryDir stripped;
  if (!o.strip.isEmpty()) {
    if (!stripped.isValid())
      throw EInstallBuild(QStringLiteral("Cannot make a folder for the stripped programs"));
    const QDir to(stripped.path());
    CopyStripped(o.strip, o.loader, to.filePath(QStringLiteral("loader/") +
                                                QFileInfo(o.loader).fileName()));
    o.loader = to.filePath(QStringLiteral("loader/") + QFileInfo(o.loader).fileName());
    CopyStripped(o.strip, o.program, to.filePath(QStringLiteral("program/") +
                                                 QFileInfo(o.program).fileName()));
    o.program = to.filePath(QStringLiteral("program/") + QFileInfo(o.program).fileName());
    const QString stage = to.filePath(QStringLiteral("stage"));
    for (const QString& rel : StageFiles(o.stage, o.exclude))
      CopyStripped(o.strip, QDir(o.stage).filePath(rel), QDir(stage).filePath(rel));
    o.stage = stage;
  }
  if (o.selfExtracting && !o.useLoadingProgram)
    throw EInstallBuild(QStringLiteral(
        "Cannot build a stand alone executable if the UseLoadingProgram property of the TInstall "
        "is set to False"));
  if (!QDir().mkpath(o.folder))
    throw EInstallBuild(QStringLiteral("Cannot create the folder %1").arg(o.folder));
  const QDir folder(o.folder);
  const QString setup = folder.absoluteFilePath(QStringLiteral("setup"));
  // An old setup is removed first because QFile::copy does not overwrite an existing file.
  QFile::remove(setup);
  if (o.useLoadingProgram) {
    CreateSetup1File(o);
    if (!QFileInfo(o.loader).isFile())
      throw EInstallBuild(QStringLiteral("The loader program %1 was not found").arg(o.loader));
    if (!QFile::copy(o.loader, setup))
      throw EInstallBuild(
          QStringLiteral("Cannot copy the loading program from %1 to %2").arg(o.loader, setup));
  } else if (!QFile::copy(o.program, setup)) {
    throw EInstallBuild(QStringLiteral("Cannot copy the installation application from %1 to %2")
                            .arg(o.program, setup));
  }
  TYsflCompress files;
  files.SetCompressedFile(folder.absoluteFilePath(QStringLiteral("files.1")));
  files.CompressionLevel = o.level;
  {
    WorkingFolder here(o.stage);
    // With the stage current, "." makes every stored path relative to the stage.
    files.SetFilesToProcess(StageFiles(QStringLiteral("."), o.exclude));
    files.Add(TlzhCommand::lzcOverwrite);
  }
  if (!o.selfExtracting) {
    // In this case setup.1 and files.1 stay beside setup, which gets only the plain trailer.
    AddHeaderToEndOfLoader(setup);
    return;
  }
  QFile out(setup);
  if (!out.open(QIODevice::ReadWrite))
    throw EInstallBuild(QStringLiteral("Cannot add the self-extract info header to %1").arg(setup));
  SelfExtractTrailer t;
  t.SelfExtracting = true;
  // setup.1 is appended before files.1: with a 40000-byte loader and a 10000-byte setup.1, the
  // trailer records 40000 to 49999, and files.1 starts at 50000.
  std::tie(t.Setup1First, t.Setup1Last) =
      Append(out, folder.absoluteFilePath(QStringLiteral("setup.1")));
  std::tie(t.Files1First, t.Files1Last) = Append(out, files.CompressedFile());
  const QByteArray trailer = t.Encode();
  if (!out.seek(out.size()) || out.write(trailer) != trailer.size())
    throw EInstallBuild(QStringLiteral("Cannot add the self-extract info header to %1").arg(setup));
  // Execute bits are added so that the combined file can be run directly.
  out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                     QFileDevice::ExeOther);
}

void MoveToFloppies(
    const DistributableOptions& o, const QString& floppy,
    const std::function<void(int disk, QString& folder)>& onNewDisk,
    const std::function<std::unique_ptr<QIODevice>(const QString&)>& createPartition) {
  // The copy only changes the folder, so CreateSetup1File writes setup.1 onto the disk folder.
  DistributableOptions stub = o;
  stub.folder = floppy;
  if (!QDir().mkpath(floppy))
    throw EInstallBuild(QStringLiteral("Cannot create the folder %1").arg(floppy));
  CreateSetup1File(stub);
  const QString setup = QDir(floppy).absoluteFilePath(QStringLiteral("setup"));
  QFile::remove(setup);
  if (!QFile::copy(o.loader, setup))
    throw EInstallBuild(
        QStringLiteral("Cannot copy the loading program from %1 to %2").arg(o.loader, setup));
  AddHeaderToEndOfLoader(setup);
  TYsflCompress files;
  // files.1 is read from the build folder, not from the disk folder; CopyToDisk writes the pieces
  // onto the disks.
  files.SetCompressedFile(QDir(o.folder).absoluteFilePath(QStringLiteral("files.1")));
  files.OnNewDisk = onNewDisk;
  // The partition factory replaces the archive's own only when one is supplied.
  if (createPartition) files.CreatePartitionFile = createPartition;
  files.CopyToDisk(floppy, QStringLiteral("files.1"));
}
