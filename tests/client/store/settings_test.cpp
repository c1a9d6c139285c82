/*
 * Tests the settings code against an in-memory registry and a temporary program folder. It covers
 * the window placement (its defaults, type repair and on-screen clamp), the last user read from
 * private.ini with a registry fallback, the theme entries, the [test] section of system.ini and
 * the database password. Each fixture test points the program folder at its own directory and
 * restores the previous folder when it ends.
 */
#include "client/store/settings.h"

#include <gtest/gtest.h>

#include <QFile>

#include "client/store/programfolder.h"
#include "client/store/systemini.h"
#include "platform/win/fakeregistry.h"
#include "support/tempdir.h"

using win::RegRoot;

// Readable failure output.
void PrintTo(const TestSettings& t, std::ostream* os) {
  *os << "{debug " << t.debug << ", Interval " << t.Interval << ", Minus " << t.Minus << ", Twice "
      << t.Twice << ", delay " << t.delay << ", distance " << t.distance << "}";
}
// Lets gtest print a placement field by field in failure messages.
void PrintTo(const WindowPlacement& p, std::ostream* os) {
  *os << "{" << p.Left << ", " << p.Top << ", " << p.Width << ", " << p.Height << ", " << p.AutoHide
      << ", side " << p.Side << ", loaded " << p.loaded << "}";
}
std::ostream& operator<<(std::ostream& os, const TestSettings& t) {
  PrintTo(t, &os);
  return os;
}

namespace {

// A registry (in memory) and a program folder of the test's own.
class SettingsTest : public ::testing::Test {
 protected:
  // The program folder is switched before any code reads it. The empty .keep file puts the folder
  // on disk even in tests that write no ini file.
  void SetUp() override {
    savedFolder_ = ProgramFolder();
    SetProgramFolder(dir_.file("program"));
    dir_.write("program/.keep", "");
  }
  void TearDown() override { SetProgramFolder(savedFolder_); }
  // Opens the product key under the current user in the fake registry, so a test can seed values
  // or inspect them.
  win::RegKey key() { return registry_->openKey(RegRoot::CurrentUser, ProductKey::kPath, true); }
  void writeIni(const char* name, const QByteArray& text) {
    dir_.write(QStringLiteral("program/") + name, text);
  }

  win::ScopedFakeRegistry registry_;
  TestDir dir_;
  QString savedFolder_;
};

TEST_F(SettingsTest, PlacementIsMovedBackOntoTheScreen) {
  const struct {
    int left, top;
    QSize screen;
    int expectLeft, expectTop;
  } cases[] = {
      {2000, 700, {1024, 768}, 928, 548},
      {944, 608, {1024, 768}, 928, 548},  // exactly at the limits
      {943, 607, {1024, 768}, 943, 607},
      {-50, -20, {1024, 768}, -50, -20},  // negatives stay
      {1500, 900, {1920, 1080}, 1500, 900},
  };
  // On a 1024 by 768 screen, a Left of 944 or more becomes 928 and a Top of 608 or more becomes
  // 548. Values of 943 and 607, and any negative values, are kept. On a 1920 by 1080 screen, 1500
  // by 900 stays as it is.
  for (const auto& c : cases) {
    ASSERT_TRUE(key().writeInteger("Left", c.left));
    ASSERT_TRUE(key().writeInteger("Top", c.top));
    const WindowPlacement p = LoadWindowPlacement(c.screen);
    EXPECT_TRUE(p.loaded);
    EXPECT_EQ(p.Left, c.expectLeft) << c.left;
    EXPECT_EQ(p.Top, c.expectTop) << c.top;
    // The stored values are not changed by the clamp.
    EXPECT_EQ(key().readInteger("Left"), c.left);
  }
}

TEST_F(SettingsTest, MissingValuesGetTheirDefaultsWrittenBack) {
  // The fields are Left, Top, Width, Height, AutoHide, Side and loaded. With an empty key every
  // value takes its default and is also stored, as the reads below confirm.
  const WindowPlacement defaults{480, 66, 96, 450, false, 2, true};
  EXPECT_EQ(LoadWindowPlacement({1024, 768}), defaults);
  win::RegKey k = key();
  EXPECT_EQ(k.readInteger("Left"), 480);
  EXPECT_EQ(k.readInteger("Top"), 66);
  EXPECT_EQ(k.readInteger("Width"), 96);
  EXPECT_EQ(k.readInteger("Height"), 450);
  EXPECT_EQ(k.readBool("AutoHide"), false);
  EXPECT_EQ(k.readInteger("Side"), 2);
}

TEST_F(SettingsTest, ValueOfTheWrongTypeIsReplacedByItsDefaultAlone) {
  win::RegKey k = key();
  ASSERT_TRUE(k.writeString("Left", "300"));
  ASSERT_TRUE(k.writeInteger("Top", 100));
  ASSERT_TRUE(k.writeBinary("AutoHide", "\x01"));
  ASSERT_TRUE(k.writeInteger("Side", 9));  // no such side
  // Left, stored as a string, and AutoHide, stored as binary, take their defaults, and Side 9 is
  // out of range and becomes 2. Top's valid 100 is kept, and each replacement is written back with
  // the right type.
  const WindowPlacement p = LoadWindowPlacement({1024, 768});
  EXPECT_EQ(p.Left, 480);
  EXPECT_EQ(p.Top, 100);
  EXPECT_FALSE(p.AutoHide);
  EXPECT_EQ(p.Side, 2);
  EXPECT_EQ(k.valueType("Left"), win::RegType::Integer);
  EXPECT_EQ(k.readInteger("Left"), 480);
  EXPECT_EQ(k.readInteger("Top"), 100);
  EXPECT_EQ(k.readBool("AutoHide"), false);
  EXPECT_EQ(k.readInteger("Side"), 2);
}

TEST_F(SettingsTest, SavedPlacementLoadsBack) {
  const WindowPlacement p{10, 20, 120, 600, true, 0, true};
  ASSERT_TRUE(SaveWindowPlacement(p));
  EXPECT_EQ(LoadWindowPlacement({1024, 768}), p);
}

TEST_F(SettingsTest, KeyThatCannotBeOpenedLeavesTheWindowAndGivesNoLastUser) {
  ASSERT_TRUE(key().writeInteger("lastuser", 55));
  // When every open fails, nothing loads or saves, both last-user reads give 0 and the database
  // password falls back to its default.
  registry_->failOpens = true;
  EXPECT_FALSE(LoadWindowPlacement({1024, 768}).loaded);
  EXPECT_FALSE(SaveWindowPlacement(WindowPlacement{}));
  EXPECT_EQ(ReadRegistryLastUser(), 0);
  EXPECT_EQ(ReadLastUser(), 0);
  EXPECT_EQ(DatabasePassword(), QString("tarquv.mizol"));
}

TEST_F(SettingsTest, LastUserFallsBackToTheRegistry) {
  const struct {
    const char* ini;  // null: no private.ini
    int registry;     // -1: no lastuser value
    int expect;
  } cases[] = {
      {nullptr, -1, 0},
      {"[user]\r\nlast=123\r\n", 77, 123},
      {"[user]\r\nlast=abc\r\n", 77, 77},
      {"[user]\r\nlast=0\r\n", 77, 77},
      {"[user]\r\nlast=\r\n", 77, 77},
      {"[theme]\r\ntheme=0\r\n", 77, 77},
      {"[USER]\r\nLast = 42 \r\n", 77, 42},
      {"[user]\r\nlast=123456789012345678\r\n", 5, 5},  // 17 characters do not fit an int
      {"[user]\r\nlast=\"9\"\r\n", 5, 9},
  };
  // Each case starts with no private.ini and no registry value. The ini value wins only when it
  // parses as a positive int. Section and key names match regardless of case, and surrounding
  // spaces and quotes are dropped. Otherwise the registry value is used, or 0 when neither exists.
  for (const auto& c : cases) {
    QFile::remove(dir_.file("program/private.ini"));
    if (c.ini) writeIni("private.ini", c.ini);
    key().deleteValue("lastuser");
    if (c.registry >= 0) {
      ASSERT_TRUE(key().writeInteger("lastuser", c.registry));
    }
    EXPECT_EQ(ReadLastUser(), c.expect) << (c.ini ? c.ini : "(none)");
  }
  // A missing registry value was written as 0.
  key().deleteValue("lastuser");
  // Reading a missing registry value also stores 0 in its place.
  EXPECT_EQ(ReadRegistryLastUser(), 0);
  EXPECT_EQ(key().readInteger("lastuser"), 0);
}

TEST_F(SettingsTest, WriteLastUserKeepsTheRestOfPrivateIni) {
  writeIni("private.ini", "[theme]\r\nfile=My Skin.msstyles\r\n[user]\r\nlast=1\r\n");
  // Only the value after last= changes; the theme section and the CRLF line ends stay byte for
  // byte.
  ASSERT_TRUE(WriteLastUser(4321));
  EXPECT_EQ(ReadLastUser(), 4321);
  EXPECT_EQ(dir_.read("program/private.ini"),
            QByteArray("[theme]\r\nfile=My Skin.msstyles\r\n[user]\r\nlast=4321\r\n"));
}

TEST_F(SettingsTest, ThemeDefaultsAndLimits) {
  const struct {
    bool xp, win9x;
    const char* theme;
  } cases[] = {{true, false, "0"}, {false, true, "0"}, {false, false, "1"}};
  // The theme defaults to 0 when either flag is set and to 1 otherwise. The file and colour scheme
  // defaults do not depend on the flags.
  for (const auto& c : cases) {
    const ThemeSettings t = ReadThemeSettings(c.xp, c.win9x);
    EXPECT_EQ(t.theme, QString(c.theme)) << c.xp << c.win9x;
    EXPECT_EQ(t.file, QString("BlueChrome.msstyles"));
    EXPECT_EQ(t.ColorScheme, QString("0"));
  }
  const QString longPath = QString(400, 'p');
  // Values are cut on the way in: the 400-character path reads back as 319 characters and the
  // scheme 123 reads back as 12.
  ASSERT_TRUE(WriteThemeFile(longPath));
  ASSERT_TRUE(WriteColorScheme("123"));
  ASSERT_TRUE(WriteTheme("1"));
  const ThemeSettings t = ReadThemeSettings(true, false);
  EXPECT_EQ(t.theme, QString("1"));
  EXPECT_EQ(t.file, QString(319, 'p'));
  EXPECT_EQ(t.ColorScheme, QString("12"));
}

TEST_F(SettingsTest, TestSectionDefaultsWhenSystemIniIsMissing) {
  SystemIni ini;
  const TestSettings defaults{1, 60, 10, false, 160, 400};
  EXPECT_EQ(ini.test(), defaults);
}

TEST_F(SettingsTest, TestSectionIsReadOnceAndClamped) {
  writeIni("system.ini",
           "[drivers32]\r\nvidc.xvid=xvid.dll\r\n[test]\r\ndebug=2\r\nInterval=0\r\n"
           "Minus=70000\r\nTwice=1\r\ndelay=-5\r\ndistance=0\r\n");
  // The constructor reads system.ini once, so the rewrite below has no effect. Interval 0 becomes
  // 1, Minus 70000 becomes 65535, delay -5 becomes 0 and distance 0 becomes 1.
  SystemIni ini;
  writeIni("system.ini", "[test]\r\ndebug=0\r\n");  // later changes are not picked up
  const TestSettings expect{2, 1, 65535, true, 0, 1};
  EXPECT_EQ(ini.test(), expect);
}

TEST(SystemIniClamp, RangesThatTheCallSetUpCanWorkWith) {
  const struct {
    TestSettings in, out;
  } cases[] = {
      {{1, 60, 10, false, 160, 400}, {1, 60, 10, false, 160, 400}},
      {{0, -1, -1, true, -1, -1}, {0, 1, 0, true, 0, 1}},
      {{1, 2147483647, 65536, false, 0, 1}, {1, 2147483, 65535, false, 0, 1}},
      {{1, 2147483, 65535, false, 100000, 7}, {1, 2147483, 65535, false, 100000, 7}},
  };
  // Interval stays between 1 and 2147483 and Minus between 0 and 65535. Delay stays at 0 or more
  // and distance at 1 or more, while debug and Twice pass through unchanged.
  for (const auto& c : cases) EXPECT_EQ(SystemIni::clamped(c.in), c.out) << c.in;
}

TEST_F(SettingsTest, DatabasePasswordIsASettingWhoseDefaultIsNeverStored) {
  // Reading the default creates no key. A value of the wrong type is left in place and ignored,
  // and an empty string also gives the default.
  EXPECT_EQ(DatabasePassword(), QString("tarquv.mizol"));
  EXPECT_FALSE(registry_->keyExists(RegRoot::CurrentUser, ProductKey::kPath));
  ASSERT_TRUE(key().writeInteger("DatabasePassword", 5));
  EXPECT_EQ(DatabasePassword(), QString("tarquv.mizol"));
  EXPECT_EQ(key().valueType("DatabasePassword"), win::RegType::Integer);
  ASSERT_TRUE(key().writeString("DatabasePassword", ""));
  EXPECT_EQ(DatabasePassword(), QString("tarquv.mizol"));
  ASSERT_TRUE(key().writeString("DatabasePassword", "site secret"));
  EXPECT_EQ(DatabasePassword(), QString("site secret"));
}

}  // namespace
