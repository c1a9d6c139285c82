/*
 * Checks IsInstallUnfinished against a faked registry and operating-system version, and checks the
 * refusal text chosen by code page. Each case gets its own temporary folder and registry. The
 * marker goes under the RunOnce key, in the current user's root on NT and in the local machine's
 * otherwise. A pending reboot is simulated by a PendingFileRenameOperations value on NT, or by a
 * wininit.ini under windir elsewhere. A refusal is expected only when a non-empty marker and a
 * pending reboot are both present.
 */
#include "client/store/installcheck.h"

#include <gtest/gtest.h>

#include "platform/win/fakeregistry.h"
#include "platform/win/osinfo.h"
#include "support/tempdir.h"

namespace {

const QString kRunOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Runonce");
const QString kSessionManager =
    QStringLiteral("\\SYSTEM\\CurrentControlSet\\Control\\Session Manager");

}  // namespace

TEST(InstallCheck, RefusesOnlyWhenTheMarkerIsSetAndARebootIsPending) {
  const struct {
    bool nt;
    const char* marker;  // null: no value
    bool pending;
    bool refused;
  } cases[] = {
      {true, nullptr, false, false}, {true, nullptr, true, false}, {true, "", true, false},
      {true, "1", false, false},     {true, "1", true, true},      {false, "1", true, true},
      {false, "1", false, false},    {false, nullptr, true, false},
  };
  for (const auto& c : cases) {
    TestDir dir;
    win::ScopedFakeRegistry registry;
    win::OsInfo os;
    os.platform = c.nt ? win::OsInfo::Win32NT : win::OsInfo::Win32Windows;
    os.major = c.nt ? 5 : 4;
    os.minor = c.nt ? 1 : 10;
    win::OsInfo::setCurrent(os);
    const win::RegRoot markerRoot = c.nt ? win::RegRoot::CurrentUser : win::RegRoot::LocalMachine;
    if (c.marker) {
      auto key = registry->openKey(markerRoot, kRunOnce, true);
      ASSERT_TRUE(key.writeString("QvpsefulUnfinished", QString::fromLatin1(c.marker)));
    }
    // windir is cleared in every case, so a folder set by an earlier case cannot count as a
    // pending reboot.
    qunsetenv("windir");
    if (c.pending) {
      if (c.nt) {
        auto key = registry->openKey(win::RegRoot::LocalMachine, kSessionManager, true);
        ASSERT_TRUE(key.writeMultiString("PendingFileRenameOperations", {"\\??\\C:\\a", ""}));
      } else {
        dir.write("windows/wininit.ini", "[rename]\r\n");
        qputenv("windir", dir.file("windows").toLocal8Bit());
      }
    }
    EXPECT_EQ(IsInstallUnfinished(), c.refused)
        << "nt=" << c.nt << " marker=" << (c.marker ? c.marker : "none") << " pending=" << c.pending;
  }
  // The environment and the OS override are restored so later tests see the real values.
  qunsetenv("windir");
  win::OsInfo::resetCurrent();
}

TEST(InstallCheck, RefusalTextFollowsTheCodePage) {
  // Code page 936 gets the Chinese caption and text, while 1252 and 950 both get the English ones.
  EXPECT_STREQ(InstallUnfinishedText(936).caption, "信息");
  EXPECT_STREQ(InstallUnfinishedText(936).text, "有尚未完成的安装，请先重新启动电脑。");
  EXPECT_STREQ(InstallUnfinishedText(1252).caption, "Warning");
  EXPECT_STREQ(InstallUnfinishedText(950).text,
               "There is unfinished installation, please restart computer first.");
}
