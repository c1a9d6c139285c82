/*
 * Tests CodePage conversion between QString and bytes for pages 936, 950, 1252 and 437. It covers
 * round trips, and whether ASCII converts the same alone as beside other characters. It also
 * covers truncation to a byte limit that keeps double-byte characters whole, and '?' for
 * characters a page lacks. The last tests check replacement of invalid bytes, decodeZ stopping at
 * NUL, and the choice of the process page from a locale name or from setOverride.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

using win::CodePage;

TEST(CodePage, RoundTripsEachSupportedPage) {
  const struct {
    int cp;
    QString text;
  } cases[] = {
      {936, QString::fromUtf8("有尚未完成的安装")},
      {950, QString::fromUtf8("繁體中文")},
      {1252, QString::fromUtf8("Café €")},
  };
  // Each text must come back unchanged after encoding and decoding in its page.
  for (const auto& c : cases) {
    const QByteArray bytes = CodePage::encode(c.text, c.cp);
    EXPECT_EQ(CodePage::decode(bytes, c.cp), c.text) << c.cp;
  }
  // Fixed bytes pin the encoder to the page's own bytes, since a round trip alone would also pass
  // with a self-consistent wrong mapping.
  EXPECT_EQ(CodePage::encode(QString::fromUtf8("中"), 936), QByteArray("\xD6\xD0"));
  EXPECT_EQ(CodePage::encode(QString::fromUtf8("€"), 1252), QByteArray("\x80"));
}

TEST(CodePage, AsciiAloneConvertsAsWithinOtherText) {
  // Text of ASCII alone takes a short way; beside a character of the page, the same bytes go
  // through the converter, and both ways must agree for every ASCII byte in every page.
  const struct {
    int cp;
    QString other;  // a character the page has beyond ASCII
  } pages[] = {{936, QString::fromUtf8("中")}, {950, QString::fromUtf8("中")},
               {1252, QString::fromUtf8("é")}, {437, QString::fromUtf8("é")}};
  for (const auto& p : pages) {
    const QByteArray other = CodePage::encode(p.other, p.cp);
    ASSERT_FALSE(other.isEmpty()) << p.cp;
    ASSERT_NE(other, QByteArray("?")) << p.cp;
    // Byte 0 is left out. Every other ASCII byte is checked alone and placed before `other`, in
    // both directions.
    for (int b = 1; b < 0x80; ++b) {
      const QByteArray ascii(1, char(b));
      const QString alone = CodePage::decode(ascii, p.cp);
      EXPECT_EQ(alone, QString(QChar(b))) << p.cp << " byte " << b;
      EXPECT_EQ(CodePage::decode(ascii + other, p.cp), alone + p.other) << p.cp << " byte " << b;
      EXPECT_EQ(CodePage::encode(alone, p.cp), ascii) << p.cp << " byte " << b;
      EXPECT_EQ(CodePage::encode(alone + p.other, p.cp), ascii + other) << p.cp << " byte " << b;
    }
    // With ASCII alone the limit counts bytes directly: 2 keeps "ab" and 0 keeps nothing.
    EXPECT_EQ(CodePage::encodeTruncated(QStringLiteral("abc"), 2, p.cp), QByteArray("ab"));
    EXPECT_EQ(CodePage::encodeTruncated(QStringLiteral("abc"), 0, p.cp), QByteArray());
  }
}

TEST(CodePage, TruncationNeverSplitsADoubleByteCharacter) {
  const QString text = QString::fromUtf8("a中文b");  // 1 + 2 + 2 + 1 bytes in CP936
  const struct {
    int max;
    QByteArray expect;
  } cases[] = {
      {0, ""}, {1, "a"}, {2, "a"}, {3, "a\xD6\xD0"}, {4, "a\xD6\xD0"}, {5, "a\xD6\xD0\xCE\xC4"},
      {6, "a\xD6\xD0\xCE\xC4" "b"}, {31, "a\xD6\xD0\xCE\xC4" "b"},
  };
  // For example, max 2 gives only "a", because 中 would need bytes 2 and 3. Max 3 fits it, and 31
  // keeps all 6 bytes.
  for (const auto& c : cases) EXPECT_EQ(CodePage::encodeTruncated(text, c.max, 936), c.expect) << c.max;
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
  // 中 is not in page 1252, so it becomes one '?' between the ASCII letters.
  EXPECT_EQ(CodePage::encode(QString::fromUtf8("a中b"), 1252), QByteArray("a?b"));
  // A character outside the BMP counts as one character.
  EXPECT_EQ(CodePage::encode(QString::fromUtf8("x😀y"), 936), QByteArray("x?y"));
}

TEST(CodePage, InvalidBytesDecodeToReplacementAndNulEndsText) {
  // A lead byte with nothing after it decodes to U+FFFD. decodeZ drops everything from the first
  // NUL on, although the array holds 5 bytes.
  EXPECT_EQ(CodePage::decode(QByteArray("a\xD6", 2), 936), QString::fromUtf8("a\uFFFD"));
  EXPECT_EQ(CodePage::decodeZ(QByteArray("ab\0cd", 5), 1252), QStringLiteral("ab"));
}

TEST(CodePage, LocaleDecidesTheProcessPage) {
  // Chinese locales pick 936 or 950 by region (HK goes with TW). Other locales, "C" among them,
  // fall back to 1252.
  EXPECT_EQ(CodePage::fromLocaleName("zh_CN.UTF-8"), 936);
  EXPECT_EQ(CodePage::fromLocaleName("zh_TW.UTF-8"), 950);
  EXPECT_EQ(CodePage::fromLocaleName("zh_HK"), 950);
  EXPECT_EQ(CodePage::fromLocaleName("en_US.UTF-8"), 1252);
  EXPECT_EQ(CodePage::fromLocaleName("C"), 1252);
  // An override wins over the locale. Setting 0 clears it again, so later tests see the locale's
  // page.
  CodePage::setOverride(950);
  EXPECT_EQ(CodePage::ansi(), 950);
  CodePage::setOverride(0);
}
