/*
 * Tests the language-file reader in layers. SectionName decides whether one line opens an INI
 * section and what the name is. ParseIni folds a list of lines into one table keyed "section.key",
 * and CapText holds text to kMaxTextUnits code units. DecodeLines turns raw file bytes into lines:
 * it picks UTF-16 by byte-order mark and otherwise uses the ANSI code page it is given. The utf16
 * helper builds the byte input that the decoding tests feed in.
 */
#include "client/l10n/languagefile.h"

#include <gtest/gtest.h>

#include "platform/win/codepage.h"

using language::DecodeLines;
using language::ParseIni;
using language::SectionName;

namespace {

// Writes a byte-order mark, then each UTF-16 code unit of text with its high byte first when
// bigEndian; for example, "a" gives FE FF 00 61 big-endian and FF FE 61 00 little-endian.
QByteArray utf16(const QString& text, bool bigEndian) {
  QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  for (QChar c : text) {
    const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
    if (bigEndian) {
      out.append(hi);
      out.append(lo);
    } else {
      out.append(lo);
      out.append(hi);
    }
  }
  return out;
}

}  // namespace

// The rule these cases pin down: a section line has "[" in its first column and at least three
// characters. Its name lies between that "[" and the last character, whatever that last character
// is.
TEST(LanguageIni, SectionLineRule) {
  const struct {
    const char* line;
    const char* section;  // null: not a section line
  } cases[] = {
      {"[TntForm9]", "TntForm9"},
      {"[]", nullptr},  // shorter than three characters
      {"[x", nullptr},
      {"[[", nullptr},
      {"[abc", "ab"},  // no "]": the last character is dropped all the same
      {"[TntForm1] ", "TntForm1]"},
      {"[a[b]", "a"},     // ends at the next single "["
      {"[a[[b]", "a[b"},  // "[[" stands for one "["
      {"[[x]", ""},       // a single "[" at once: an empty name
      {"x[abc]", nullptr},
      {" [abc]", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = SectionName(QString::fromUtf8(c.line));
    // A null expected section means the line must not be taken for a section at all.
    if (!c.section) {
      EXPECT_FALSE(got.has_value()) << c.line;
    } else {
      ASSERT_TRUE(got.has_value()) << c.line;
      EXPECT_EQ(*got, QString::fromUtf8(c.section)) << c.line;
    }
  }
}

TEST(LanguageIni, EntriesAsTheyStand) {
  // Entries before the first section are dropped, and keys and values keep their spaces. A line
  // without "=" is skipped, the value is everything after the first "=", and entries under an
  // empty section name are left out.
  const auto table = ParseIni({
      "Caption=before any section",
      "[TntForm9]",
      "Caption = Search",
      "TntButton1=Next",
      "no equals sign here",
      "TntButton1=Next page",
      "Value=a=b",
      "[TntForm19]",
      "N46.Hint=Upgrade",
      "[[x]",
      "TntButton2=lost: the section is empty",
  });
  EXPECT_FALSE(table.contains("Caption"));
  EXPECT_FALSE(table.contains(".Caption"));
  EXPECT_EQ(table.value("TntForm9.Caption "), " Search");
  EXPECT_FALSE(table.contains("TntForm9.Caption"));
  EXPECT_EQ(table.value("TntForm9.TntButton1"), "Next page");  // the later entry wins
  EXPECT_EQ(table.value("TntForm9.Value"), "a=b");
  EXPECT_EQ(table.value("TntForm19.N46.Hint"), "Upgrade");
  // Four keys remain: the two TntButton1 lines share one key, and the entry under the empty
  // section adds none.
  EXPECT_EQ(table.size(), 4);
}

TEST(LanguageIni, OverlongLinesAreCutWithoutSplittingAPair) {
  // The line "K=" plus value is kMaxTextUnits + 2 units. The expected value of kMaxTextUnits - 2
  // units means the line is held to kMaxTextUnits, which ends just after the pair, so the pair
  // stays whole.
  QString value(language::kMaxTextUnits, 'a');
  value[language::kMaxTextUnits - 4] = QChar(0xD83D);  // a surrogate pair across the limit
  value[language::kMaxTextUnits - 3] = QChar(0xDE00);
  const QString line = QStringLiteral("K=") + value;
  const auto table = ParseIni({"[S]", line});
  const QString got = table.value("S.K");
  EXPECT_EQ(got.size() + 2, language::kMaxTextUnits);
  // kMaxTextUnits - 1 letters plus a two-unit emoji make kMaxTextUnits + 1 units. A cut at
  // kMaxTextUnits would keep only the high surrogate, so that unit goes too, leaving kMaxTextUnits
  // - 1.
  const QString cut = language::CapText(QString(language::kMaxTextUnits - 1, 'a') +
                                        QString::fromUcs4(U"\U0001F600"));
  EXPECT_EQ(cut.size(), language::kMaxTextUnits - 1);
}

TEST(LanguageText, EncodingsGiveTheSameLines) {
  const QString text = QString::fromUtf8("[TntForm11]\r\nCaption=用户登录\r\nTntButton1=登录\r\n");
  const QStringList expected = {"[TntForm11]", QString::fromUtf8("Caption=用户登录"),
                                QString::fromUtf8("TntButton1=登录")};
  // A byte-order mark decides the encoding whatever code page is passed, so 1252 here does not
  // matter for either UTF-16 order.
  EXPECT_EQ(DecodeLines(utf16(text, false), 1252), expected);
  EXPECT_EQ(DecodeLines(utf16(text, true), 1252), expected);
  EXPECT_EQ(DecodeLines(win::CodePage::encode(text, 936), 936), expected);
  // Without a byte-order mark the ANSI code page decides: the same bytes read as 1252 differ.
  EXPECT_NE(DecodeLines(win::CodePage::encode(text, 936), 1252), expected);
}

TEST(LanguageText, LineEndsAndMarks) {
  const struct {
    QString text;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {QString(QChar(0xFEFF)) + "a", {"a"}},  // a second mark after the file's own
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeLines(utf16(c.text, false), 1252), c.lines) << c.text.toStdString();
    EXPECT_EQ(DecodeLines(utf16(c.text, true), 1252), c.lines) << c.text.toStdString();
  }
  // Empty input and a lone byte-order mark both give no lines rather than one empty line.
  EXPECT_TRUE(DecodeLines(QByteArray(), 1252).isEmpty());
  EXPECT_TRUE(DecodeLines(QByteArray("\xFF\xFE", 2), 1252).isEmpty());
  // A cut last code unit is dropped.
  EXPECT_EQ(DecodeLines(utf16("ab", false) + 'c', 1252), QStringList{"ab"});
}
