// The setup's checks before it installs, and the installation into a private user's folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "client/store/productkey.h"
#include "platform/win/autostart.h"
#include "platform/win/registry.h"
#include "setup/kit/installkit.h"
#include "setup/kit/installlog.h"
#include "setup/kit/setupprogram.h"
#include "setupsandbox.h"

namespace {

const QString kVersion = QStringLiteral("1.2");
const QString kRunOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Runonce");

TEST(SetupChecks, InstalledVersionDecidesTheQuestionAndTheWebLink) {
  struct Case {
    const char* installed;  // "" when none is recorded
    int answer;
    bool asked;
    bool goesOn;
    bool webLink;
  };
  const Case cases[] = {
      {"", win::IDYES, false, true, false},    {"", win::IDNO, false, true, false},
      {"0.60", win::IDNO, false, true, true},  {"1.2", win::IDNO, false, true, false},
      {"9.0", win::IDYES, true, true, false},  {"9.0", win::IDNO, true, false, false},
      {"1.10", win::IDNO, true, false, false},  // newer by numbers, older by bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + (c.answer == win::IDYES ? " yes" : " no"));
    SetupSandbox box;
    if (*c.installed) ProductKey().setInstalledVersion(QString::fromLatin1(c.installed));
    box.boxes->answer = c.answer;
    SetupProgram setup(kVersion);
    EXPECT_EQ(setup.TntFormCreate(), c.goesOn);
    ASSERT_EQ(box.boxes->shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(box.boxes->shown[0].text,
                "This version is older then installed version, really install it?");
      EXPECT_EQ(box.boxes->shown[0].caption, "Warning");
      EXPECT_EQ(box.boxes->shown[0].buttons, win::BoxButtons::YesNo);
    }
    if (c.goesOn) EXPECT_EQ(setup.DesktopWebLink, c.webLink);
    // The checks record nothing: the version is written once an installation succeeded.
    EXPECT_EQ(setup.ReadInstalledVersion(), QString::fromLatin1(c.installed));
  }
}

TEST(SetupChecks, AnUnfinishedInstallationStopsTheSetupBeforeOldLinksGo) {
  struct Case {
    const char* marker;  // nullptr: no value
    int codePage;
    const char* text;  // nullptr: no refusal
  };
  const Case cases[] = {
      {nullptr, 1252, nullptr},
      {"", 1252, nullptr},
      {"1", 1252, "There is unfinished installation, please restart computer first."},
      {"1", 936, "有尚未完成的安装，请先重新启动电脑。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker ? c.marker : "(none)");
    SetupSandbox box(c.codePage);
    if (c.marker)
      win::registry()
          .openKey(win::RegRoot::CurrentUser, kRunOnce, true)
          .writeString("QvpsefulUnfinished", c.marker);
    const QString autostart = win::AutostartEntries::directory();
    box.dir.write("home/.config/autostart/Old Tolbi.desktop", "[Desktop Entry]\n");
    box.dir.write("home/.config/autostart/tol brin.desktop", "[Desktop Entry]\n");
    box.dir.write("home/.config/autostart/other.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(win::AutostartEntries::write("Tolbi", "\"/opt/x/tolbi\""));
    SetupProgram setup(kVersion);
    const bool goesOn = setup.TntFormCreate();
    EXPECT_EQ(goesOn, c.text == nullptr);
    if (c.text) {
      ASSERT_EQ(box.boxes->shown.size(), 1u);
      EXPECT_EQ(box.boxes->shown[0].text, QString::fromUtf8(c.text));
    }
    const QStringList left = QDir(autostart).entryList(QDir::Files);
    EXPECT_TRUE(left.contains("other.desktop"));
    EXPECT_TRUE(left.contains("Tolbi.desktop"));  // our own Run value is no old link
    EXPECT_EQ(left.contains("Old Tolbi.desktop"), !goesOn);
    EXPECT_EQ(left.contains("tol brin.desktop"), !goesOn);
  }
}

TEST(SetupChecks, CodePageNamesTheLinksAndTheLanguage) {
  struct Case {
    int codePage;
    const char* language;
    const char* mainLink;
    const char* uninstallLink;
    bool english;
  };
  const Case cases[] = {
      {936, "Chinese", "Varnel可视聊天软件.LNK", "卸载Varnel可视聊天软件.LNK", false},
      {950, "ChineseT", "Varnel.LNK", "Uninstall.LNK", true},
      {1252, "English", "Varnel.LNK", "Uninstall.LNK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    SetupSandbox box(c.codePage);
    SetupProgram setup(kVersion);
    ASSERT_TRUE(setup.TntFormCreate());
    EXPECT_EQ(ProductKey().language(), QString::fromUtf8(c.language));
    EXPECT_EQ(setup.Links.InstallMainLink, QString::fromUtf8(c.mainLink));
    EXPECT_EQ(setup.Links.InstallMainLink1, QString::fromUtf8(c.uninstallLink));
    EXPECT_EQ(setup.EnglishAgreement, c.english);
  }
  // A language chosen earlier stays.
  SetupSandbox box(936);
  ProductKey().setLanguage("English");
  SetupProgram setup(kVersion);
  ASSERT_TRUE(setup.TntFormCreate());
  EXPECT_EQ(ProductKey().language(), "English");
}

TEST(SetupChecks, UnreadableDefaultsAreWrittenAndReadableOnesKept) {
  SetupSandbox box;
  win::registry()
      .openKey(win::RegRoot::CurrentUser, ProductKey::kPath, true)
      .writeString("Left", "abc");
  win::registry()
      .openKey(win::RegRoot::CurrentUser, ProductKey::kPath, true)
      .writeInteger("Width", 200);
  SetupProgram setup(kVersion);
  ASSERT_TRUE(setup.TntFormCreate());
  win::RegKey key = win::registry().openKey(win::RegRoot::CurrentUser, ProductKey::kPath, false);
  EXPECT_EQ(key.readInteger("Left"), 480);
  EXPECT_EQ(key.readInteger("Top"), 66);
  EXPECT_EQ(key.readInteger("Width"), 200);
  EXPECT_EQ(key.readInteger("Height"), 450);
  EXPECT_EQ(key.readInteger("Side"), 2);
  EXPECT_EQ(key.readInteger("lastuser"), 0);
}

TEST(SetupInstall, InstallsTheProgramFolderWithItsLinksLogAndVersion) {
  for (const bool previousWithBlanks : {false, true}) {
    SCOPED_TRACE(previousWithBlanks);
    SetupSandbox box;
    const QString files1 = box.MakeFiles1();
    const QString previous = box.dir.file("my programs/Varnel");
    if (previousWithBlanks) ProductKey().setInstallPath(previous);
    SetupProgram setup(kVersion);
    ASSERT_TRUE(setup.TntFormCreate());
    const QString dest = previousWithBlanks ? previous : box.DataHome("Varnel");
    EXPECT_EQ(setup.DestDir, dest);
    InstallKit kit(setup, files1, 0);
    QString error;
    ASSERT_TRUE(kit.Install(&error)) << error.toStdString();

    QFile installed(dest + "/language/English.ini");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), box.dir.read("stage/language/English.ini"));
    EXPECT_TRUE(QFileInfo(dest + "/tolbi").isExecutable());
    EXPECT_FALSE(QFileInfo(dest + "/system.ini").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(dest + "/database/user.dat"));
    EXPECT_EQ(ProductKey().installedVersion(), kVersion);
    EXPECT_EQ(ProductKey().installPath(), dest);
    // The Run value, quoted, and its autostart entry.
    EXPECT_EQ(
        win::registry().readString(win::RegRoot::CurrentUser,
                                   "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Tolbi"),
        "\"" + dest + "/tolbi\"");

    const QString log = InstallLog::KeyOf("Varnel");
    EXPECT_EQ(win::registry().readString(win::RegRoot::LocalMachine, log, "UninstallString"),
              "\"" + dest + "/Uninstall/uninstall\" Varnel");
    const QStringList made = kit.Made();
    EXPECT_EQ(win::registry().readString(win::RegRoot::LocalMachine, log + "\\Files", "Entries"),
              QString::number(made.size()));
    for (const QString& f : made) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_FALSE(made.contains(dest + "/database/user.dat"));  // the tables are the user's data
    EXPECT_EQ(win::registry().readString(win::RegRoot::LocalMachine,
                                         log + "\\RegistryKeys\\RegistryKey1", "Key"),
              "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

    const QStringList entries = made.filter(".desktop");
    ASSERT_EQ(entries.size(), 4);  // menu: program, uninstaller, web site; desktop: program
    for (const QString& e : entries) {
      const auto complaints = SetupSandbox::Validate(e);
      if (!complaints) GTEST_SKIP() << "desktop-file-validate is not installed";
      EXPECT_EQ(*complaints, QString()) << e.toStdString();
    }
    const QString menu = box.DataHome("applications/Varnel/varnel.desktop");
    EXPECT_TRUE(box.dir.read("home/.local/share/applications/Varnel/varnel.desktop")
                    .contains(("Exec=\"" + dest + "/load\"").toUtf8()));
    EXPECT_TRUE(entries.contains(menu));
  }
}

TEST(SetupInstall, AFailedInstallationRecordsNoVersion) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  QByteArray bytes = box.dir.read("files.1");
  bytes[bytes.size() - 1] =
      static_cast<char>(bytes.at(bytes.size() - 1) ^ 0x11);  // last file's checksum
  box.dir.write("files.1", bytes);
  SetupProgram setup(kVersion);
  ASSERT_TRUE(setup.TntFormCreate());
  InstallKit kit(setup, files1, 0);
  QString error;
  EXPECT_FALSE(kit.Install(&error));
  EXPECT_EQ(error, "The compressed data of the file system.ini is damaged");
  EXPECT_EQ(ProductKey().installedVersion(), std::nullopt);
  // What was made is in the log, for the uninstaller.
  EXPECT_TRUE(win::registry().keyExists(win::RegRoot::LocalMachine,
                                        InstallLog::KeyOf("Varnel") + "\\Files"));
}

TEST(SetupInstall, ALinkedSubFolderDoesNotLeadOutOfTheInstallFolder) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  SetupProgram setup(kVersion);
  ASSERT_TRUE(setup.TntFormCreate());
  QDir().mkpath(setup.DestDir);
  QDir().mkpath(box.dir.file("elsewhere"));
  ASSERT_TRUE(QFile::link(box.dir.file("elsewhere"), setup.DestDir + "/language"));
  InstallKit kit(setup, files1, 0);
  QString error;
  EXPECT_FALSE(kit.Install(&error));
  EXPECT_EQ(error, "Cannot create the file " + setup.DestDir + "/language/English.ini");
  EXPECT_TRUE(QDir(box.dir.file("elsewhere")).isEmpty());
}

}  // namespace
