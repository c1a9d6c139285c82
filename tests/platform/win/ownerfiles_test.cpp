// Files and folders that only their owner may read: what is made is owner-only from its start,
// what an earlier build left readable is narrowed, and a link is never followed to change
// what it points at. The registry's files and folder and an INI file written with a mode are
// the callers here.
#include "platform/win/ownerfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "platform/win/fileregistry.h"
#include "platform/win/inifile.h"
#include "support/tempdir.h"

namespace ownerfiles_test {

unsigned ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void SetMode(const QString& path, unsigned mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

TEST(OwnerFiles, NarrowingTakesOthersBitsAndLeavesLinksAndTheirTargetsAlone) {
  TestDir dir;
  const QString target = dir.write("elsewhere/target", "t");
  SetMode(target, 0644);
  struct Case {
    const char* what;
    std::function<QString()> make;
    unsigned after;
    bool ok;
  } cases[] = {
      {"a file of an earlier build",
       [&] {
         const QString f = dir.write("a", "x");
         SetMode(f, 0644);
         return f;
       },
       0600, true},
      {"a file every user could write",
       [&] {
         const QString f = dir.write("b", "x");
         SetMode(f, 0666);
         return f;
       },
       0600, true},
      {"a program of its own",
       [&] {
         const QString f = dir.write("c", "x");
         SetMode(f, 0755);
         return f;
       },
       0700, true},
      {"a folder",
       [&] {
         QDir().mkpath(dir.file("d"));
         SetMode(dir.file("d"), 0755);
         return dir.file("d");
       },
       0700, true},
      {"an owner-only file stays",
       [&] {
         const QString f = dir.write("e", "x");
         SetMode(f, 0400);
         return f;
       },
       0400, true},
      {"a missing file", [&] { return dir.file("missing"); }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = c.make();
    EXPECT_EQ(win::NarrowToOwner(path), c.ok);
    EXPECT_EQ(ModeOf(path), c.after);
  }
  // A link is not the program's to change, nor is what it points at.
  ASSERT_TRUE(QFile::link(target, dir.file("link")));
  win::NarrowToOwner(dir.file("link"));
  EXPECT_EQ(ModeOf(target), 0644u);

  // A folder at once: the folder and every file directly in it, not a link in it.
  const QString folder = dir.file("tables");
  QDir().mkpath(folder + "/sub");
  for (const char* name : {"user.dat", "user.dat-journal", ".hidden"})
    SetMode(dir.write(QStringLiteral("tables/") + name, "x"), 0644);
  SetMode(dir.write("tables/sub/inner", "x"), 0644);
  ASSERT_TRUE(QFile::link(target, folder + "/linked"));
  SetMode(folder, 0755);
  win::NarrowFolderToOwner(folder);
  EXPECT_EQ(ModeOf(folder), 0700u);
  for (const char* name : {"user.dat", "user.dat-journal", ".hidden"})
    EXPECT_EQ(ModeOf(folder + '/' + name), 0600u) << name;
  EXPECT_EQ(ModeOf(folder + "/sub/inner"), 0644u);
  EXPECT_EQ(ModeOf(target), 0644u);
}

TEST(OwnerFiles, WhatIsMadeIsOwnerOnlyFromItsStart) {
  TestDir dir;
  // Folders: each one made is 0700, one that was there keeps its mode.
  QDir().mkpath(dir.file("there"));
  SetMode(dir.file("there"), 0755);
  ASSERT_TRUE(win::MakeOwnerFolder(dir.file("there/made/inner")));
  EXPECT_EQ(ModeOf(dir.file("there")), 0755u);
  EXPECT_EQ(ModeOf(dir.file("there/made")), 0700u);
  EXPECT_EQ(ModeOf(dir.file("there/made/inner")), 0700u);
  EXPECT_TRUE(win::MakeOwnerFolder(dir.file("there/made/inner")));

  // Files: new ones only, 0600; not over a file, nor through a link.
  ASSERT_TRUE(win::CreateOwnerFile(dir.file("new")));
  EXPECT_EQ(ModeOf(dir.file("new")), 0600u);
  EXPECT_FALSE(win::CreateOwnerFile(dir.file("new")));
  ASSERT_TRUE(QFile::link(dir.file("pointed"), dir.file("dangling")));
  EXPECT_FALSE(win::CreateOwnerFile(dir.file("dangling")));
  EXPECT_FALSE(QFile::exists(dir.file("pointed")));
}

TEST(OwnerFiles, TheRegistrysFilesAreTheUsersAloneAndEarlierOnesAreNarrowedWhenRead) {
  TestDir dir;
  const QString folder = dir.file("config/tolbrin/registry");
  {
    win::FileRegistry fresh(folder);
    ASSERT_TRUE(fresh.openKey(win::RegRoot::CurrentUser, "Software\\Tolbrin", true).isOpen());
    ASSERT_TRUE(fresh.openKey(win::RegRoot::LocalMachine, "Software\\Tolbrin", true).isOpen());
  }
  EXPECT_EQ(ModeOf(dir.file("config")), 0700u);
  EXPECT_EQ(ModeOf(folder), 0700u);
  for (const char* name : {"HKCU.reg", "HKLM.reg", "HKCU.reg.lock", "HKLM.reg.lock"})
    EXPECT_EQ(ModeOf(folder + '/' + name), 0600u) << name;

  // As an earlier build left them; a new start's first read narrows them.
  SetMode(folder, 0755);
  for (const char* name : {"HKCU.reg", "HKLM.reg", "HKCU.reg.lock"})
    SetMode(folder + '/' + name, 0644);
  win::FileRegistry later(folder);
  EXPECT_TRUE(later.keyExists(win::RegRoot::CurrentUser, "Software\\Tolbrin"));
  EXPECT_EQ(ModeOf(folder), 0700u);
  for (const char* name : {"HKCU.reg", "HKLM.reg", "HKCU.reg.lock"})
    EXPECT_EQ(ModeOf(folder + '/' + name), 0600u) << name;
}

TEST(OwnerFiles, AnIniFileWithAModeIsWrittenWithItAndOneWithoutKeepsItsOwn) {
  TestDir dir;
  const QString owned = dir.file("private.ini");
  win::IniFile ini(owned);
  ini.SetFileMode(0600);
  ASSERT_TRUE(ini.WriteString("user", "last", "10001"));
  EXPECT_EQ(ModeOf(owned), 0600u);
  SetMode(owned, 0644);
  ASSERT_TRUE(ini.WriteString("user", "last", "10002"));
  EXPECT_EQ(ModeOf(owned), 0600u);

  const QString other = dir.write("other.ini", "[a]\r\n");
  SetMode(other, 0640);
  ASSERT_TRUE(win::IniFile(other).WriteString("a", "b", "c"));
  EXPECT_EQ(ModeOf(other), 0640u);
}

// Qt's own settings (its file dialogs' visited folders) are written where the program says,
// owner-only, and not beside other programs' settings where every user can read them.
TEST(OwnerFiles, QtsOwnSettingsAreKeptOwnerOnlyInTheFolderGiven) {
  TestDir dir;
  const QString folder = dir.file("config/tolbrin");
  win::KeepToolkitSettingsIn(folder);
  {
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    qt.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///home/x/secret"));
  }
  const QString file = folder + "/QtProject.conf";
  EXPECT_GT(QFileInfo(file).size(), 0);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(folder), 0700u);
  // A file an earlier run left readable is narrowed when the program starts again.
  SetMode(file, 0644);
  win::KeepToolkitSettingsIn(folder);
  EXPECT_EQ(ModeOf(file), 0600u);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

}  // namespace ownerfiles_test
