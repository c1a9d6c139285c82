#include "setup/kit/installkit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "client/store/databaseschema.h"
#include "client/store/productkey.h"
#include "client/store/websites.h"
#include "platform/db/dberror.h"
#include "platform/db/session.h"
#include "platform/win/autostart.h"
#include "platform/win/fileregistry.h"
#include "platform/win/ownerfiles.h"
#include "platform/win/registry.h"
#include "setup/archive/archiveerrors.h"
#include "setup/archive/pausepoint.h"
#include "setup/archive/safename.h"
#include "setup/archive/workfolder.h"
#include "setup/archive/ysflcompress.h"
#include "setup/kit/desktopentries.h"
#include "setup/kit/installlog.h"

namespace installkit {

const QString kRunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Tolbi");
// The programs the entries start, by their place in the install folder.
const char* const kNamedPrograms[] = {"tolbi", "load", "Uninstall/uninstall"};

// A failure of the installation with the text shown to the user.
struct InstallFailure {
  QString text;
};

// The folder the work folder goes into: beside the install folder, or inside it when that is a
// file system of its own (a mount point), as the files can only be renamed within one.
QString WorkParent(const QString& destDir) {
  const QString parent = QFileInfo(destDir).absolutePath();
  struct stat dest {};
  struct stat above {};
  if (::lstat(QFile::encodeName(destDir).constData(), &dest) == 0 && S_ISDIR(dest.st_mode) &&
      ::stat(QFile::encodeName(parent).constData(), &above) == 0 && dest.st_dev != above.st_dev)
    return destDir;
  return parent;
}

bool Rename(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A second name for `file` (a hard link), or else the file moved there.
bool Keep(const QString& file, const QString& as) {
  const QByteArray from = QFile::encodeName(file);
  const QByteArray to = QFile::encodeName(as);
  return ::link(from.constData(), to.constData()) == 0 || Rename(file, as);
}

std::optional<QByteArray> Contents(const QString& file) {
  QFile f(file);
  if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// The temporary files of the atomic writes (a dot, the target's name, a dot and six letters)
// in the folders the installation writes to outside its own: a run killed between making one
// and renaming it leaves it. One younger than this may still be a live writer's.
constexpr qint64 kTemporaryGraceSeconds = 60;

void RemoveTemporaryFiles() {
  QStringList folders = {win::AutostartEntries::directory(),
                         desktopentries::ProgramGroupFolder(QString::fromLatin1(SetupProgram::kProduct)),
                         desktopentries::DirectoryFolder(), desktopentries::MergedMenuFolder(),
                         desktopentries::DesktopFolder(),
                         QFileInfo(desktopentries::IconFile()).absolutePath()};
  if (const auto* files = dynamic_cast<win::FileRegistry*>(&win::registry()))
    for (const win::RegRoot root : {win::RegRoot::CurrentUser, win::RegRoot::LocalMachine})
      folders.append(QFileInfo(files->fileOf(root)).absolutePath());
  static const QRegularExpression temporary(QStringLiteral(
      "^\\.(varnel(-uninstall|-website)?\\.desktop|varnel\\.directory|varnel\\.menu|varnel\\.png|"
      "Tolbi\\.desktop|HKLM\\.reg|HKCU\\.reg)\\.[A-Za-z0-9]{6}$"));
  const QDateTime now = QDateTime::currentDateTime();
  folders.removeDuplicates();
  for (const QString& folder : folders) {
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
      if (!temporary.match(f.fileName()).hasMatch() || f.ownerId() != ::getuid()) continue;
      if (f.lastModified().secsTo(now) > kTemporaryGraceSeconds) QFile::remove(f.filePath());
    }
  }
}

}  // namespace installkit

InstallKit::InstallKit(SetupProgram& program, QString archive, qint32 offset)
    : program_(program), archive_(std::move(archive)), offset_(offset) {}

QString InstallKit::Uninstaller() const {
  return QDir(program_.DestDir).filePath(QStringLiteral("Uninstall/uninstall"));
}

QString InstallKit::WorkPrefix(const QString& destDir) {
  return QLatin1Char('.') + QFileInfo(QDir::cleanPath(destDir)).fileName() +
         QStringLiteral(".setup-");
}

void InstallKit::RecoverAbandoned(const QString& destDir) {
  const QString dest = QDir::cleanPath(destDir);
  // Beside the folder, and inside it for a folder that is (or was) a mount point.
  for (const QString& parent : {QFileInfo(dest).absolutePath(), dest})
    if (QDir::isAbsolutePath(dest) && dest != QLatin1String("/") && QDir(parent).exists())
      WorkFolder::RemoveAbandoned(parent, WorkPrefix(dest), InstallJournal::RollBack);
  installkit::RemoveTemporaryFiles();
}

bool InstallKit::Install(QString* error) {
  using namespace installkit;
  error->clear();
  made_.clear();
  madeFolders_.clear();
  program_.DestDir = QDir::cleanPath(program_.DestDir);
  const QString parent = QFileInfo(program_.DestDir).absolutePath();
  if (Lock && !Lock->TakeFolder(program_.DestDir, program_.CodePage(), error)) return false;
  RecoverAbandoned(program_.DestDir);
  bool undone = true;
  std::unique_ptr<WorkFolder> work;
  try {
    CheckEarlierInstallation();
    const QStringList relatives = CheckArchive();
    CheckNoLinks(relatives);
    MakeFolder(parent);
    const QString workParent = WorkParent(program_.DestDir);
    errno = 0;
    work = WorkFolder::Make(workParent, WorkPrefix(program_.DestDir));
    if (!work)
      throw InstallFailure{QStringLiteral("Cannot create a folder in %1").arg(workParent) +
                           SystemReason()};
    journal_ = std::make_unique<InstallJournal>(work->Path());
    if (!journal_->Open())
      throw InstallFailure{QStringLiteral("Cannot create the file %1/journal: %2")
                               .arg(work->Path(), journal_->Failure())};
    const QString files = work->Path() + QStringLiteral("/files");
    Stage(relatives, files);
    const QStringList tables = StageTables(files);
    PausePoint("staged");
    CheckCancel();
    // Again just before: a link put into the folder while the files were unpacked is not
    // written through either.
    CheckNoLinks(relatives);
    MoveIntoPlace(relatives + tables, files, work->Path() + QStringLiteral("/aside"));
    WriteRegistry();
    CreateLinks();
    // The earlier log is saved whole, and on disk, before the first byte of it changes.
    NoteRegistryFile(win::RegRoot::LocalMachine);
    Noted(journal_->Key(win::RegRoot::LocalMachine,
                        InstallLog::KeyOf(QString::fromLatin1(SetupProgram::kProduct))));
    errno = 0;
    if (!WriteLog())
      throw InstallFailure{QStringLiteral("Cannot write the install log") + SystemReason()};
    PausePoint("logged");
    Noted(journal_->Value(win::RegRoot::CurrentUser, QString::fromLatin1(ProductKey::kPath),
                          QStringLiteral("version")));
    errno = 0;
    if (!program_.WriteInstalledVersion())
      throw InstallFailure{QStringLiteral("Cannot record the installed version") + SystemReason()};
    if (!journal_->Commit())
      throw InstallFailure{QStringLiteral("Cannot finish the installation in %1: %2")
                               .arg(work->Path(), journal_->Failure())};
  } catch (const EYsflCompress& e) {
    *error = e.Message();
  } catch (const InstallFailure& f) {
    *error = f.text;
  }
  const bool ok = error->isEmpty();
  journal_.reset();
  // The files put aside come back before the work folder goes. What could not be undone (the
  // disk still full) stays noted in it, for the next run to take back.
  if (!ok && work) undone = InstallJournal::RollBack(work->Path());
  if (!undone) {
    work->Keep();
    *error += QStringLiteral(
        "; not every change could be taken back yet: the next run of the setup or of the "
        "uninstaller does it");
  }
  work.reset();
  if (ok) return true;
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) QDir().rmdir(*it);
  madeFolders_.clear();
  made_.clear();
  return false;
}

void InstallKit::Noted(bool written) const {
  if (!written)
    throw installkit::InstallFailure{
        QStringLiteral("Cannot write down the changes of the installation: %1")
            .arg(journal_->Failure())};
}

void InstallKit::CheckCancel() const {
  if (cancelled_) throw installkit::InstallFailure{QStringLiteral("The installation was cancelled")};
}

QStringList InstallKit::CheckArchive() {
  using namespace installkit;
  TYsflCompress archive;
  archive.SetCompressedFile(archive_);
  archive.SetOffset(offset_);
  archive.ReadInformation();
  QStringList relatives;
  QSet<QString> seen;
  for (int i = 0; i < archive.Headers().Count(); ++i) {
    const QString path = archive.Headers().Item(i).PathText();
    if (!IsSafeArchivePath(path))
      throw InstallFailure{
          CannotCreate(path, QStringLiteral(": the name leads out of the installation folder"))};
    QString relative = path;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    relative = QDir::cleanPath(relative);
    if (relative.startsWith(QLatin1String("./"))) relative = relative.mid(2);
    // The archive finds a file by its name without case: two such names would be one file.
    const QString key = relative.toCaseFolded();
    if (seen.contains(key))
      throw InstallFailure{QStringLiteral("The archive holds the file %1 twice").arg(path)};
    seen.insert(key);
    relatives.append(relative);
  }
  // The Run value, the menu and desktop entries and the log name these programs: an archive
  // without one of them is damaged, and its installation would leave entries that start
  // nothing.
  for (const char* program : kNamedPrograms)
    if (!relatives.contains(QLatin1String(program)))
      throw InstallFailure{
          QStringLiteral("The archive is damaged: it holds no %1").arg(QLatin1String(program))};
  return relatives;
}

void InstallKit::CheckNoLinks(const QStringList& relatives) const {
  using namespace installkit;
  QStringList written = relatives;
  // The tables' folder and its files are written too, even when none is in the archive.
  const QString database = QStringLiteral("database");
  written.append(database);
  for (const db::TableDef& t : DatabaseTables())
    written.append(database + QLatin1Char('/') +
                   QFileInfo(db::Session::TableFileIn(database, t.name)).fileName());
  const QDir dest(program_.DestDir);
  for (const QString& relative : written) {
    QString path;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
      path = path.isEmpty() ? part : path + QLatin1Char('/') + part;
      const QFileInfo info(dest.filePath(path));
      if (info.isSymLink())
        throw InstallFailure{
            QStringLiteral("A link stands at %1: the setup writes nothing through it")
                .arg(info.filePath())};
    }
  }
}

void InstallKit::CheckEarlierInstallation() const {
  const InstallLog earlier = InstallLog::Read(QString::fromLatin1(SetupProgram::kProduct));
  const QString location = QDir::cleanPath(earlier.installLocation);
  if (earlier.installLocation.isEmpty() || location == program_.DestDir) return;
  if (!QFileInfo::exists(QDir(location).filePath(QStringLiteral("Uninstall/uninstall")))) return;
  throw installkit::InstallFailure{
      QStringLiteral("%1 is installed in %2. Remove it there with its uninstaller first, or "
                     "install into that folder again.")
          .arg(QString::fromLatin1(SetupProgram::kProduct), location)};
}

void InstallKit::Stage(const QStringList& relatives, const QString& files) {
  TYsflCompress archive;
  archive.SetCompressedFile(archive_);
  archive.SetOffset(offset_);
  archive.ReadInformation();
  archive.Overwrite = TOverwriteType::owAlways;
  archive.ProcessMessages = [this] {
    if (ProcessMessages) ProcessMessages();
    CheckCancel();
  };
  const int count = static_cast<int>(relatives.size());
  for (int i = 0; i < count; ++i) {
    const QString& relative = relatives.at(i);
    if (OnProgress) OnProgress(relative, count > 1 ? i * 100 / (count - 1) : 100);
    const QString folder = QFileInfo(QDir(files).filePath(relative)).absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder))
      throw installkit::InstallFailure{CannotCreate(folder)};
    archive.ExtractDirectory = folder;
    archive.SetFilesToProcess({archive.Headers().Item(i).PathText()});
    archive.Extract();
    if (i == 0) PausePoint("extracting");
    CheckCancel();
  }
}

QStringList InstallKit::StageTables(const QString& files) {
  using namespace installkit;
  // The client stops when a table is missing: the missing ones are made, with the password
  // the settings keep; tables there already are the user's and stay as they are (never logged).
  const QString target = QDir(program_.DestDir).filePath(QStringLiteral("database"));
  const QString staged = QDir(files).filePath(QStringLiteral("database"));
  QStringList missing;
  for (const db::TableDef& t : DatabaseTables()) {
    const QString name = QFileInfo(db::Session::TableFileIn(target, t.name)).fileName();
    if (!QFileInfo::exists(QDir(target).filePath(name)) &&
        !QFileInfo::exists(QDir(staged).filePath(name)))
      missing.append(QStringLiteral("database/") + name);
  }
  if (missing.isEmpty()) return {};
  win::MakeOwnerFolder(staged);
  const QString password =
      ProductKey().databasePassword().value_or(QString::fromLatin1(kDefaultDatabasePassword));
  QString failure;
  db::SetErrorSink([&failure](const QString& text) { failure = text; });
  db::Session session;
  session.AddPassword(password);
  session.SetDatabaseFolder(staged);
  const bool made = CreateMissingTables(session);
  db::SetErrorSink({});
  if (!made) throw InstallFailure{QStringLiteral("Cannot create the tables: %1").arg(failure)};
  return missing;
}

void InstallKit::MakeFolder(const QString& folder) {
  // Every folder made is noted, deepest last, so that an undo removes exactly those.
  QStringList missing;
  for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f) && !QFileInfo(f).isSymLink();
       f = QFileInfo(f).absolutePath()) {
    missing.prepend(f);
    if (f == QLatin1String("/")) break;
  }
  // The tables' folder is the user's alone from the moment it exists: a folder others may enter
  // for a moment lets them open a table then and read it later.
  const QString tables = QDir(program_.DestDir).filePath(QStringLiteral("database"));
  for (const QString& f : missing) {
    if (journal_)
      Noted(journal_->Folder(f));
    else
      madeFolders_.append(f);
    errno = 0;
    const bool made = f == tables ? win::MakeOwnerFolder(f) : QDir().mkdir(f);
    if (!made) throw installkit::InstallFailure{CannotCreate(f)};
  }
  if (!QFileInfo(folder).isDir()) {
    errno = ENOTDIR;
    throw installkit::InstallFailure{CannotCreate(folder)};
  }
}

void InstallKit::MoveIntoPlace(const QStringList& relatives, const QString& files,
                               const QString& aside) {
  using namespace installkit;
  const QDir dest(program_.DestDir);
  qsizetype moved = 0;
  for (const QString& relative : relatives) {
    const QString from = QDir(files).filePath(relative);
    const QString target = dest.filePath(relative);
    MakeFolder(QFileInfo(target).absolutePath());
    QString kept;
    const QFileInfo existing(target);
    if (existing.isDir() && !existing.isSymLink()) {
      errno = EISDIR;
      throw InstallFailure{CannotCreate(target)};
    }
    if (existing.exists() || existing.isSymLink()) {
      // The file it replaces is kept by a second name, so that the new one takes its place
      // in one step: there is never a moment without the program.
      kept = QDir(aside).filePath(relative);
      errno = 0;
      if (!QDir().mkpath(QFileInfo(kept).absolutePath()))
        throw InstallFailure{CannotCreate(target)};
    }
    Noted(journal_->Move(from, target, kept));
    errno = 0;
    if ((!kept.isEmpty() && !Keep(target, kept)) || !Rename(from, target))
      throw InstallFailure{CannotCreate(target)};
    if (!relative.startsWith(QLatin1String("database/"))) made_.append(target);
    if (++moved == relatives.size() / 2) PausePoint("moving");
  }
}

void InstallKit::NoteRegistryFile(win::RegRoot root) {
  // A registry file this run makes goes again with its folders when the run is undone; one
  // that was there keeps its values, which the notes of the keys and values take back.
  const auto* files = dynamic_cast<win::FileRegistry*>(&win::registry());
  if (!files) return;
  const QString file = files->fileOf(root);
  if (QFileInfo::exists(file)) return;
  MakeFolder(QFileInfo(file).absolutePath());
  Noted(journal_->Entry(file + QStringLiteral(".lock")));
  Noted(journal_->Entry(file));
}

void InstallKit::WriteRegistry() {
  using namespace installkit;
  // The Run value is a file in the autostart folder: a folder made for it goes with an undo.
  MakeFolder(win::AutostartEntries::directory());
  NoteRegistryFile(win::RegRoot::CurrentUser);
  Noted(journal_->Value(win::RegRoot::CurrentUser, kRunKey, kRunValue));
  errno = 0;
  if (!program_.IFload_exeBeforeInstall())
    throw InstallFailure{QStringLiteral("Cannot write the Run value") + SystemReason()};
  Noted(journal_->Value(win::RegRoot::CurrentUser, QString::fromLatin1(ProductKey::kPath),
                        QStringLiteral("path")));
  errno = 0;
  if (!program_.IFriched20_dllBeforeInstall())
    throw InstallFailure{QStringLiteral("Cannot record the install path") + SystemReason()};
}

void InstallKit::Write(const QString& file, const QByteArray& bytes, bool executable) {
  if (QFileInfo(file).isSymLink())
    throw installkit::InstallFailure{
        CannotCreate(file, QStringLiteral(": a link stands there"))};
  MakeFolder(QFileInfo(file).absolutePath());
  Noted(journal_->Entry(file));
  errno = 0;
  if (!desktopentries::WriteEntry(file, bytes, executable))
    throw installkit::InstallFailure{QStringLiteral("Cannot create the link %1").arg(file) +
                                     SystemReason()};
  made_.append(file);
}

void InstallKit::CreateLinks() {
  using namespace desktopentries;
  const QString product = QString::fromLatin1(SetupProgram::kProduct);
  const QDir dest(program_.DestDir);
  const QString load = dest.filePath(QStringLiteral("load"));
  const QString site = QString::fromLatin1(ProductPage("/"));
  const SetupLinkNames& n = program_.Links;
  // The icon is the program's own picture, put into the user's icon theme.
  QString icon;
  if (const auto picture = installkit::Contents(dest.filePath(QLatin1String(kIconPicture)))) {
    Write(IconFile(), *picture, false);
    icon = QString::fromLatin1(kIconName);
  }
  auto entry = [&](const QString& name, const QStringList& command) {
    return ApplicationText(DisplayName(name), command, icon, product).toUtf8();
  };
  // The web site opens in the user's browser: menus list applications, not links.
  const QStringList openSite = {QStringLiteral("xdg-open"), site};
  // The program group is a submenu of its own; the start-menu link is its entry, as the
  // menu shows each entry once.
  const QDir group(ProgramGroupFolder(ProgramGroup));
  const QStringList files = {QStringLiteral("varnel.desktop"),
                             QStringLiteral("varnel-uninstall.desktop"),
                             QStringLiteral("varnel-website.desktop")};
  Write(group.filePath(files.at(0)), entry(n.InstallMainLink, {load}), true);
  Write(group.filePath(files.at(1)), entry(n.InstallMainLink1, {Uninstaller(), product}), true);
  Write(group.filePath(files.at(2)), entry(n.InstallMainLink2, openSite), true);
  const QString directory = QStringLiteral("varnel.directory");
  Write(QDir(DirectoryFolder()).filePath(directory),
        DirectoryText(ProgramGroup, icon, product).toUtf8(), false);
  QStringList ids;
  for (const QString& f : files) ids.append(EntryId(ProgramGroup, f));
  Write(QDir(MergedMenuFolder()).filePath(QStringLiteral("varnel.menu")),
        MenuText(ProgramGroup, directory, ids, product).toUtf8(), false);
  const QString desktop = DesktopFolder();
  Write(QDir(desktop).filePath(QStringLiteral("varnel.desktop")), entry(n.InstallShellLink, {load}),
        true);
  if (program_.DesktopWebLink)
    Write(QDir(desktop).filePath(QStringLiteral("varnel-website.desktop")),
          entry(n.InstallShellLink3, openSite), true);
}

bool InstallKit::WriteLog() const {
  const QString product = QString::fromLatin1(SetupProgram::kProduct);
  InstallLog log;
  // An earlier installation in this folder keeps what it brought in the log, so that the
  // uninstaller removes what any installed version brought.
  const InstallLog earlier = InstallLog::Read(product);
  if (QDir::cleanPath(earlier.installLocation) == program_.DestDir) log.files = earlier.files;
  for (const QString& f : made_)
    if (!log.files.contains(f)) log.files.append(f);
  log.registryValues.append({installkit::kRunKey, 2, {installkit::kRunValue}});
  log.displayVersion = program_.Version();
  log.installLocation = program_.DestDir;
  log.uninstaller = Uninstaller();
  return log.Write(product);
}
