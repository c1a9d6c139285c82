// The uninstaller's steps against logs in a private user's registry and folders.
#include "uninstall/uninstaller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "client/store/productkey.h"
#include "platform/win/autostart.h"
#include "platform/win/registry.h"
#include "setup/archive/safename.h"
#include "setup/kit/installkit.h"
#include "setup/kit/installlog.h"
#include "setup/kit/setupprogram.h"
#include "setup/setupsandbox.h"

namespace {

using win::RegRoot;

// The key of shared-file use counts: one integer value per file, named by the file's full path.
const QString kShared =
    QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");

// An installation of `product` in dir/prog, with the uninstaller's file and a log of `files`.
struct Installed {
  // The installation folder, prog below the sandbox.
  QString folder;
  // The uninstaller's own path, which the log names and from which each Uninstaller is started.
  QString self;
};
// Writes a stub uninstaller script and the product's install log; the sibling-folder test calls it
// a second time to log a new list of files.
Installed LogInstall(const SetupSandbox& box, const QStringList& files,
                     const QString& product = "Varnel") {
  Installed i{box.dir.file("prog"), box.dir.file("prog/Uninstall/uninstall")};
  box.dir.write("prog/Uninstall/uninstall", "#!/bin/sh\n");
  InstallLog log;
  log.files = files;
  log.uninstaller = i.self;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions returning
  // void.
  EXPECT_TRUE(log.Write(product));
  return i;
}

// Only a bare product name whose log names this same uninstaller is accepted; blank names, names
// with a backslash or a parent-folder step, unknown products and another product's log are
// refused.
TEST(Uninstaller, RefusesAStartThatNamesNoInstallationOfItsOwn) {
  SetupSandbox box;
  const Installed inst = LogInstall(box, {});
  InstallLog other;
  other.uninstaller = box.dir.file("elsewhere/uninstall");
  // A second product whose log points elsewhere, so its name exists but belongs to another
  // uninstaller.
  other.Write("Other");
  struct Case {
    QStringList params;
    bool refused;
  };
  const Case cases[] = {
      {{}, true},
      {{""}, true},
      {{"  "}, true},
      {{"Var\\nel"}, true},
      {{"../Varnel"}, true},
      {{"Missing"}, true},
      {{"Other"}, true},  // its log names another uninstaller
      {{"Varnel"}, false},
      {{"Varnel", ""}, false},  // "Varnel " trims to the same log
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join('|').toStdString());
    const Uninstaller u(c.params, inst.self);
    EXPECT_EQ(!u.Refusal().isEmpty(), c.refused) << u.Refusal().toStdString();
    // Only an empty parameter list gets the Control Panel message; the other refusals are checked
    // only for being non-empty.
    if (c.params.isEmpty())
      EXPECT_EQ(u.Refusal(),
                "Please remove this software from the Add/Remove Programs from the Control Panel");
  }
}

TEST(Uninstaller, SharedCountsDecideWhetherAFileGoes) {
  struct Case {
    std::optional<int> count;
    int answer;
    bool asked;
    bool stays;
    std::optional<int> countAfter;
  };
  // No count deletes the file without asking; 3 drops to 2 and keeps it without asking; at 1 or 0
  // the user is asked, No keeps the file with count 1, and Yes deletes both the file and its
  // count.
  const Case cases[] = {
      {std::nullopt, win::IDNO, false, false, std::nullopt},
      {3, win::IDYES, false, true, 2},
      {1, win::IDNO, true, true, 1},
      {1, win::IDYES, true, false, std::nullopt},
      {0, win::IDYES, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // -99 labels the case without a count in the trace.
    SCOPED_TRACE(c.count.value_or(-99));
    SetupSandbox box;
    const QString file = box.dir.write("prog/lib.so", "x");
    const Installed inst = LogInstall(box, {file});
    // Only cases with a count create the SharedDLLs key; the first case leaves it absent.
    if (c.count) {
      win::registry().openKey(RegRoot::LocalMachine, kShared, true);
      win::registry().writeInteger(RegRoot::LocalMachine, kShared, file, *c.count);
    }
    // The sandbox's message boxes give this answer to every question and record each box shown.
    box.boxes->answer = c.answer;
    Uninstaller u({"Varnel"}, inst.self);
    u.FilesStep();
    EXPECT_EQ(box.boxes->shown.size(), c.asked ? 1u : 0u);
    if (c.asked)
      EXPECT_EQ(box.boxes->shown[0].text,
                "Uninstall has determined that the file " + file +
                    " is no longer used by an application. Is it o.k. to delete it?");
    EXPECT_EQ(QFile::exists(file), c.stays);
    EXPECT_EQ(win::registry().readInteger(RegRoot::LocalMachine, kShared, file), c.countAfter);
  }
}

TEST(Uninstaller, LeavesWhatLiesOutsideItsFoldersAndSaysSo) {
  SetupSandbox box;
  const QString inside = box.dir.write("prog/tolbi", "x");
  const QString outside = box.dir.write("home/notes.txt", "mine");
  const QString notOurEntry =
      box.dir.write("home/Desktop/other.desktop", "[Desktop Entry]\nType=Link\n");
  const QString notOurMenu =
      box.dir.write("home/.config/menus/applications-merged/other.menu", "<Menu/>\n");
  const QString notOurIcon = box.dir.write("home/.local/share/icons/hicolor/48x48/apps/x.png", "");
  QDir().mkpath(box.dir.file("prog/sub"));
  // ASSERT, since the later link checks mean nothing if the link could not be made.
  ASSERT_TRUE(QFile::link(outside, box.dir.file("prog/sub/link")));
  const QString link = box.dir.file("prog/sub/link");
  // The outside file is also named through prog/../home, a path that starts in the folder but
  // climbs out of it, so only a resolved path shows where it lies.
  const Installed inst =
      LogInstall(box, {inside, outside, notOurEntry, notOurMenu, notOurIcon,
                       box.dir.file("prog/../home/notes.txt"), link});
  Uninstaller u({"Varnel"}, inst.self);
  u.FilesStep();
  EXPECT_FALSE(QFile::exists(inside));
  EXPECT_EQ(box.dir.read("home/notes.txt"), "mine");
  EXPECT_FALSE(QFileInfo(link).isSymLink());  // the link in the folder goes, not what it names
  // Desktop entries, menus and icons in the user's desktop folders that this installation did not
  // make stay.
  EXPECT_TRUE(QFile::exists(notOurEntry));
  EXPECT_TRUE(QFile::exists(notOurMenu));
  EXPECT_TRUE(QFile::exists(notOurIcon));
  // Files the uninstaller declined to remove count as failures and are named in the closing
  // message, which then lacks the plain success sentence.
  EXPECT_TRUE(u.Failures().contains(outside));
  EXPECT_TRUE(u.Failures().contains(notOurEntry));
  EXPECT_TRUE(u.ClosingMessage(true).contains(outside));
  EXPECT_FALSE(u.ClosingMessage(true).contains("has finished removing itself"));
}

TEST(Uninstaller, IniStepRemovesOnlyTheLoggedKeys) {
  SetupSandbox box;
  const Installed inst = LogInstall(box, {});
  // Sections and keys match without regard to case (the log's DRIVERS32 and a), and only a whole
  // key in its own section goes: BA, the comments, a value containing A= and A in [other] stay,
  // and the CRLF line endings are kept.
  const QString ini =
      box.dir.write("prog/system.ini",
                    "; settings A=0\r\n[drivers32]\r\nA=1\r\nBA=1\r\n; A=2 stays\r\nb = A=3\r\n"
                    "[other]\r\nA=4\r\n");
  // An ini file left with no keys is deleted, and so is its folder, once that folder is empty.
  const QString gone = box.dir.write("prog/sub/only.ini", "[s]\nk=1\n");
  // The log keeps each ini file under INIFileN, with FilePath and one Entries subkey per section
  // whose value names are the keys to remove.
  const QString log = InstallLog::KeyOf("Varnel") + "\\INIFiles";
  win::Registry& reg = win::registry();
  reg.openKey(RegRoot::LocalMachine, log + "\\INIFile1", true).writeString("FilePath", ini);
  reg.openKey(RegRoot::LocalMachine, log + "\\INIFile1\\Entries\\DRIVERS32", true)
      .writeString("a", "");
  reg.openKey(RegRoot::LocalMachine, log + "\\INIFile2", true).writeString("FilePath", gone);
  reg.openKey(RegRoot::LocalMachine, log + "\\INIFile2\\Entries\\s", true).writeString("K", "");
  Uninstaller u({"Varnel"}, inst.self);
  u.IniStep();
  EXPECT_EQ(
      box.dir.read("prog/system.ini"),
      "; settings A=0\r\n[drivers32]\r\nBA=1\r\n; A=2 stays\r\nb = A=3\r\n[other]\r\nA=4\r\n");
  EXPECT_FALSE(QFile::exists(gone));
  EXPECT_FALSE(QDir(box.dir.file("prog/sub")).exists());
  // The whole INIFiles log key goes once its entries are done.
  EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, log));
}

// Removing parent before child would fail while child still holds a file; both go. The database
// folder holds a file the log does not name, so it stays, and the uninstaller's own folder
// outlives the folder step until DeleteSelf.
TEST(Uninstaller, FoldersGoDeepestFirstAndItsOwnAfterItself) {
  SetupSandbox box;
  const QString parentFile = box.dir.write("prog/parent/p.txt", "p");
  const QString childFile = box.dir.write("prog/parent/child/c.txt", "c");
  const Installed inst = LogInstall(box, {parentFile, childFile});
  box.dir.write("prog/database/user.dat", "kept");
  Uninstaller u({"Varnel"}, inst.self);
  u.FilesStep();
  u.FolderStep();
  EXPECT_FALSE(QDir(box.dir.file("prog/parent")).exists());
  EXPECT_TRUE(QFile::exists(inst.self));
  EXPECT_TRUE(u.DeleteSelf());
  EXPECT_FALSE(QDir(box.dir.file("prog/Uninstall")).exists());
  EXPECT_TRUE(QFile::exists(box.dir.file("prog/database/user.dat")));
  // With no failures, the closing message is exactly the success sentence.
  EXPECT_EQ(u.ClosingMessage(true), "Varnel has finished removing itself");
}

// Positions are spread evenly from 0 at the first step to 100 at the last; a single step gives
// only 0.
TEST(Uninstaller, ProgressRunsFromNoughtToAHundred) {
  struct Case {
    int n;
    QList<int> positions;
  };
  for (const Case& c :
       {Case{1, {0}}, Case{2, {0, 100}}, Case{5, {0, 25, 50, 75, 100}}, Case{3, {0, 50, 100}}}) {
    QList<int> got;
    for (int i = 0; i < c.n; ++i) got.append(Uninstaller::ProgressPosition(i, c.n));
    EXPECT_EQ(got, c.positions) << c.n;
  }
}

// Root 2 in the log addresses the current-user hive, as the values removed from it show. Logged
// value names are removed from their keys; B, left empty, goes as a key, while A keeps its
// unlogged value.
TEST(Uninstaller, RegistryAndEngineStepsFollowTheLog) {
  SetupSandbox box;
  const Installed inst = LogInstall(box, {});
  win::Registry& reg = win::registry();
  const QString keys = InstallLog::KeyOf("Varnel") + "\\RegistryKeys";
  reg.openKey(RegRoot::CurrentUser, "\\Software\\Test\\A", true).writeString("v", "1");
  reg.openKey(RegRoot::CurrentUser, "\\Software\\Test\\A", true).writeString("keep", "1");
  reg.openKey(RegRoot::CurrentUser, "\\Software\\Test\\B", true).writeString("w", "1");
  auto logKey = [&](int n, const QString& key, int root, const QString& value) {
    win::RegKey k =
        reg.openKey(RegRoot::LocalMachine, keys + QStringLiteral("\\RegistryKey%1").arg(n), true);
    k.writeString("Key", key);
    k.writeInteger("Root", root);
    reg.openKey(RegRoot::LocalMachine, keys + QStringLiteral("\\RegistryKey%1\\Entries").arg(n),
                true)
        .writeString(value, "");
  };
  logKey(1, "\\Software\\Test\\A", 2, "v");
  logKey(2, "\\Software\\Test\\B", 2, "w");
  logKey(3, "\\Software\\Test\\C", 9, "x");  // no such root
  const QString engine = "\\Software\\Borland\\Database Engine";
  // The engine's use count is kept as a string; this product's BDE log entry lowers it from 5 to
  // 4, and while it stays above zero nothing is asked.
  reg.openKey(RegRoot::LocalMachine, engine, true).writeString("UseCount", "5");
  reg.openKey(RegRoot::LocalMachine, InstallLog::KeyOf("Varnel") + "\\BDE", true)
      .writeString("Entries", "1");
  Uninstaller u({"Varnel"}, inst.self);
  // False is expected for this log, whose third entry names an unknown root.
  EXPECT_FALSE(u.RegistryStep());
  EXPECT_EQ(reg.valueNames(RegRoot::CurrentUser, "\\Software\\Test\\A"), QStringList{"keep"});
  EXPECT_FALSE(reg.keyExists(RegRoot::CurrentUser, "\\Software\\Test\\B"));
  EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, keys));
  u.BdeStep();
  EXPECT_EQ(reg.readString(RegRoot::LocalMachine, engine, "UseCount"), "4");
  EXPECT_TRUE(box.boxes->shown.empty());
}

// A count of 1 falls to 0, so the user is asked. No leaves everything; Yes removes the engine key
// and the emptied Borland key, and removes the configuration file only when it lies in the
// installation folder.
TEST(Uninstaller, AnUnusedEngineGoesOnlyWithAYesAndOnlyItsOwnConfiguration) {
  struct Case {
    int answer;
    bool configInside;
    bool engineGone;
    bool configGone;
  };
  for (const Case c : {Case{win::IDNO, true, false, false}, Case{win::IDYES, true, true, true},
                       Case{win::IDYES, false, true, false}}) {
    SCOPED_TRACE(std::to_string(c.answer) + (c.configInside ? " inside" : " outside"));
    SetupSandbox box;
    const Installed inst = LogInstall(box, {});
    const QString config =
        box.dir.write(c.configInside ? "prog/idapi.cfg" : "home/idapi.cfg", "cfg");
    win::Registry& reg = win::registry();
    const QString engine = "\\Software\\Borland\\Database Engine";
    reg.openKey(RegRoot::LocalMachine, engine, true).writeString("UseCount", "1");
    reg.openKey(RegRoot::LocalMachine, engine, true).writeString("CONFIGFILE01", config);
    reg.openKey(RegRoot::LocalMachine, InstallLog::KeyOf("Varnel") + "\\BDE", true)
        .writeString("Entries", "1");
    box.boxes->answer = c.answer;
    Uninstaller u({"Varnel"}, inst.self);
    u.BdeStep();
    ASSERT_EQ(box.boxes->shown.size(), 1u);
    EXPECT_EQ(box.boxes->shown[0].text,
              "Uninstall has determined that the Borland Database Engine is no longer used by an "
              "application. Is it "
              "o.k. to delete it?");
    EXPECT_EQ(!reg.keyExists(RegRoot::LocalMachine, engine), c.engineGone);
    EXPECT_EQ(!reg.keyExists(RegRoot::LocalMachine, "\\Software\\Borland"), c.engineGone);
    EXPECT_EQ(!QFile::exists(config), c.configGone);
  }
}

TEST(Uninstaller, ComponentsAreRemovedAfterAQuestionAndNeverRun) {
  SetupSandbox box;
  const Installed inst = LogInstall(box, {});
  // A program that would leave a mark if anything ran it.
  const QString server = box.dir.write("prog/server.sh", "#!/bin/sh\ntouch \"$0.ran\"\n");
  // Executable, so running it to unregister it would leave the .ran mark that the test checks for.
  QFile(server).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString library = box.dir.write("prog/lib.so", "not a library");
  const QString key = InstallLog::KeyOf("Varnel") + "\\ActiveX";
  win::Registry& reg = win::registry();
  win::RegKey k = reg.openKey(RegRoot::LocalMachine, key, true);
  k.writeString("Entries", "2");
  // Each entry is a path followed by a semicolon and a flag; with either flag, the file is removed
  // after a question and never executed.
  k.writeString("File1", server + ";1");
  k.writeString("File2", library + ";0");
  box.boxes->answer = win::IDYES;
  Uninstaller u({"Varnel"}, inst.self);
  QList<int> progress;
  u.OnProgress = [&](int p) { progress.append(p); };
  u.ActiveXStep();
  EXPECT_EQ(box.boxes->shown.size(), 2u);  // no count: asked about, unlike in the Files step
  EXPECT_FALSE(QFile::exists(server));
  EXPECT_FALSE(QFile::exists(library));
  EXPECT_FALSE(QFile::exists(server + ".ran"));
  // Two entries report 0 and 100, as ProgressPosition gives for two steps.
  EXPECT_EQ(progress, (QList<int>{0, 100}));
  EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, key));
}

TEST(Uninstaller, RemovesWhatTheSetupInstalledAndKeepsTheUsersData) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  SetupProgram setup("1.2");
  ASSERT_TRUE(setup.TntFormCreate());
  InstallKit kit(setup, files1, 0);
  QString error;
  ASSERT_TRUE(kit.Install(&error)) << error.toStdString();
  ASSERT_TRUE(win::AutostartEntries::read("Tolbi").has_value());
  Uninstaller u({"Varnel"}, kit.Uninstaller());
  ASSERT_EQ(u.Refusal(), QString());
  u.Run();
  // Every file the kit reports having made is gone, yet the Desktop and the user's data in the
  // database folder remain.
  for (const QString& f : kit.Made()) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
  EXPECT_FALSE(win::AutostartEntries::read("Tolbi").has_value());
  EXPECT_FALSE(win::registry().keyExists(RegRoot::LocalMachine, InstallLog::KeyOf("Varnel")));
  EXPECT_FALSE(QDir(box.DataHome("applications/Varnel")).exists());
  EXPECT_TRUE(QDir(box.Home("Desktop")).exists());
  EXPECT_TRUE(QFileInfo::exists(setup.DestDir + "/database/user.dat"));
  // The product key's recorded version survives the uninstall.
  EXPECT_EQ(ProductKey().installedVersion(), "1.2");
  ASSERT_FALSE(box.boxes->shown.empty());
  EXPECT_EQ(box.boxes->shown.back().text, "Varnel has finished removing itself");
}

TEST(Uninstaller, ASiblingFolderWhoseNameBeginsLikeTheInstallFolderIsNotInside) {
  SetupSandbox box;
  const Installed inst = LogInstall(box, {});
  const QString prog = box.dir.file("prog");
  box.dir.write("prog/sub/x", "x");
  box.dir.write("prog-old/keep.txt", "keep");
  box.dir.write("prog2/keep.txt", "keep");
  box.dir.write("pro/keep.txt", "keep");
  // A link inside prog that points at the sibling folder prog-old.
  ASSERT_TRUE(QFile::link(box.dir.file("prog-old"), prog + "/old"));
  struct Case {
    const char* path;  // below the sandbox
    bool inside;       // LiesInside(path, prog)
    bool mayRemove;
  };
  // Text prefixes such as prog-old, prog2 and pro are not inside, and neither is the folder
  // itself. Paths through .. or through the link count by where they lead, while the link itself,
  // for MayRemove, counts by where it sits.
  const Case cases[] = {
      {"prog/sub/x", true, true},
      {"prog/tolbi", true, true},
      {"prog", false, false},
      {"prog-old/keep.txt", false, false},
      {"prog2/keep.txt", false, false},
      {"pro/keep.txt", false, false},
      {"prog/../prog-old/keep.txt", false, false},
      {"prog/sub/../../prog2/keep.txt", false, false},
      {"prog/old/keep.txt", false, false},  // through a link out of the folder
      {"prog/old", false, true},            // the link itself lies in the folder
  };
  Uninstaller u({"Varnel"}, inst.self);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LiesInside(box.dir.file(c.path), prog), c.inside);
    EXPECT_EQ(u.MayRemove(box.dir.file(c.path)), c.mayRemove);
  }
  // A log naming them all takes only what lies inside.
  QStringList files;
  for (const Case& c : cases) files.append(box.dir.file(c.path));
  // Logs every case's path, the ones outside the folder included, for a second Uninstaller.
  LogInstall(box, files);
  Uninstaller all({"Varnel"}, inst.self);
  all.FilesStep();
  for (const char* kept : {"prog-old/keep.txt", "prog2/keep.txt", "pro/keep.txt"})
    EXPECT_EQ(box.dir.read(kept), "keep") << kept;
  // The one regular file inside the folder goes.
  EXPECT_FALSE(QFileInfo::exists(box.dir.file("prog/sub/x")));
}

// The roads to an uninstall: after each, the home holds only what is kept on purpose: the
// user's tables, the settings and the log's registry files, and the folders they lie in.
TEST(Uninstaller, AfterEveryRoadOnlyWhatIsKeptByDesignStays) {
  // An upgrade that leaves the next setup behind, an older version installed over a newer one, and
  // a second folder that is refused until the first installation has been uninstalled.
  enum class Road { Upgraded, OlderOverNewer, AnotherFolder };
  for (const Road road : {Road::Upgraded, Road::OlderOverNewer, Road::AnotherFolder}) {
    SCOPED_TRACE(static_cast<int>(road));
    SetupSandbox box;
    box.boxes->answer = win::IDYES;  // an older version over a newer one: Yes
    // Home before anything is installed; afterwards, it must hold just this plus the folders kept
    // on purpose.
    const QStringList before = SetupSandbox::Listing(box.Home());
    const QString dest = box.DataHome("Varnel");
    auto install = [&](const QString& files1, const QString& version, const QString& folder) {
      SetupProgram setup(version);
      EXPECT_TRUE(setup.TntFormCreate());
      if (!folder.isEmpty()) setup.DestDir = folder;
      InstallKit kit(setup, files1, 0);
      QString error;
      const bool ok = kit.Install(&error);
      // An empty string means success, so the ASSERT_EQ calls with QString() print the error when
      // the install fails.
      return ok ? QString() : error;
    };
    // Each uninstall must start without a refusal, end with no failures and show the success
    // sentence last.
    auto uninstall = [&](const QString& folder) {
      Uninstaller u({"Varnel"}, folder + "/Uninstall/uninstall");
      ASSERT_EQ(u.Refusal(), QString());
      u.Run();
      EXPECT_EQ(u.Failures(), QStringList{});
      EXPECT_EQ(box.boxes->shown.back().text, "Varnel has finished removing itself");
    };
    QString folder = dest;
    if (road == Road::Upgraded) {
      ASSERT_EQ(install(box.MakeFiles1(), "1.2", {}), QString());
      // What an upgrade leaves in the program folder: the next setup and its description.
      box.dir.write("home/.local/share/Varnel/setup", "\x7f" "ELF the next setup");
      box.dir.write("home/.local/share/Varnel/setup.sig", "signature");
      box.dir.write("home/.local/share/Varnel/upgrade.ini", "[upgrade]\nversion=1.3\n");
    } else if (road == Road::OlderOverNewer) {
      // The newer kit carries a file that only it has, and that file must be gone too after the
      // older version's uninstall.
      ASSERT_EQ(install(box.MakeFiles1({{"face/new.bmp", "only in 1.2"}}, "newer.1"), "1.2", {}),
                QString());
      ASSERT_EQ(install(box.MakeFiles1({{"face/old.bmp", "only in 1.1"}}), "1.1", {}), QString());
      EXPECT_EQ(ProductKey().installedVersion(), "1.1");
    } else {
      const QString files1 = box.MakeFiles1();
      ASSERT_EQ(install(files1, "1.2", {}), QString());
      folder = box.Home("other/Varnel");
      // Refused while the first installation stands; once that one has been uninstalled, the same
      // install succeeds, and the product key then names the new folder.
      EXPECT_FALSE(install(files1, "1.2", folder).isEmpty());  // refused: the first one stands
      uninstall(dest);
      ASSERT_EQ(install(files1, "1.2", folder), QString());
      EXPECT_EQ(ProductKey().installPath(), folder);
    }
    uninstall(folder);
    QStringList after = SetupSandbox::Listing(box.Home());
    // The tables of each folder that held an installation.
    const QString tables = QDir(box.Home()).relativeFilePath(folder + "/database");
    const QString firstTables = QDir(box.Home()).relativeFilePath(dest + "/database");
    after.removeIf([&](const QString& p) {
      return p.startsWith(tables + "/") || p.startsWith(firstTables + "/") ||
             p.startsWith(".config/tolbrin/") ||
             p.startsWith(".local/share/tolbrin/");
    });
    QStringList kept = before;
    // The desktop's own folders that the entries lay in stay, as they were made, empty.
    kept << ".config/" << ".config/autostart/" << ".config/menus/"
         << ".config/menus/applications-merged/" << ".local/" << ".local/share/"
         << ".local/share/applications/" << ".local/share/desktop-directories/"
         << ".local/share/icons/" << QDir(box.Home()).relativeFilePath(folder) + "/";
    // On this road, the parent of the second folder and the first, uninstalled folder remain as
    // well.
    if (road == Road::AnotherFolder) kept << "other/" << ".local/share/Varnel/";
    // Sorted and without duplicates, so that it can be compared with after as a list.
    kept.sort();
    kept.removeDuplicates();
    EXPECT_EQ(after, kept);
    // The user's tables survive in the folder uninstalled last.
    EXPECT_TRUE(QFileInfo::exists(folder + "/database/user.dat"));
  }
}

}  // namespace
