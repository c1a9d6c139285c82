/*
 * Checks that the Run key of a FileRegistry is kept as desktop autostart entries in the isolated
 * config folder. Writing a value creates an entry with an Exec line, reading turns Exec back into
 * the command, and deleting removes the file. Further tests cover entries switched off or edited
 * by desktop settings, and foreign entries left as they are. The last two tests cover the
 * AutostartEntries helpers, which quote Exec values by the desktop entry rules and split commands
 * the way Windows command lines split.
 */
#include "platform/win/autostart.h"

#include <gtest/gtest.h>

#include <QFile>

#include "isolatedenv.h"
#include "platform/win/fileregistry.h"

using win::AutostartEntries;
using win::FileRegistry;
using win::RegRoot;

namespace {

const QString kRun = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class RunKeyTest : public ::testing::Test {
 protected:
  // Opens kRun in reg_ under the given root, CurrentUser unless a test asks for another.
  win::RegKey run(RegRoot root = RegRoot::CurrentUser) {
    return reg_.openKey(root, kRun, false);
  }
  // Path of the desktop entry file that a Run value named `name` maps to, under the isolated
  // config folder.
  QString entry(const QString& name) { return dir_.file("config/autostart/" + name + ".desktop"); }

  // Members are built in declaration order, so env_ exists before dir_ refers to its folder and
  // before reg_ is given registryDir().
  IsolatedEnv env_;
  const TestDir& dir_ = env_.dir();
  FileRegistry reg_{env_.registryDir()};
};

TEST_F(RunKeyTest, ValueIsAnAutostartEntry) {
  win::RegKey k = run();
  ASSERT_TRUE(k);  // the Run key always exists
  const QString command = "/opt/Tolbrin Program/tolbi";
  ASSERT_TRUE(k.writeString("Tolbi", command));
  // The file is read directly to check its form on disk. Because the path holds a space, the Exec
  // value is quoted, and a marker key records the value name.
  const QString text = QString::fromUtf8(dir_.read("config/autostart/Tolbi.desktop"));
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("\nType=Application\n"));
  EXPECT_TRUE(text.contains("\nName=Tolbi\n"));
  EXPECT_TRUE(text.contains("\nExec=\"/opt/Tolbrin Program/tolbi\"\n"));
  EXPECT_TRUE(text.contains("\nX-Tolbrin-RunValue=Tolbi\n"));
  // Value names match without regard to case: "tolbi" finds "Tolbi".
  EXPECT_EQ(k.readString("tolbi"), command);
  // The same entry is also seen through the LocalMachine root.
  EXPECT_TRUE(run(RegRoot::LocalMachine).valueExists("Tolbi"));
  EXPECT_EQ(k.valueNames(), QStringList{"Tolbi"});
  EXPECT_FALSE(k.writeInteger("Tolbi", 1));  // entries hold command lines only

  ASSERT_TRUE(k.deleteValue("Tolbi"));
  EXPECT_FALSE(QFile::exists(entry("Tolbi")));
  EXPECT_FALSE(k.readString("Tolbi"));
  // Deleting a value that is already gone reports failure.
  EXPECT_FALSE(k.deleteValue("Tolbi"));
}

// Removing the entry file, or adding Hidden=true to it, makes the value read as absent. Writing
// the value again brings it back.
TEST_F(RunKeyTest, DesktopSettingsSwitchTheValueOff) {
  win::RegKey k = run();
  ASSERT_TRUE(k.writeString("Tolbi", "/usr/bin/tolbi"));
  // The file is removed behind the registry's back, as a settings tool would.
  QFile::remove(entry("Tolbi"));
  EXPECT_FALSE(k.readString("Tolbi"));

  ASSERT_TRUE(k.writeString("Tolbi", "/usr/bin/tolbi"));
  // Appends Hidden=true to the entry just written, which switches it off.
  dir_.write("config/autostart/Tolbi.desktop",
             dir_.read("config/autostart/Tolbi.desktop") + "Hidden=true\n");
  EXPECT_FALSE(k.readString("Tolbi"));
  // A hidden entry is not listed among the value names either.
  EXPECT_TRUE(k.valueNames().isEmpty());
  // Turning it on again rewrites the entry.
  ASSERT_TRUE(k.writeString("Tolbi", "/usr/bin/tolbi"));
  EXPECT_EQ(k.readString("Tolbi"), QString("/usr/bin/tolbi"));
}

TEST_F(RunKeyTest, EntriesOfOthersAreLeftAlone) {
  // An entry without the marker key, as another program would leave it.
  const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail\n";
  dir_.write("config/autostart/Mail.desktop", foreign);
  win::RegKey k = run();
  EXPECT_TRUE(k.valueNames().isEmpty());
  EXPECT_FALSE(k.readString("Mail"));
  // An entry the registry did not make can be neither overwritten nor deleted, and its bytes stay
  // unchanged.
  EXPECT_FALSE(k.writeString("Mail", "/usr/bin/tolbi"));
  EXPECT_FALSE(k.deleteValue("Mail"));
  EXPECT_EQ(dir_.read("config/autostart/Mail.desktop"), foreign);
  // A name that holds a path separator is refused, so no entry is written outside the autostart
  // folder.
  EXPECT_FALSE(k.writeString("../escape", "/usr/bin/tolbi"));
}

TEST_F(RunKeyTest, AnEditedExecLineIsWhatReadsBack) {
  win::RegKey k = run();
  ASSERT_TRUE(k.writeString("Tolbi", "/usr/bin/tolbi"));
  QByteArray text = dir_.read("config/autostart/Tolbi.desktop");
  // Only the Exec line changes. Reading returns the edited text, quotes included, instead of the
  // command that was written.
  text.replace("Exec=/usr/bin/tolbi", "Exec=\"/home/me/my tolbi\" --tray");
  dir_.write("config/autostart/Tolbi.desktop", text);
  EXPECT_EQ(k.readString("Tolbi"), QString("\"/home/me/my tolbi\" --tray"));
}

// Each case is checked both ways: execValue builds the Exec text and parseExec gives the arguments
// back. For example, "50%" stands as "50%%". A $ gets a backslash inside quotes, and that
// backslash is doubled again, so p$q stands as "/opt/p\\$q". An empty argument stands as "".
TEST(DesktopExec, QuotingFollowsTheDesktopEntryRules) {
  const struct {
    QStringList args;
    QString exec;  // as it stands in the file
  } cases[] = {
      {{"/usr/bin/tolbi"}, "/usr/bin/tolbi"},
      {{"/opt/a b/tolbi", "-x"}, "\"/opt/a b/tolbi\" -x"},
      {{"/opt/tolbi", "50%"}, "/opt/tolbi 50%%"},
      {{"/opt/p$q"}, "\"/opt/p\\\\$q\""},
      {{"/opt/a\\b"}, "\"/opt/a\\\\\\\\b\""},
      {{"/opt/say \"hi\""}, "\"/opt/say \\\\\"hi\\\\\"\""},
      {{"/opt/x", ""}, "/opt/x \"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutostartEntries::execValue(c.args), c.exec) << c.exec.toStdString();
    EXPECT_EQ(AutostartEntries::parseExec(c.exec), c.args) << c.exec.toStdString();
  }
  // An unclosed quote makes parseExec fail instead of giving a partial list.
  EXPECT_FALSE(AutostartEntries::parseExec("\"/opt/unclosed"));
}

// Unquoted commands split case by case, as the table expects. A missing path with spaces stays one
// argument, an existing file with a space is taken whole before its arguments, and a plain word
// splits at the space.
TEST(DesktopExec, RunValuesSplitLikeWindowsCommandLines) {
  TestDir dir;
  // A real file whose path contains a space, so the command below names something on disk.
  const QString prog = dir.write("my app", "#!/bin/sh\n");
  const struct {
    QString command;
    QStringList args;
  } cases[] = {
      {"\"C:\\Program Files\\Tolbrin\\tolbi.exe\" -min",
       {"C:\\Program Files\\Tolbrin\\tolbi.exe", "-min"}},
      {"/opt/Not Installed Yet/tolbi", {"/opt/Not Installed Yet/tolbi"}},
      {prog + " --tray", {prog, "--tray"}},
      {"tolbi --tray", {"tolbi", "--tray"}},
      {"\"a\\\"b\" c", {"a\"b", "c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutostartEntries::splitCommand(c.command), c.args) << c.command.toStdString();
  // A command made for a Run value splits back into its arguments, whatever they hold.
  for (const QStringList& args :
       {QStringList{"/opt/tolbi"}, QStringList{"/home/u/My \"best\" $apps/Varnel/tolbi"},
        QStringList{"/opt/a\\\"b\\", "x y"}, QStringList{"/opt/ends in\\"}}) {
    // commandLine always quotes the program, as the next check requires. splitCommand must undo it
    // even for embedded quotes, $ and a trailing backslash.
    const QString command = AutostartEntries::commandLine(args);
    EXPECT_TRUE(command.startsWith('"')) << command.toStdString();
    EXPECT_EQ(AutostartEntries::splitCommand(command), args) << command.toStdString();
  }
}

}  // namespace
