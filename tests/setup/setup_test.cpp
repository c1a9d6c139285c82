// The setup's checks before it installs, and the installation into a private user's folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "client/store/productkey.h"
#include "platform/win/autostart.h"
#include "platform/win/registry.h"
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

}  // namespace
