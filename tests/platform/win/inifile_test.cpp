/*
 * Tests IniFile against the profile rules. Section and key names are matched without regard to
 * case and trimmed, values lose matching quotes, and reads obey a length limit. Integers parse in
 * the StrToIntDef way, and a write changes only the lines it touches, keeping the rest of the file
 * byte for byte. Further tests cover missing files and folders, refused writes, UTF-16 files with
 * a BOM and ANSI files in the process code page. The last checks that a reader sees another
 * IniFile's writes.
 */
#include "platform/win/inifile.h"

#include <gtest/gtest.h>

#include "platform/win/codepage.h"
#include "support/tempdir.h"

using win::IniFile;

namespace {

// The sample uses CRLF and holds comments, a padded key, several quote forms and a line without
// '='. A second "[main]" comes at the end; its Name is never read, because the first section of
// that name wins.
const QByteArray kSample =
    "; settings\r\n"
    "[Main]\r\n"
    "  Name = Hello World  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"abc'\r\n"
    "Path=C:\\dir\\file,1,%TEMP%\r\n"
    "Hex=$1F\r\n"
    "Hex2=0x10\r\n"
    "Neg=-12\r\n"
    "Bad=12abc\r\n"
    "Empty=\r\n"
    "Flag=0\r\n"
    ";Commented=1\r\n"
    "NoEquals\r\n"
    "\r\n"
    "; about other\r\n"
    "[other]\r\n"
    "k=v\r\n"
    "[main]\r\n"
    "Name=second section of the same name\r\n";

class IniTest : public ::testing::Test {
 protected:
  // Writes kSample to private.ini afresh and returns its path.
  QString sample() { return dir_.write("private.ini", kSample); }
  TestDir dir_;
};

TEST_F(IniTest, ReadsByTheProfileRules) {
  IniFile ini(sample());
  // The limit counts a terminating NUL. Limit 6 gives the 5 characters "Hello", 1 and 0 give "",
  // and limit 3 cuts the default to "01". Trailing spaces of the default are trimmed ("dflt  "
  // gives "dflt"). Quotes go only when both ends match, so Mixed keeps them.
  const struct {
    const char *section, *key, *def;
    int limit;
    QString expect;
  } cases[] = {
      {"Main", "Name", "d", 2048, "Hello World"},
      {"MAIN", "name", "d", 2048, "Hello World"},
      {" main ", " NAME ", "d", 2048, "Hello World"},
      {"Main", "Quoted", "d", 2048, "  spaced  "},
      {"Main", "Single", "d", 2048, "x"},
      {"Main", "Mixed", "d", 2048, "\"abc'"},
      {"Main", "Path", "d", 2048, "C:\\dir\\file,1,%TEMP%"},
      {"Main", "Empty", "d", 2048, ""},
      {"Main", "Commented", "d", 2048, "d"},
      {"Main", "NoEquals", "d", 2048, "d"},
      {"Main", "k", "d", 2048, "d"},
      {"other", "K", "d", 2048, "v"},
      {"Missing", "Name", "dflt  ", 2048, "dflt"},
      {"Main", "Name", "d", 6, "Hello"},
      {"Main", "Name", "d", 1, ""},
      {"Main", "Name", "d", 0, ""},
      {"Main", "Missing", "0123456789", 3, "01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, c.def, c.limit), c.expect)
        << c.section << "/" << c.key << " limit " << c.limit;
}

// $1F and 0x10 both read as hex. "12abc", an empty value, a missing key and a text value give the
// default 7. ReadBool is true for a nonzero value like -12, takes its default when the key is
// missing, and gives false for Bad.
TEST_F(IniTest, IntegersAndBooleansFollowStrToIntDef) {
  IniFile ini(sample());
  const struct {
    const char* key;
    int expect;
  } cases[] = {{"Hex", 31},  {"Hex2", 16},   {"Neg", -12}, {"Bad", 7},
               {"Empty", 7}, {"Missing", 7}, {"Flag", 0},  {"Name", 7}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("main", c.key, 7), c.expect) << c.key;
  EXPECT_FALSE(ini.ReadBool("Main", "Flag", true));
  EXPECT_TRUE(ini.ReadBool("Main", "Neg", false));
  EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
  EXPECT_FALSE(ini.ReadBool("Main", "Bad", false));
}

TEST_F(IniTest, WritesKeepTheRestOfTheFileByteForByte) {
  IniFile ini(sample());
  // The rewritten line loses its padding: it becomes "Name=New". The second "[main]" and all other
  // lines are untouched.
  ASSERT_TRUE(ini.WriteString("main", "name", "New"));
  QByteArray expect = kSample;
  expect.replace("  Name = Hello World  \r\n", "Name=New\r\n");
  EXPECT_EQ(dir_.read("private.ini"), expect);

  ASSERT_TRUE(ini.WriteInteger("Main", "Added", -3));
  // A new key goes right after the section's last key line, Flag=0. It lands before
  // ";Commented=1", "NoEquals" and the blank line.
  expect.replace("Flag=0\r\n", "Flag=0\r\nAdded=-3\r\n");
  EXPECT_EQ(dir_.read("private.ini"), expect);

  ASSERT_TRUE(ini.WriteBool("theme", "theme", true));
  // A new section is appended at the end of the file.
  expect += "[theme]\r\ntheme=1\r\n";
  EXPECT_EQ(dir_.read("private.ini"), expect);

  ASSERT_TRUE(ini.DeleteKey("OTHER", "k"));
  expect.replace("[other]\r\nk=v\r\n", "[other]\r\n");
  EXPECT_EQ(dir_.read("private.ini"), expect);

  // Erasing the section removes its header; the "; about other" comment above it stays.
  ASSERT_TRUE(ini.EraseSection("other"));
  expect.replace("[other]\r\n", "");
  EXPECT_EQ(dir_.read("private.ini"), expect);
  EXPECT_EQ(ini.ReadString("Main", "Name", ""), QString("New"));
  EXPECT_EQ(ini.ReadString("Main", "Added", ""), QString("-3"));
}

TEST_F(IniTest, SectionsAndKeysAreListed) {
  IniFile ini(sample());
  // Sections are listed once each, in the spelling first seen: "Main", not "main".
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "other"}));
  EXPECT_EQ(ini.ReadSection("main"), (QStringList{"Name", "Quoted", "Single", "Mixed", "Path",
                                                  "Hex", "Hex2", "Neg", "Bad", "Empty", "Flag"}));
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_FALSE(ini.SectionExists("none"));
  EXPECT_TRUE(ini.ValueExists("main", "empty"));
  // A line without '=' is not a value, although ReadSection skipped it too.
  EXPECT_FALSE(ini.ValueExists("main", "NoEquals"));
}

TEST_F(IniTest, FileWithoutLastLineEndAndMissingFile) {
  const QString path = dir_.write("a.ini", "[user]\nlast=12");
  IniFile ini(path);
  ASSERT_TRUE(ini.WriteString("user", "other", "x"));
  // The file's own LF line end is used, and one is added after "last=12" before the new key.
  EXPECT_EQ(dir_.read("a.ini"), QByteArray("[user]\nlast=12\nother=x\n"));

  IniFile missing(dir_.file("none.ini"));
  EXPECT_EQ(missing.ReadString("user", "last", "0", 17), QString("0"));
  EXPECT_EQ(missing.ReadInteger("test", "delay", 160), 160);
  EXPECT_FALSE(missing.SectionExists("user"));
  EXPECT_TRUE(missing.ReadSections().isEmpty());
  ASSERT_TRUE(missing.WriteString("user", "last", "5"));
  // A missing file reads as empty and is created on the first write, with CRLF line ends.
  EXPECT_EQ(dir_.read("none.ini"), QByteArray("[user]\r\nlast=5\r\n"));

  IniFile nowhere(dir_.file("no/such/folder/x.ini"));
  // A write into a folder that does not exist fails, and reads still give the default.
  EXPECT_FALSE(nowhere.WriteString("user", "last", "5"));
  EXPECT_EQ(nowhere.ReadString("user", "last", "0"), QString("0"));
}

// Line breaks in a value, '=' in a key, ']' in a section and an empty section are refused. The
// file stays exactly kSample.
TEST_F(IniTest, WritesThatWouldBreakTheStructureAreRefused) {
  IniFile ini(sample());
  EXPECT_FALSE(ini.WriteString("Main", "k", "two\r\nlines"));
  EXPECT_FALSE(ini.WriteString("Main", "a=b", "v"));
  EXPECT_FALSE(ini.WriteString("Ma]in", "k", "v"));
  EXPECT_FALSE(ini.WriteString("", "k", "v"));
  EXPECT_EQ(dir_.read("private.ini"), kSample);
}

// A UTF-16LE file with a BOM is read as such, and after a write it is still UTF-16 with its BOM.
TEST_F(IniTest, Utf16FileStaysUtf16) {
  const QString text = QString::fromUtf8("[theme]\r\nfile=皮肤.msstyles\r\n[user]\r\nlast=7\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  IniFile ini(dir_.write("u.ini", bytes));
  EXPECT_EQ(ini.ReadString("THEME", "file", ""), QString::fromUtf8("皮肤.msstyles"));
  EXPECT_EQ(ini.ReadInteger("user", "last", 0), 7);
  ASSERT_TRUE(ini.WriteString("user", "last", QString::fromUtf8("八")));
  const QByteArray out = dir_.read("u.ini");
  ASSERT_TRUE(out.startsWith("\xFF\xFE"));
  const QString back =
      QString(reinterpret_cast<const QChar*>(out.constData() + 2), (out.size() - 2) / 2);
  EXPECT_EQ(back, QString::fromUtf8("[theme]\r\nfile=皮肤.msstyles\r\n[user]\r\nlast=八\r\n"));
  EXPECT_TRUE(ini.IsUtf16());
}

TEST_F(IniTest, AnsiFileUsesTheProcessCodePageAndKeepsBytesItCannotDecode) {
  // Forces page 936 for ANSI files, so the result does not depend on the machine's locale.
  win::CodePage::setOverride(936);
  // GBK for "中文", then a line with a byte sequence that is not valid GBK.
  const QByteArray bytes = "[a]\r\nname=\xD6\xD0\xCE\xC4\r\nodd=\x81\r\n";
  IniFile ini(dir_.write("g.ini", bytes));
  EXPECT_EQ(ini.ReadString("a", "name", ""), QString::fromUtf8("中文"));
  ASSERT_TRUE(ini.WriteString("a", "name", QString::fromUtf8("文")));
  // Only the written line changes. The undecodable byte on the odd= line comes through as it was.
  EXPECT_EQ(dir_.read("g.ini"), QByteArray("[a]\r\nname=\xCE\xC4\r\nodd=\x81\r\n"));
  win::CodePage::setOverride(0);
}

// Reads are not cached: the reader sees the writer's change at once.
TEST_F(IniTest, AnOpenReaderSeesChangesMadeByOthers) {
  const QString path = sample();
  IniFile reader(path);
  EXPECT_EQ(reader.ReadString("other", "k", ""), QString("v"));
  IniFile writer(path);
  ASSERT_TRUE(writer.WriteString("other", "k", "changed"));
  EXPECT_EQ(reader.ReadString("other", "k", ""), QString("changed"));
}

}  // namespace
