/*
 * Tests the skin file parser. A skin is text with [skin], [scheme] and [style] sections, key=value
 * lines and ';' comments. Each scheme maps palette role names to colours. PaletteFor lays one
 * scheme over a base palette, and StyleSheetFor replaces @Role words in the style with that
 * palette's colours. Parse refuses text that is empty, binary, too large, has too many schemes, or
 * lacks a skin section or a scheme. It skips bad lines and cuts over-long names.
 */
#include "platform/theme/skinfile.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/theme/themeengine.h"

namespace {

using theme::SkinFile;

// Uses CRLF line ends and a comment line. The style names one known role, @Button, and one unknown
// word, @Nothing.
const char kTwoSchemes[] =
    "; comment\r\n"
    "[skin]\r\n"
    "name=Test Skin\r\n"
    "[scheme]\r\n"
    "name=First\r\n"
    "Button=#102030\r\n"
    "Highlight=#405060\r\n"
    "[scheme]\r\n"
    "name=Second\r\n"
    "Button=#aabbcc\r\n"
    "[style]\r\n"
    "QPushButton { background: @Button; color: @Nothing; }\r\n";

TEST(SkinFile, ReadsNameSchemesColoursAndStyle) {
  const auto skin = SkinFile::Parse(kTwoSchemes);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->Name(), "Test Skin");
  EXPECT_EQ(skin->SchemeNames(), (QStringList{"First", "Second"}));
  // Scheme lookup matches names exactly, including case; a miss gives -1.
  EXPECT_EQ(skin->IndexOf("Second"), 1);
  EXPECT_EQ(skin->IndexOf("second"), -1);
  QPalette base;
  base.setColor(QPalette::Window, QColor("#010203"));
  const QPalette p = skin->PaletteFor(0, base);
  EXPECT_EQ(p.color(QPalette::Button), QColor("#102030"));
  // The scheme's colour is set for the Inactive group as well, not only the Active one.
  EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), QColor("#405060"));
  EXPECT_EQ(p.color(QPalette::Window), QColor("#010203"));  // left out: the base's
  // An index past the last scheme leaves the base palette's colour in place.
  EXPECT_EQ(skin->PaletteFor(7, base).color(QPalette::Button), base.color(QPalette::Button));
  // Known roles take the palette's colour, an unknown word stays.
  EXPECT_EQ(skin->StyleSheetFor(skin->PaletteFor(1, base)),
            "QPushButton { background: #aabbcc; color: @Nothing; }");
}

TEST(SkinFile, RefusesWhatIsNoSkin) {
  QByteArray tooMany = "[skin]\n";
  // Counting up to kMaxSchemes inclusive writes one scheme more than allowed.
  for (int i = 0; i <= SkinFile::kMaxSchemes; ++i) tooMany += "[scheme]\nname=s\n";
  QByteArray huge = "[skin]\n[scheme]\n";
  // The section headers push this text past kMaxBytes.
  huge += QByteArray(SkinFile::kMaxBytes, ';');
  const struct {
    const char* what;
    QByteArray text;
  } cases[] = {
      {"empty", ""},
      {"no skin section", "[scheme]\nname=a\n"},
      {"no scheme", "[skin]\nname=a\n[style]\nQWidget{}\n"},
      {"too many schemes", tooMany},
      {"too large", huge},
      {"binary", QByteArray("\0\1\2[skin", 8)},
  };
  // Parse returns an empty result, which tests false, for each refused text.
  for (const auto& c : cases) EXPECT_FALSE(SkinFile::Parse(c.text)) << c.what;
}

TEST(SkinFile, SkipsBadLinesAndBoundsNames) {
  const QByteArray text =
      "[skin]\n"
      "[scheme]\n"
      "Button=not a colour\n"
      "NoSuchRole=#ffffff\n"
      "just words\n"
      "Window=#123456\n"
      "[scheme]\n"
      "name=" +
      QByteArray(200, 'x') + "\n";
  const auto skin = SkinFile::Parse(text);
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->Schemes().size(), 2u);
  // The first scheme has no name line, so it takes its 1-based number.
  EXPECT_EQ(skin->Schemes()[0].name, "1");  // unnamed: its number
  // Only Window survives: the bad colour, the unknown role and the line without '=' are all
  // skipped.
  ASSERT_EQ(skin->Schemes()[0].colours.size(), 1u);
  EXPECT_EQ(skin->Schemes()[0].colours[0].first, QPalette::Window);
  // The 200-character name is cut to kMaxNameLength.
  EXPECT_EQ(skin->Schemes()[1].name.size(), SkinFile::kMaxNameLength);
}

TEST(SkinFile, ShippedSkinsLoad) {
  const struct {
    const char* path;
    QStringList schemes;
  } skins[] = {
      {"/data/BlueChrome.msstyles", {"Normal Blue", "Silver", "Olive Green"}},
      {"/data/skins/Graphite.msstyles", {"Graphite", "Steel Blue"}},
  };
  for (const auto& s : skins) {
    const auto skin = SkinFile::Read(QStringLiteral(TOLBRIN_SOURCE_DIR) + s.path);
    ASSERT_TRUE(skin) << s.path;
    EXPECT_EQ(skin->SchemeNames(), s.schemes);
    EXPECT_FALSE(skin->StyleSheet().isEmpty());
    // No '@' may remain even when a default palette is used, so every placeholder in the shipped
    // styles names a known role.
    EXPECT_FALSE(skin->StyleSheetFor(QPalette()).contains('@')) << s.path;
  }
}

TEST(SchemeList, KeepsTheNamesThatFitEightHundredCharacters) {
  // 99 characters + its NUL each: eight names use 800, so seven fit beside the final NUL.
  QStringList names;
  // Builds nine names, each 99 copies of its own letter.
  for (int i = 0; i < 9; ++i) names.append(QString(99, QChar('a' + i)));
  const QStringList fit = theme::BoundedSchemeList(names);
  EXPECT_EQ(fit.size(), 7);
  EXPECT_EQ(fit, names.mid(0, 7));
  // A short list that fits is kept whole and in order.
  EXPECT_EQ(theme::BoundedSchemeList({"a", "b"}), (QStringList{"a", "b"}));
}

}  // namespace
