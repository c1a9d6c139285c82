#include "setup/kit/installkit.h"

#include <QDir>
#include <QFileInfo>

#include "client/store/databaseschema.h"
#include "client/store/productkey.h"
#include "client/store/websites.h"
#include "platform/db/dberror.h"
#include "platform/db/session.h"
#include "setup/archive/archiveerrors.h"
#include "setup/archive/safename.h"
#include "setup/archive/ysflcompress.h"
#include "setup/kit/desktopentries.h"
#include "setup/kit/installlog.h"

namespace installkit {

const QString kRunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// A failure of the installation with the text shown to the user.
struct InstallFailure {
  QString text;
};

}  // namespace installkit

InstallKit::InstallKit(SetupProgram& program, QString archive, qint32 offset)
    : program_(program), archive_(std::move(archive)), offset_(offset) {}

QString InstallKit::Uninstaller() const {
  return QDir(program_.DestDir).filePath(QStringLiteral("Uninstall/uninstall"));
}

bool InstallKit::Install(QString* error) {
  using namespace installkit;
  made_.clear();
  bool ok = true;
  try {
    if (!QDir().mkpath(program_.DestDir))
      throw InstallFailure{QStringLiteral("Cannot create the folder %1").arg(program_.DestDir)};
    InstallFiles();
    CreateTables();
    CreateLinks();
  } catch (const EYsflCompress& e) {
    *error = e.Message();
    ok = false;
  } catch (const InstallFailure& f) {
    *error = f.text;
    ok = false;
  }
  // Whatever was made is logged, so that the uninstaller can take it away again.
  if (!WriteLog() && ok) {
    *error = QStringLiteral("Cannot write the install log");
    ok = false;
  }
  if (ok && !program_.WriteInstalledVersion()) {
    *error = QStringLiteral("Cannot record the installed version");
    ok = false;
  }
  return ok;
}

void InstallKit::InstallFiles() {
  using namespace installkit;
  TYsflCompress archive;
  archive.SetCompressedFile(archive_);
  archive.SetOffset(offset_);
  archive.ReadInformation();
  archive.Overwrite = TOverwriteType::owAlways;
  archive.ProcessMessages = ProcessMessages;
  const int count = archive.Headers().Count();
  const QDir dest(program_.DestDir);
  for (int i = 0; i < count; ++i) {
    const QString path = archive.Headers().Item(i).PathText();
    if (!IsSafeArchivePath(path))
      throw InstallFailure{QStringLiteral("Cannot create the file %1").arg(path)};
    const QString name = ArchiveBaseName(path);
    const QString folder = QDir::cleanPath(dest.filePath(path.left(path.size() - name.size())));
    if (OnProgress) OnProgress(path, count > 1 ? i * 100 / (count - 1) : 100);
    if (name == QLatin1String("load") && folder == QDir::cleanPath(program_.DestDir)) {
      runValueWritten_ = program_.IFload_exeBeforeInstall();
      if (!runValueWritten_) throw InstallFailure{QStringLiteral("Cannot write the Run value")};
    }
    if (name == QLatin1String("tolbi") && folder == QDir::cleanPath(program_.DestDir) &&
        !program_.IFriched20_dllBeforeInstall())
      throw InstallFailure{QStringLiteral("Cannot record the install path")};
    // A sub-folder that an earlier installation or someone else turned into a link to
    // elsewhere does not take the file out of the install folder.
    QDir().mkpath(folder);
    if (folder != QDir::cleanPath(program_.DestDir) && !LiesInside(folder, program_.DestDir))
      throw InstallFailure{
          QStringLiteral("Cannot create the file %1").arg(QDir(folder).filePath(name))};
    archive.ExtractDirectory = folder;
    archive.SetFilesToProcess({path});
    archive.Extract();
    made_.append(QDir(folder).filePath(name));
  }
}

void InstallKit::CreateTables() {
  using namespace installkit;
  // The client stops when a table is missing: the six are made here, with the password the
  // settings keep, and tables there already are left as they are (and never logged).
  const QString password =
      ProductKey().databasePassword().value_or(QString::fromLatin1(kDefaultDatabasePassword));
  QString failure;
  db::SetErrorSink([&failure](const QString& text) { failure = text; });
  db::Session session;
  session.AddPassword(password);
  session.SetDatabaseFolder(QDir(program_.DestDir).filePath(QStringLiteral("database")));
  const bool made = CreateMissingTables(session);
  db::SetErrorSink({});
  if (!made) throw InstallFailure{QStringLiteral("Cannot create the tables: %1").arg(failure)};
}

void InstallKit::CreateLinks() {
  using namespace installkit;
  using namespace desktopentries;
  const QString product = QString::fromLatin1(SetupProgram::kProduct);
  const QString load = QDir(program_.DestDir).filePath(QStringLiteral("load"));
  const QString site = QString::fromLatin1(ProductPage("/"));
  const SetupLinkNames& n = program_.Links;
  const QDir group(ProgramGroupFolder(ProgramGroup));
  const QString desktop = DesktopFolder();
  struct Link {
    QString file;
    QString text;
    bool program;
  };
  // The start-menu link is the program group's entry: the menu shows each entry once.
  QList<Link> links = {
      {group.filePath(QStringLiteral("varnel.desktop")),
       ApplicationText(DisplayName(n.InstallMainLink), {load}, product), true},
      {group.filePath(QStringLiteral("varnel-uninstall.desktop")),
       ApplicationText(DisplayName(n.InstallMainLink1), {Uninstaller(), product}, product), true},
      {group.filePath(QStringLiteral("varnel-website.desktop")),
       LinkText(DisplayName(n.InstallMainLink2), site, product), false},
      {QDir(desktop).filePath(QStringLiteral("varnel.desktop")),
       ApplicationText(DisplayName(n.InstallShellLink), {load}, product), true},
  };
  if (program_.DesktopWebLink)
    links.append({QDir(desktop).filePath(QStringLiteral("varnel-website.desktop")),
                  LinkText(DisplayName(n.InstallShellLink3), site, product), false});
  for (const Link& l : links) {
    if (!WriteEntry(l.file, l.text, l.program))
      throw InstallFailure{QStringLiteral("Cannot create the link %1").arg(l.file)};
    made_.append(l.file);
  }
}

bool InstallKit::WriteLog() const {
  InstallLog log;
  log.files = made_;
  if (runValueWritten_)
    log.registryValues.append({installkit::kRunKey, 2, {QStringLiteral("Tolbi")}});
  log.displayVersion = program_.Version();
  log.installLocation = program_.DestDir;
  log.uninstaller = Uninstaller();
  return log.Write(QString::fromLatin1(SetupProgram::kProduct));
}
