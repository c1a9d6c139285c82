// The installation into a private user's folders: what it makes, and that a failure at any
// point leaves the user's folders, an earlier installation and its entries as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "client/store/productkey.h"
#include "platform/win/autostart.h"
#include "platform/win/fileregistry.h"
#include "platform/win/registry.h"
#include "setup/archive/ysflcompress.h"
#include "setup/kit/installkit.h"
#include "setup/kit/installlog.h"
#include "setup/kit/setupprogram.h"
#include "setup/kit/setuplock.h"
#include "setupsandbox.h"

namespace {

const QString kNewVersion = QStringLiteral("1.2");

// The output of a program of the installation (the payload's programs are scripts).
QString Started(const QStringList& command) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(command.first(), command.mid(1));
  if (!p.waitForFinished(30000)) return "did not finish";
  return QString::fromUtf8(p.readAll()).trimmed();
}

QStringList ExecOf(const QString& entry) {
  return SetupSandbox::ExecOf(entry);
}

// The registry files, where the installed version cannot be written once: the run's very last
// change fails, after the install log is written; the undo then writes the earlier one back.
class VersionRefused : public win::FileRegistry {
 public:
  bool writeValue(win::RegRoot root, const QString& path, const win::RegValue& value) override {
    if (value.name == QLatin1String("version") && !refused_) return !(refused_ = true);
    return FileRegistry::writeValue(root, path, value);
  }

 private:
  bool refused_ = false;
};

bool Install(const QString& files1, const QString& version = kNewVersion, QString* error = nullptr,
             const QString& dest = {}) {
  SetupProgram setup(version);
  if (!setup.TntFormCreate()) return false;
  if (!dest.isEmpty()) setup.DestDir = dest;
  InstallKit kit(setup, files1, 0);
  QString e;
  const bool ok = kit.Install(&e);
  if (error) *error = e;
  return ok;
}

TEST(SetupInstall, InstallsTheProgramFolderWithItsLinksLogAndVersion) {
  for (const bool previousWithBlanks : {false, true}) {
    SCOPED_TRACE(previousWithBlanks);
    SetupSandbox box;
    // The usual mask, which leaves a new folder readable to all unless it is made otherwise.
    const mode_t mask = ::umask(022);
    const QString files1 = box.MakeFiles1();
    const QString previous = box.dir.file("my \"best\" $apps/Varnel");
    if (previousWithBlanks) ProductKey().setInstallPath(previous);
    SetupProgram setup(kNewVersion);
    ASSERT_TRUE(setup.TntFormCreate());
    const QString dest = previousWithBlanks ? previous : box.DataHome("Varnel");
    EXPECT_EQ(setup.DestDir, dest);
    InstallKit kit(setup, files1, 0);
    QString error;
    const bool installedOk = kit.Install(&error);
    ::umask(mask);
    ASSERT_TRUE(installedOk) << error.toStdString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(dest + "/database").permissions() & others) << "the tables' folder";

    QFile installed(dest + "/language/English.ini");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), box.dir.read("stage-files.1/language/English.ini"));
    EXPECT_TRUE(QFileInfo(dest + "/tolbi").isExecutable());
    EXPECT_FALSE(QFileInfo(dest + "/system.ini").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(dest + "/database/user.dat"));
    EXPECT_EQ(ProductKey().installedVersion(), kNewVersion);
    EXPECT_EQ(ProductKey().installPath(), dest);
    // The Run value names tolbi whatever the folder's name holds, and so does its entry.
    const auto run = win::registry().readString(
        win::RegRoot::CurrentUser, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Tolbi");
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(win::AutostartEntries::splitCommand(*run), QStringList{dest + "/tolbi"});
    EXPECT_EQ(ExecOf(win::AutostartEntries::directory() + "/Tolbi.desktop"),
              QStringList{dest + "/tolbi"});

    const QString log = InstallLog::KeyOf("Varnel");
    EXPECT_EQ(win::registry().readString(win::RegRoot::LocalMachine, log, "UninstallString"),
              "\"" + dest + "/Uninstall/uninstall\" Varnel");
    const QStringList made = kit.Made();
    EXPECT_EQ(InstallLog::Read("Varnel").files, made);
    for (const QString& f : made) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_FALSE(made.contains(dest + "/database/user.dat"));  // the tables are the user's data
    EXPECT_EQ(win::registry().readString(win::RegRoot::LocalMachine,
                                         log + "\\RegistryKeys\\RegistryKey1", "Key"),
              "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

    // Every entry is valid, the autostart entry too, and a desktop's own parser starts the
    // program from it.
    const QString autostart = win::AutostartEntries::directory() + "/Tolbi.desktop";
    for (const QString& e : made.filter(".desktop") + QStringList{autostart}) {
      const auto complaints = SetupSandbox::Validate(e);
      ASSERT_TRUE(complaints.has_value()) << "desktop-file-validate is not installed";
      EXPECT_EQ(*complaints, QString()) << e.toStdString();
    }
    // gio is gone before the program it started has written: cat reads until both are.
    EXPECT_EQ(Started({"sh", "-c", "gio launch \"$1\" | cat", "sh", autostart}), "tolbi");
    const QString menu = box.DataHome("applications/Varnel/varnel.desktop");
    EXPECT_TRUE(made.contains(menu));
    EXPECT_EQ(ExecOf(menu), QStringList{dest + "/load"});
    EXPECT_EQ(Started(ExecOf(menu)), "load");
    EXPECT_EQ(ExecOf(box.DataHome("applications/Varnel/varnel-website.desktop")).first(),
              "xdg-open");

    // The group is a submenu: its directory file, and a merged menu that names each entry.
    const QString directory = box.DataHome("desktop-directories/varnel.directory");
    const QString merged = box.Home(".config/menus/applications-merged/varnel.menu");
    EXPECT_TRUE(made.contains(directory));
    EXPECT_TRUE(made.contains(merged));
    EXPECT_EQ(*SetupSandbox::Validate(directory), QString());
    QFile menuFile(merged);
    ASSERT_TRUE(menuFile.open(QIODevice::ReadOnly));
    // Each element's text under its path ("Menu/Menu/Name"), in order.
    QStringList elements;
    QStringList path;
    for (QXmlStreamReader xml(&menuFile); !xml.atEnd();) {
      xml.readNext();
      if (xml.isStartElement()) path.append(xml.name().toString());
      if (xml.isCharacters() && !xml.isWhitespace())
        elements.append(path.join('/') + "=" + xml.text().toString());
      if (xml.isEndElement()) path.removeLast();
      ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }
    QStringList wanted = {"Menu/Name=Applications", "Menu/Menu/Name=Varnel",
                          "Menu/Menu/Directory=varnel.directory"};
    for (const QString& f : QDir(box.DataHome("applications/Varnel")).entryList(QDir::Files))
      wanted.append("Menu/Menu/Include/Filename=Varnel-" + f);
    elements.sort();
    wanted.sort();
    EXPECT_EQ(elements, wanted);
    // Every application entry shows the program's picture, from the user's icon theme.
    const QString icon = box.DataHome("icons/hicolor/48x48/apps/varnel.png");
    EXPECT_EQ(box.dir.read(QDir(box.dir.path()).relativeFilePath(icon)),
              box.dir.read("stage-files.1/varnel.png"));
    for (const QString& e : made.filter(".desktop"))
      EXPECT_TRUE(box.dir.read(QDir(box.dir.path()).relativeFilePath(e)).contains("\nIcon=varnel\n"))
          << e.toStdString();
    // The menu shows each entry once, in the submenu: no desktop's menu of a main category
    // takes it as well.
    const QStringList mainCategories = {"AudioVideo", "Audio", "Video",    "Development",
                                        "Education",  "Game",  "Graphics", "Network",
                                        "Office",     "Science", "Settings", "System", "Utility"};
    for (const QString& e : made.filter(QRegularExpression("/applications/.*\\.desktop$"))) {
      const QByteArray text = box.dir.read(QDir(box.dir.path()).relativeFilePath(e));
      const QString line = QString::fromUtf8(text).section("\nCategories=", 1).section('\n', 0, 0);
      for (const QString& c : line.split(';', Qt::SkipEmptyParts))
        EXPECT_FALSE(mainCategories.contains(c)) << e.toStdString() << ": " << c.toStdString();
    }
  }
}

// Each way an installation can fail, over an earlier installation of the same folder: the
// home and the folder are as before, the earlier program still starts from its entries,
// and no work folder is left.
TEST(SetupInstall, AFailureAtAnyPointLeavesTheMachineAsItWas) {
  enum class Fault { Stream, DotDot, Link, Twice, EntryLink, Version };
  struct Case {
    const char* name;
    Fault fault;
    const char* where;  // the file whose stream is damaged, or the path of the planted link
    const char* error;  // what the failure says (its start)
  };
  const Case cases[] = {
      {"first file damaged", Fault::Stream, "tolbi",
       "The compressed data of the file tolbi is damaged"},
      {"middle file damaged", Fault::Stream, "Uninstall/uninstall",
       "The compressed data of the file Uninstall/uninstall is damaged"},
      {"last file damaged", Fault::Stream, "new.txt",
       "The compressed data of the file new.txt is damaged"},
      {"parent in the last header", Fault::DotDot, "", "Cannot create the file ../stem"},
      {"link at tolbi", Fault::Link, "tolbi", "A link stands at "},
      {"link at database", Fault::Link, "database", "A link stands at "},
      {"link at language/", Fault::Link, "language", "A link stands at "},
      {"a name twice", Fault::Twice, "", "The archive holds the file TOLBI twice"},
      // Once the files are in place: the last menu entry cannot be written.
      {"link at a menu entry", Fault::EntryLink, "applications/Varnel/varnel-website.desktop",
       "Cannot create the file "},
      // The last change: the earlier log comes back whole from its saved copy.
      {"the version cannot be recorded", Fault::Version, "", "Cannot record the installed version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupSandbox box;
    QString error;
    ASSERT_TRUE(Install(box.MakeFiles1({}, "earlier.1"), "1.1", &error)) << error.toStdString();
    const QString dest = box.DataHome("Varnel");
    // The new version brings a file more and a program of its own.
    QString files1 = box.MakeFiles1(
        c.fault == Fault::Twice
            ? QList<std::pair<QString, QByteArray>>{{"TOLBI", "x"}}
            : QList<std::pair<QString, QByteArray>>{{"tolbi", "#!/bin/sh\necho tolbi 1.2\n"},
                                                    {"new.txt", "new"}});
    if (c.fault == Fault::Stream) {
      TYsflCompress a;
      a.SetCompressedFile(files1);
      a.ReadInformation();
      for (int i = 0; i < a.Headers().Count(); ++i)
        if (a.Headers().Item(i).PathText() == QLatin1String(c.where)) {
          QByteArray bytes = box.dir.read("files.1");
          const qint32 last = a.Headers().Item(i).LastByte;  // the stream's checksum
          bytes[last] = static_cast<char>(bytes.at(last) ^ 0x11);
          box.dir.write("files.1", bytes);
        }
    } else if (c.fault == Fault::DotDot) {
      // The last header (new.txt's) is made to name a file above the install folder.
      QByteArray bytes = box.dir.read("files.1");
      const qsizetype at = bytes.lastIndexOf(QByteArray("\x07new.txt", 8));
      ASSERT_GT(at, 0);
      bytes.replace(at, 8, QByteArray("\x07../stem", 8));
      box.dir.write("files.1", bytes);
    } else if (c.fault == Fault::EntryLink) {
      const QString entry = box.DataHome(c.where);
      const QString elsewhere = box.dir.write("elsewhere/entry.desktop", box.dir.read(
          QDir(box.dir.path()).relativeFilePath(entry)));
      ASSERT_TRUE(QFile::remove(entry));
      ASSERT_TRUE(QFile::link(elsewhere, entry));
    } else if (c.fault == Fault::Link) {
      // What stood there moves elsewhere and a link to it takes its place.
      const QString elsewhere = box.dir.file("elsewhere");
      QDir().mkpath(elsewhere);
      ASSERT_TRUE(QDir().rename(dest + "/" + c.where, elsewhere + "/" + c.where));
      ASSERT_TRUE(QFile::link(elsewhere + "/" + c.where, dest + "/" + c.where));
    }
    const QStringList before = SetupSandbox::Listing(box.dir.path());
    const QString run = *win::AutostartEntries::read("Tolbi");
    const QStringList loggedBefore = InstallLog::Read("Varnel").files;

    std::unique_ptr<win::Registry> files;
    if (c.fault == Fault::Version) files = win::setRegistry(std::make_unique<VersionRefused>());
    EXPECT_FALSE(Install(files1, kNewVersion, &error));
    if (files) win::setRegistry(std::move(files));
    EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.error))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.where))) << error.toStdString();

    EXPECT_EQ(SetupSandbox::Listing(box.dir.path()), before);
    EXPECT_EQ(win::AutostartEntries::read("Tolbi"), run);
    const QStringList autostart = ExecOf(win::AutostartEntries::directory() + "/Tolbi.desktop");
    ASSERT_EQ(autostart.size(), 1);
    EXPECT_EQ(Started(autostart), "tolbi");
    EXPECT_EQ(Started(ExecOf(box.DataHome("applications/Varnel/varnel.desktop"))), "load");
    EXPECT_EQ(ProductKey().installedVersion(), "1.1");
    EXPECT_EQ(InstallLog::Read("Varnel").files, loggedBefore);
    EXPECT_EQ(win::registry().readString(win::RegRoot::LocalMachine,
                                         InstallLog::KeyOf("Varnel") + "\\RegistryKeys\\RegistryKey1",
                                         "Key"),
              "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  }
}

TEST(SetupInstall, AFirstInstallationThatFailsLeavesNoFolderNoEntryAndNoLog) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  QByteArray bytes = box.dir.read("files.1");
  bytes.chop(3);
  box.dir.write("files.1", bytes);
  const QStringList before = SetupSandbox::Listing(box.dir.path());
  QString error;
  EXPECT_FALSE(Install(files1, kNewVersion, &error));
  EXPECT_FALSE(error.isEmpty());
  QStringList after = SetupSandbox::Listing(box.dir.path());
  // The checks' defaults (the settings' registry file) are written before anything else.
  after.removeIf([](const QString& p) {
    return p == "home/.config/" || p.startsWith("home/.config/tolbrin/");
  });
  EXPECT_EQ(after, before);
  EXPECT_FALSE(win::AutostartEntries::read("Tolbi").has_value());
  EXPECT_FALSE(win::registry().keyExists(win::RegRoot::LocalMachine, InstallLog::KeyOf("Varnel")));
  EXPECT_EQ(ProductKey().installedVersion(), std::nullopt);
}

// An archive that lacks a program the entries start is refused before anything is written:
// no folder, no entry, no log, and an earlier installation stays as it was.
TEST(SetupInstall, AnArchiveWithoutTheProgramsItsEntriesStartIsRefused) {
  struct Case {
    const char* name;
    QStringList files;  // what the archive holds of the small program folder
    const char* missing;
  };
  const Case cases[] = {
      {"no file at all", {}, "tolbi"},
      {"no tolbi", {"load", "Uninstall/uninstall", "language/English.ini", "varnel.png"}, "tolbi"},
      {"no load", {"tolbi", "Uninstall/uninstall", "varnel.png"}, "load"},
      {"no uninstaller", {"tolbi", "load", "language/English.ini"}, "Uninstall/uninstall"},
  };
  for (const bool over : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (over ? " over an installation" : " on a fresh machine"));
      SetupSandbox box;
      const QString whole = box.MakeFiles1();
      if (over) ASSERT_TRUE(Install(whole, "1.1"));
      // The same program folder, packed without some of its files.
      const QString previous = QDir::currentPath();
      QDir::setCurrent(box.dir.file("stage-files.1"));
      TYsflCompress a;
      a.SetCompressedFile(box.dir.file("damaged.1"));
      a.SetFilesToProcess(c.files);
      a.CompressionLevel = TCompressionLevel::colFastest;
      a.Add(TlzhCommand::lzcOverwrite);
      QDir::setCurrent(previous);
      ASSERT_TRUE(QFileInfo::exists(box.dir.file("damaged.1")));
      // The checks' defaults come first; what follows them is what a refusal must not change.
      SetupProgram checks("1.2");
      ASSERT_TRUE(checks.TntFormCreate());
      const QStringList before = SetupSandbox::Listing(box.dir.path());
      QString error;
      EXPECT_FALSE(Install(box.dir.file("damaged.1"), kNewVersion, &error));
      EXPECT_EQ(error, QStringLiteral("The archive is damaged: it holds no %1").arg(c.missing));
      EXPECT_EQ(SetupSandbox::Listing(box.dir.path()), before);
      EXPECT_EQ(ProductKey().installedVersion(), over ? std::optional<QString>("1.1") : std::nullopt);
      if (over) EXPECT_EQ(Started({box.DataHome("Varnel/tolbi")}), "tolbi");
    }
  }
}

// The folder chosen on the pages gets its lock before the run takes anything back there: a
// folder another setup is installing into (here with other settings) is left alone.
TEST(SetupInstall, AFolderAnotherSetupIsInstallingIntoIsLeftAlone) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  const QString folder = box.dir.file("shared/Varnel");
  SetupLock other;
  QString why;
  ASSERT_TRUE(other.TakeFolder(folder, 1252, &why)) << why.toStdString();
  box.dir.write("shared/.Varnel.setup-abcdef/files/tolbi", "the other run's");
  SetupProgram setup(kNewVersion);
  ASSERT_TRUE(setup.TntFormCreate());
  const QStringList before = SetupSandbox::Listing(box.dir.path());
  for (const QString& chosen : {folder, box.dir.file("shared/./Varnel/")}) {
    setup.DestDir = chosen;
    SetupLock mine;
    InstallKit kit(setup, files1, 0);
    kit.Lock = &mine;
    QString error;
    EXPECT_FALSE(kit.Install(&error));
    EXPECT_EQ(error, "Another setup or the uninstaller is at work in " + folder +
                         ". Let it finish, then run this one again; nothing was installed.");
    EXPECT_EQ(SetupSandbox::Listing(box.dir.path()), before);
  }
  setup.DestDir = box.dir.file("mine/Varnel");
  SetupLock mine;
  InstallKit kit(setup, files1, 0);
  kit.Lock = &mine;
  QString error;
  EXPECT_TRUE(kit.Install(&error)) << error.toStdString();
}

// A first installation that fails at its very last entry, once the files, the Run value, the
// install path and every other entry are written: all of it goes again, the folders made for it
// too. Nothing earlier stands there that an undo could be mistaken for.
TEST(SetupInstall, AFirstInstallationThatFailsAtItsLastEntryLeavesNothing) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  const QString elsewhere = box.dir.write("elsewhere/entry.desktop", "[Desktop Entry]\n");
  const QString last = box.Home("Desktop/varnel.desktop");
  ASSERT_TRUE(QFile::link(elsewhere, last));
  const QStringList before = SetupSandbox::Listing(box.dir.path());
  QString error;
  EXPECT_FALSE(Install(files1, kNewVersion, &error));
  EXPECT_EQ(error, "Cannot create the file " + last + ": a link stands there");
  QStringList after = SetupSandbox::Listing(box.dir.path());
  // The checks' defaults (the settings' registry file) are written before anything else.
  after.removeIf([](const QString& p) {
    return p == "home/.config/" || p.startsWith("home/.config/tolbrin/");
  });
  EXPECT_EQ(after, before);
  EXPECT_FALSE(QFileInfo::exists(win::AutostartEntries::directory()));
  EXPECT_FALSE(win::AutostartEntries::read("Tolbi").has_value());
  EXPECT_FALSE(win::registry().keyExists(win::RegRoot::LocalMachine, InstallLog::KeyOf("Varnel")));
  EXPECT_EQ(ProductKey().installPath(), std::nullopt);
  EXPECT_EQ(ProductKey().installedVersion(), std::nullopt);
  EXPECT_EQ(box.dir.read("elsewhere/entry.desktop"), "[Desktop Entry]\n");
}

TEST(SetupInstall, AnotherFolderIsRefusedWhileAnEarlierInstallationStands) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  ASSERT_TRUE(Install(files1));
  const QStringList before = SetupSandbox::Listing(box.dir.path());
  QString error;
  EXPECT_FALSE(Install(files1, kNewVersion, &error, box.dir.file("other/Varnel")));
  EXPECT_EQ(error, "Varnel is installed in " + box.DataHome("Varnel") +
                       ". Remove it there with its uninstaller first, or install into that "
                       "folder again.");
  EXPECT_EQ(SetupSandbox::Listing(box.dir.path()), before);
  // Once the first one is gone (its folder removed by hand), the other folder is taken.
  QDir(box.DataHome("Varnel")).removeRecursively();
  EXPECT_TRUE(Install(files1, kNewVersion, &error, box.dir.file("other/Varnel")))
      << error.toStdString();
  EXPECT_EQ(InstallLog::Read("Varnel").installLocation, box.dir.file("other/Varnel"));
}

TEST(SetupInstall, AnInstallationOverAnotherKeepsWhatTheEarlierOneBroughtInTheLog) {
  SetupSandbox box;
  ASSERT_TRUE(Install(box.MakeFiles1({{"face/old.bmp", "old"}}, "earlier.1"), "1.1"));
  ASSERT_TRUE(Install(box.MakeFiles1()));
  QStringList files = InstallLog::Read("Varnel").files;
  EXPECT_TRUE(files.contains(box.DataHome("Varnel/face/old.bmp")));
  EXPECT_TRUE(files.contains(box.DataHome("Varnel/tolbi")));
  EXPECT_EQ(files.removeDuplicates(), 0);
}

TEST(SetupInstall, AWorkFolderLeftByAKilledRunGoesWithTheNextRun) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  // A killed run's folder: no process holds its lock any more.
  box.dir.write("home/.local/share/.Varnel.setup-abcdef/.lock", "");
  box.dir.write("home/.local/share/.Varnel.setup-abcdef/files/tolbi", "half");
  ASSERT_TRUE(Install(files1));
  EXPECT_FALSE(QFileInfo::exists(box.DataHome(".Varnel.setup-abcdef")));
  EXPECT_EQ(QDir(box.DataHome()).entryList({".Varnel.setup-*"}, QDir::AllEntries | QDir::Hidden),
            QStringList{});
}

}  // namespace
