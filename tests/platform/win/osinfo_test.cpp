/*
 * Tests how OsInfo classifies platform and version. Win9xClassic holds only for Win32Windows 4.0
 * and 4.10 in the table, and XpOrLater for NT 5.1 and above. current() reports an XP-class Unicode
 * system with DirectX 9.0c until setCurrent replaces it; resetCurrent brings back that profile.
 */
#include "platform/win/osinfo.h"

#include <gtest/gtest.h>

using win::OsInfo;

TEST(OsInfo, ClassesFollowPlatformAndVersion) {
  const struct {
    OsInfo::Platform platform;
    int major, minor;
    bool win9x, xp;
  } cases[] = {
      {OsInfo::Win32Windows, 4, 0, true, false},    // 95
      {OsInfo::Win32Windows, 4, 10, true, false},   // 98
      {OsInfo::Win32Windows, 4, 90, false, false},  // ME
      {OsInfo::Win32NT, 4, 0, false, false},        // NT 4
      {OsInfo::Win32NT, 5, 0, false, false},        // 2000
      {OsInfo::Win32NT, 5, 1, false, true},         // XP
      {OsInfo::Win32NT, 6, 0, false, true},        {OsInfo::Win32Windows, 5, 1, false, false},
  };
  for (const auto& c : cases) {
    OsInfo o;
    o.platform = c.platform;
    o.major = c.major;
    o.minor = c.minor;
    EXPECT_EQ(o.Win9xClassic(), c.win9x) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(o.XpOrLater(), c.xp) << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(OsInfo, CurrentIsAnXpClassUnicodeSystemUntilATestSaysOtherwise) {
  EXPECT_TRUE(OsInfo::current().XpOrLater());
  EXPECT_TRUE(OsInfo::current().unicode);
  EXPECT_EQ(OsInfo::current().directXVersion, QString("9.0c"));
  OsInfo old;
  old.platform = OsInfo::Win32Windows;
  old.major = 4;
  old.minor = 10;
  // Replaces what current() reports to all code until resetCurrent. The reset below keeps later
  // tests on the default.
  OsInfo::setCurrent(old);
  EXPECT_TRUE(OsInfo::current().Win9xClassic());
  OsInfo::resetCurrent();
  EXPECT_FALSE(OsInfo::current().Win9xClassic());
}
