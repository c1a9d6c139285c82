// The setup's checks before it installs, and the installation into a private user's folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "client/store/productkey.h"
#include "platform/win/autostart.h"
#include "platform/win/registry.h"
#include "setup/kit/setupprogram.h"
#include "setup/kit/setuptexts.h"
#include "setupsandbox.h"

namespace {

const QString kVersion = QStringLiteral("1.2");
const QString kRunOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Runonce");

// Each case gets a fresh sandbox, so an installed version written by one case never reaches the
// next. The rows show that no recorded version, or one equal or older, goes on without asking
// whichever answer is set. A newer one asks, and the answer alone decides. Only "0.60" turns the
// desktop web link on.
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
    // Labels a failure with the installed version and the answer; for no version the label begins
    // with the blank before "yes" or "no".
    SCOPED_TRACE(std::string(c.installed) + (c.answer == win::IDYES ? " yes" : " no"));
    SetupSandbox box;
    // An empty case writes no value at all, so the setup finds nothing recorded rather than an
    // empty version.
    if (*c.installed) ProductKey().setInstalledVersion(QString::fromLatin1(c.installed));
    // The sandbox's message boxes reply with this answer, and each box the setup asks for is kept
    // in shown.
    box.boxes->answer = c.answer;
    SetupProgram setup(kVersion);
    EXPECT_EQ(setup.TntFormCreate(), c.goesOn);
    // An assertion rather than an expectation, so shown[0] is never read when no box was kept.
    ASSERT_EQ(box.boxes->shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(box.boxes->shown[0].text,
                "This version is older than installed version, really install it?");
      EXPECT_EQ(box.boxes->shown[0].caption, "Warning");
      EXPECT_EQ(box.boxes->shown[0].buttons, win::BoxButtons::YesNo);
    }
    // DesktopWebLink is only compared when the checks let the setup go on.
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
  // A missing or empty marker lets the setup go on; "1" refuses with a text in the code page's
  // language, English under 1252 and Chinese under 936.
  const Case cases[] = {
      {nullptr, 1252, nullptr},
      {"", 1252, nullptr},
      {"1", 1252, "There is unfinished installation, please restart computer first."},
      {"1", 936, "有尚未完成的安装，请先重新启动电脑。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker ? c.marker : "(none)");
    // The code page given to the sandbox is the one the setup reads to choose its language.
    SetupSandbox box(c.codePage);
    if (c.marker)
      win::registry()
          .openKey(win::RegRoot::CurrentUser, kRunOnce, true)
          .writeString("QvpsefulUnfinished", c.marker);
    const QString autostart = win::AutostartEntries::directory();
    box.dir.write("home/.config/autostart/Old Tolbi.desktop", "[Desktop Entry]\n");
    box.dir.write("home/.config/autostart/tol brin.desktop", "[Desktop Entry]\n");
    box.dir.write("home/.config/autostart/other.desktop", "[Desktop Entry]\n");
    // Written through AutostartEntries, this entry appears as Tolbi.desktop beside the three files
    // written above.
    ASSERT_TRUE(win::AutostartEntries::write("Tolbi", "\"/opt/x/tolbi\""));
    SetupProgram setup(kVersion);
    const bool goesOn = setup.TntFormCreate();
    EXPECT_EQ(goesOn, c.text == nullptr);
    if (c.text) {
      ASSERT_EQ(box.boxes->shown.size(), 1u);
      EXPECT_EQ(box.boxes->shown[0].text, QString::fromUtf8(c.text));
    }
    // The two old links are gone only when the setup went on, so a refusal returns before any link
    // is removed. other.desktop stays in every case.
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
  // Only 936 gives Chinese link names and the non-English agreement; 950 records "ChineseT" but
  // keeps the English names.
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
  // Under 936 a fresh sandbox would record "Chinese", as the first case shows, so reading
  // "English" back proves the stored choice is not overwritten.
  ProductKey().setLanguage("English");
  SetupProgram setup(kVersion);
  ASSERT_TRUE(setup.TntFormCreate());
  EXPECT_EQ(ProductKey().language(), "English");
}

// "Left" holds a string that cannot be read as an integer and is replaced by its default 480.
// "Width" is a readable 200 and is kept. Top, Height, Side and lastuser were never written and get
// 66, 450, 2 and 0.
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
  // Passes false where the writes above pass true.
  win::RegKey key = win::registry().openKey(win::RegRoot::CurrentUser, ProductKey::kPath, false);
  EXPECT_EQ(key.readInteger("Left"), 480);
  EXPECT_EQ(key.readInteger("Top"), 66);
  EXPECT_EQ(key.readInteger("Width"), 200);
  EXPECT_EQ(key.readInteger("Height"), 450);
  EXPECT_EQ(key.readInteger("Side"), 2);
  EXPECT_EQ(key.readInteger("lastuser"), 0);
}

// Under the code page 936 the setup's reasons are Chinese, with the names they hold as they
// were; under every other code page, and for a text it has no line for, they stay as made.
TEST(SetupChecks, ReasonsAreShownInTheSetupsLanguage) {
  struct Case {
    const char* english;
    const char* chinese;
  };
  // Names, paths and quoting inside a reason stay byte for byte, including the quotes, "%2" and
  // "$x". A reason after "the installation failed: " with no line of its own keeps its English
  // text behind the translated prefix. "Something else" stays unchanged even under 936.
  const Case cases[] = {
      {"The installation was cancelled", "安装已取消"},
      {"The archive is damaged: it holds no Uninstall/uninstall",
       "安装包已损坏：其中没有 Uninstall/uninstall"},
      {"Cannot create the file /home/a b/\"q\" %2 $x/tolbi", "无法建立文件 /home/a b/\"q\" %2 $x/tolbi"},
      {"A link stands at /x/Varnel/language: the setup writes nothing through it",
       "/x/Varnel/language 是一个链接：安装程序不会通过它写入任何东西"},
      {"Varnel is installed in /opt/v. Remove it there with its uninstaller first, or install "
       "into that folder again.",
       "Varnel 已经安装在 /opt/v。请先用它的卸载程序把它卸载，或者再次安装到那个文件夹。"},
      {"version 99.0 is installed, which is newer than this setup's 1.2; nothing was installed",
       "已经安装了版本 99.0，比本安装程序的版本 1.2 新；没有安装任何东西"},
      {"the installation failed: The compressed data of the file tolbi is damaged",
       "安装失败：文件 tolbi 的压缩数据已损坏"},
      {"the installation failed: Cannot write the install log", "安装失败：无法写入安装记录"},
      {"the installation failed: a reason the setup has no line for",
       "安装失败：a reason the setup has no line for"},
      {"Another setup or the uninstaller is at work in /a/Cancel. Let it finish, then run this "
       "one again; nothing was installed.",
       "另一个安装程序或卸载程序正在 /a/Cancel 中工作。请等它结束后再运行本安装程序；没有安装任何东西。"},
      {"the installation failed: Cannot write down the changes of the installation: No space "
       "left on device",
       "安装失败：无法记下安装所做的更改：No space left on device"},
      {"the installation failed: Cannot create the link /d/varnel.desktop: a link stands there; "
       "not every change could be taken back yet: the next run of the setup or of the "
       "uninstaller does it",
       "安装失败：无法建立快捷方式 /d/varnel.desktop: a link stands there；还有一些更改没能撤销："
       "下次运行安装程序或卸载程序时会撤销它们"},
      {"&Next >", "下一步(&N) >"},
      {"Something else", "Something else"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    const QString english = QString::fromUtf8(c.english);
    // Under 936 each English text must map exactly to its Chinese line.
    EXPECT_EQ(SetupText(english, 936), QString::fromUtf8(c.chinese));
    // 1252, 950 and 0 all return the English text as given, so a code page of 0 is treated like
    // any other one without a Chinese table.
    for (const int other : {1252, 950, 0}) EXPECT_EQ(SetupText(english, other), english);
  }
}

}  // namespace
